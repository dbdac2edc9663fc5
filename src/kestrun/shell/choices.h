// The menu choices the game keeps between sessions in a small file of its own, "Choices.txt",
// beside "Name.txt": the bus, the gearbox, the sky and the highlighted track (by its file name,
// so that tracks added or removed since do not shift it). The original files are never touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/dos.h"

namespace kestrun {

inline constexpr std::string_view kChoicesFile = "Choices.txt";

// What the file holds; a choice it does not hold (missing, garbled, out of range) is nullopt and
// the game's start value stands.
struct Choices {
  std::optional<uint8_t> bus;        // busnum 1..4
  std::optional<bool> automatic;     // autostup
  std::optional<uint8_t> sky;        // ScC 1..4
  std::optional<std::string> track;  // the highlighted track's file name (code page 866)
};

// Lines "bus=N", "gearbox=automatic|manual", "sky=N", "track=NAME"; other lines are skipped, a
// later line of a key wins.
Choices parse_choices(std::string_view text);
std::string format_choices(const Choices& c);

// The file's choices; none when it is missing or unreadable.
Choices read_choices(const pc::Dos& dos);
// Replaces the file whole (or leaves it as it was); false when it could not be written.
bool store_choices(const pc::Dos& dos, const Choices& c);

}  // namespace kestrun
