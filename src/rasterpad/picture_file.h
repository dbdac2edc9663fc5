// The ".im" picture file: its limits, and opening one for reading only when it is a plain file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/picture.h"
#include "pc/dos.h"

namespace rasterpad {

inline constexpr int kMaxWidth = formats::kMaxPictureWidth;    // columns; the panel keeps the last two
inline constexpr int kMaxHeight = formats::kMaxPictureHeight;  // the picture's rows
inline constexpr int kNewSize = 20;  // width and height of a picture with no file yet

// The colour of every cell: grid[c][r] for column c 1..78, row r 1..50 (index 0 unused).
using ColorGrid = std::array<std::array<uint8_t, kMaxHeight + 1>, kMaxWidth + 1>;

// The file for reading, or nothing when it cannot be opened. Only regular files (or links to
// them) open: a named pipe would block the program for ever, and a device has no picture.
std::optional<pc::File> open_picture(const pc::Dos& dos, std::string_view name);

// Saving may put a picture there: nothing of that name exists yet, or a regular file (or a link
// to one) does.
bool replaceable(const pc::Dos& dos, std::string_view name);

// Reads the width and height bytes into x and y; when both are in range, also the cells, row by
// row, each as its byte modulo 16 (a read past the end gives 26, so colour 10). False for a size
// out of range: the cells are then not read.
bool read_picture(pc::File& file, int16_t& x, int16_t& y, ColorGrid& color);

}  // namespace rasterpad
