// The player names file "names.txt": names one a line, CR LF between them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/dos.h"

namespace later {

inline constexpr std::size_t kMaxNames = 128;
inline constexpr std::size_t kMaxPlayerName = 15;
inline constexpr std::string_view kNamesFile = "names.txt";

using TNames = std::vector<std::string>;

// Appends the names of "names.txt" (the list stays as it is when the file is missing). The list
// never holds more than 128 names: further lines are ignored. A line longer than 15 characters
// gives its first 15; the rest of that line is skipped.
void ReadList(const pc::Dos& dos, TNames& list);
// Rewrites "names.txt" with the names in list order; false when it could not be written.
bool WriteList(const pc::Dos& dos, const TNames& list);
// A name typed in the menu: added when new (and there is room), then the list is sorted.
void AddName(TNames& list, std::string_view name);

}  // namespace later
