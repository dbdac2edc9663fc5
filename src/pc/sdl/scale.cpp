// Nearest-neighbour scaling by rows (scale.h).
#include "pc/sdl/scale.h"

#include <cstddef>
#include <cstring>

namespace pc::sdl {

void RowScaler::scale(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, int dst_pitch) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // The column table depends on the two widths alone, so a new height or pitch reuses it.
  if (sw != sw_ || dw != dw_) {
    columns_.resize(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x)
      columns_[static_cast<size_t>(x)] = static_cast<int>(static_cast<long long>(x) * sw / dw);
    sw_ = sw;
    dw_ = dw;
  }
  const int* columns = columns_.data();
  int y = 0;
  // `end` is (sy + 1) * dh / sh rounded up. From 200 rows to 480, source row 0 gives 679 / 200 = 3
  // and fills rows 0 to 2; source row 1 ends at 5.
  for (int sy = 0; sy < sh && y < dh; ++sy) {
    // Output rows y.. whose source row is sy: those with y * sh / dh == sy.
    const int end = static_cast<int>((static_cast<long long>(sy + 1) * dh + sh - 1) / sh);
    // When shrinking, no output row may pick this source row: 4 rows to 2 skips row 1.
    if (end <= y) continue;
    const uint32_t* in = src + static_cast<std::ptrdiff_t>(sy) * sw;
    uint32_t* first = dst + static_cast<std::ptrdiff_t>(y) * dst_pitch;
    for (int x = 0; x < dw; ++x) first[x] = in[columns[x]];
    for (int r = y + 1; r < end && r < dh; ++r)
      std::memcpy(dst + static_cast<std::ptrdiff_t>(r) * dst_pitch, first,
                  static_cast<size_t>(dw) * sizeof(uint32_t));
    y = end;
  }
}

}  // namespace pc::sdl
