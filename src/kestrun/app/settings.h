// The settings the game reads at start-up: the player name from "Name.txt" and the display
// settings from "Graph.txt" (background and sky colours, wall height, falling stars, mono), with
// the fallbacks for missing, empty, unreadable or garbled files.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrun/game/game.h"
#include "pc/dos.h"

namespace kestrun {

inline constexpr std::size_t kMaxNick = 15;
inline constexpr std::size_t kMaxStringLength = 255;  // a string's length byte

// The player name: the first line of "Name.txt" cut to 15 characters (an empty line gives an
// empty name); "Unknown" when the file cannot be opened.
std::string read_nick(const pc::Dos& dos);

// A value line of "Graph.txt" as a decimal integer (optional leading blanks, optional sign, digits
// and nothing else); nullopt for anything else, also for a number beyond 32-bit range.
std::optional<long> parse_value(std::string_view line);

// Applies the lines of a "Graph.txt" to the display settings. A key is a line equal to
// "BackColor", "SkyColor", "High", "StarFall" or "Mono"; its value lines are the lines after it
// (missing ones count as parse errors); every other line is skipped.
void apply_graph_settings(std::span<const std::string> lines, Game& game);

// Reads "Graph.txt" when it can be opened and applies it; otherwise changes nothing.
void read_graph_settings(const pc::Dos& dos, Game& game);

}  // namespace kestrun
