// The scenery models' lines of one frame. They are drawn after every wall is recorded and change
// no wall, so the highest wall foot over a run of columns is worked out once a frame (blocks of
// eight columns, and their maxima over runs of 1, 2, 4, ... blocks): a line found nearer than
// every wall of its columns, short of the far row and inside the frame is drawn without testing
// each pixel. Every line draws exactly what Raster::GreatLine draws.
#pragma once

#include <array>
#include <cstdint>

#include "kestrun/render/raster.h"

namespace kestrun {

class ModelLines {
 public:
  // Lines into `frame` (320 by 200 bytes; none where it is null) against the walls of `buf`.
  ModelLines(uint8_t* frame, const ColumnBuffer& buf) : frame_(frame), buf_(buf) {}
  explicit ModelLines(Raster& ras) : ModelLines(ras.frame(), ras.buf) {}

  // One model line: for each end its column, screen row and ground row (as Raster::GreatLine).
  void draw(double X1, double Y3, double Y1, double X2, double Y4, double Y2);

  // The highest wall foot of columns lo..hi (0 <= lo <= hi < kViewColumns), or more; infinite
  // where one of them is not a number.
  double highest_wall(int lo, int hi);

 private:
  static constexpr int kBlock = 8, kBlocks = kViewColumns / kBlock, kLevels = 6;  // 2^5 < 40 <= 2^6
  void build();

  uint8_t* frame_;
  const ColumnBuffer& buf_;
  bool built_ = false;
  // highest_[j][b]: the highest wall foot of blocks b..b + 2^j - 1 (those that exist).
  std::array<std::array<double, kBlocks>, kLevels> highest_{};
};

}  // namespace kestrun
