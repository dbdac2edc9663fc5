// The processor's row scaler: every output pixel is the nearest source pixel, rows that repeat
// a source row are copies of it, and the border outside the destination is left alone.
#include "pc/sdl/scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc::sdl {
namespace {

TEST(RowScaler, EveryPixelIsTheNearestSourcePixel) {
  struct Size {
    int sw, sh, dw, dh;
  };
  for (const Size z : {Size{320, 200, 1920, 1440}, Size{320, 200, 640, 480}, Size{640, 350, 1000, 700},
                       Size{640, 400, 333, 250}, Size{3, 2, 7, 5}}) {
    std::vector<uint32_t> src(static_cast<size_t>(z.sw) * z.sh);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const int pitch = z.dw + 3;
    std::vector<uint32_t> dst(static_cast<size_t>(pitch) * z.dh, 0xABCDEF);
    RowScaler scaler;
    scaler.scale(src.data(), z.sw, z.sh, dst.data(), z.dw, z.dh, pitch);
    int wrong = 0;
    for (int y = 0; y < z.dh; ++y) {
      for (int x = 0; x < z.dw; ++x) {
        const int sx = static_cast<int>(static_cast<long long>(x) * z.sw / z.dw);
        const int sy = static_cast<int>(static_cast<long long>(y) * z.sh / z.dh);
        if (dst[static_cast<size_t>(y) * pitch + x] != src[static_cast<size_t>(sy) * z.sw + sx]) ++wrong;
      }
      for (int x = z.dw; x < pitch; ++x) EXPECT_EQ(dst[static_cast<size_t>(y) * pitch + x], 0xABCDEFu);
    }
    EXPECT_EQ(wrong, 0) << z.sw << "x" << z.sh << " to " << z.dw << "x" << z.dh;
  }
}

}  // namespace
}  // namespace pc::sdl
