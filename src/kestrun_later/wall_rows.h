// The wall columns of the view painted row by row. A column's wall is a few runs of rows, each in
// one colour at one fog level; instead of writing it a byte a row apart, the painter marks the
// rows where a column's pixel changes (as the bits that change) and then goes down the rows,
// carrying each column's pixel from the row above, so that the page is written a row at a time,
// many bytes at once.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrun_later {

// A wall pixel before the dither: its colour (0..7) in bits 0-2, bit 3 set (a wall shows) and its
// fog level (0..15: how much of the sky colour is dithered in) in bits 4-7. 0: no wall.
constexpr uint8_t wall_pixel(uint8_t colour, int level) {
  return static_cast<uint8_t>((colour & 7) | 8 | (level & 15) << 4);
}

class WallRows {
 public:
  static constexpr int kWidth = 640, kHeight = 352;

  // A new frame: no walls.
  void start();
  // From `row` (0..kHeight) down, column x's pixel is what it was with the bits of `change` flipped.
  // A column's changes must leave it at 0 (no wall) by row kHeight.
  void flip(int x, int row, uint8_t change) {
    delta_[static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(x)] ^= change;
    first_ = row < first_ ? row : first_;
    last_ = row > last_ ? row : last_;
  }
  // Fills rows 0..kHeight-1 of `page` (rows of kWidth bytes) with the walls over `under` (the same
  // rows without them), dithering `sky` in by the fog.
  void paint(std::span<uint8_t> page, std::span<const uint8_t> under, uint8_t sky);

 private:
  std::vector<uint8_t> delta_ = std::vector<uint8_t>(static_cast<std::size_t>(kHeight + 1) * kWidth, 0);
  std::array<uint8_t, kWidth> pixel_{};  // each column's pixel on the row being painted
  int first_ = kHeight + 1, last_ = -1;
};

}  // namespace kestrun_later
