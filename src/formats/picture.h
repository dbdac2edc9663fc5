// The ".im" picture file: a width byte W, a height byte H, then H rows of W cell bytes, each a
// colour of the 16-colour palette in its low four bits; no magic number, nothing after the cells
// is read. The picture editor (rasterpad), imbuild and the picture buttons of the game and the
// model editor read it with the one reader here; where they differ, the rules say so.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/byte_stream.h"

namespace formats {

inline constexpr int kMaxPictureWidth = 78;
inline constexpr int kMaxPictureHeight = 50;

// How a program takes a picture file.
struct PictureRules {
  // The editor and imbuild take only a width of 1..78 and a height of 1..50; a button draws any
  // size the two bytes give.
  bool size_limits = false;
  // The editor, imbuild and the model editor's buttons read every cell, those past the end as
  // the reader's past-the-end byte; the game's buttons show only the cells the file holds.
  bool cells_past_end = true;
};

struct Picture {
  int width = 0, height = 0;   // the two bytes as read (past the end: the reader's byte)
  std::vector<uint8_t> cells;  // row by row, each row left to right, the bytes as stored
  bool size_refused = false;   // out of the limits the rules set: no cell was read
};

// The picture at the reader's position: the size, then the cells (width x height of them, fewer
// when the rules stop at the end of the file).
Picture read_picture(ByteReader& in, const PictureRules& rules);

}  // namespace formats
