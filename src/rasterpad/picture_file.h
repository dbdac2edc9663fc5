// The ".im" picture file: its limits, and opening one for reading only when it is a plain file.
#pragma once

#include <optional>
#include <string_view>

#include "pc/dos.h"

namespace rasterpad {

inline constexpr int kMaxWidth = 78;   // the picture's columns; the panel keeps the last two
inline constexpr int kMaxHeight = 50;  // the picture's rows
inline constexpr int kNewSize = 20;    // width and height of a picture with no file yet

// The file for reading, or nothing when it cannot be opened. Only regular files (or links to
// them) open: a named pipe would block the program for ever, and a device has no picture.
std::optional<pc::File> open_picture(const pc::Dos& dos, std::string_view name);

}  // namespace rasterpad
