// The chooser's helpers: the `list` of picture names a directory search collects (`getfiles`)
// and the decimal text of a number (`decimal_text`).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/dos.h"

namespace rasterpad {

// Up to 50 names; `component` is what the list shows (at most 12 characters). Behind each entry
// stays the whole name the directory gave, which is what choosing the entry opens: a longer name
// cut to 12 characters would open another file, or none.
struct list {
  static constexpr int kEntries = 50;
  static constexpr std::size_t kShown = 12;

  uint8_t count = 0;
  std::array<std::string, kEntries> component{};
  std::array<std::string, kEntries> full{};
};

// Fills `a` with the names matching `mask` (directories too), at most 50, in the directory's
// order. Names the program could not open again as listed are left out.
void getfiles(const pc::Dos& dos, std::string_view mask, list& a);

// Sorts entries 1..count by character code, a prefix before its longer names.
void sort_names(list& a);

// Decimal text of a, as std::to_string gives it (the system's `instr`; the game's `instr` differs:
// it puts a zero in front of one digit).
std::string decimal_text(int32_t a);

}  // namespace rasterpad
