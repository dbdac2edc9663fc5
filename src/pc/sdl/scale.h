// Nearest-neighbour scaling of a picture by the processor, fast where SDL's own stretch is slow:
// each output row is made once and copied to the rows that repeat it.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::sdl {

class RowScaler {
 public:
  // `src` is sw x sh pixels, row-major; `dst` dw x dh pixels with rows `dst_pitch` pixels apart.
  void scale(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, int dst_pitch);

 private:
  std::vector<int> columns_;  // the source column of each output column
  int sw_ = 0, dw_ = 0;
};

}  // namespace pc::sdl
