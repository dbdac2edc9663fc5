// Reading ".im" pictures.
#include "formats/picture.h"

namespace formats {

Picture read_picture(ByteReader& in, const PictureRules& rules) {
  Picture p;
  p.width = in.byte();
  p.height = in.byte();
  // Without the limits the two bytes give at most 255 x 255 = 65025 cells, and a zero side gives
  // none.
  if (rules.size_limits &&
      (p.width < 1 || p.width > kMaxPictureWidth || p.height < 1 || p.height > kMaxPictureHeight)) {
    p.size_refused = true;
    return p;
  }
  const int count = p.width * p.height;
  p.cells.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const uint8_t cell = in.byte();
    // Tested after the read, so the first byte made up past the end is dropped.
    if (in.overran() && !rules.cells_past_end) break;
    p.cells.push_back(cell);
  }
  return p;
}

}  // namespace formats
