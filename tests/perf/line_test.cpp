// Lines with both ends in the frame are drawn without clipping each pixel; they must hold the
// pixels of the clipped walk, which plots every point of the line's Bresenham walk that lies in
// the frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "kestrun/render/colgraph.h"
#include "pc/headless/headless_backend.h"

namespace {

// The walk from (x1, y1) to (x2, y2): one point a step along the longer axis, the other axis
// stepped where the error term is not negative.
void reference_line(std::vector<uint8_t>& f, int x1, int y1, int x2, int y2, uint8_t c) {
  const long dx = std::labs(long{x2} - x1), dy = std::labs(long{y2} - y1);
  const int nx = x1 > x2 ? -1 : 1, ny = y1 > y2 ? -1 : 1;
  int x = x1, y = y1;
  const auto plot = [&] {
    if (x >= 0 && x < 320 && y >= 0 && y < 200) f[static_cast<std::size_t>(y * 320 + x)] = c;
  };
  plot();
  const bool flat = dy < dx;
  const long major = flat ? dx : dy, minor = flat ? dy : dx;
  long d = 2 * minor - major;
  for (long n = 0; n < major; ++n) {
    (flat ? x : y) += flat ? nx : ny;
    if (d < 0) {
      d += 2 * minor;
    } else {
      (flat ? y : x) += flat ? ny : nx;
      d += 2 * (minor - major);
    }
    plot();
  }
}

TEST(Line, EndsInTheFrameDrawAsTheClippedWalk) {
  auto pc = pc::headless::make_test_pc(".");
  kestrun::ColGraph cg(*pc);
  cg.bInitGraph();
  std::mt19937 rng(9);
  std::vector<uint8_t> want(64000, 0);
  cg.bBar(0, 0, 319, 199, 0);
  for (int n = 0; n < 3000; ++n) {
    // Ends on the frame's edges and corners, inside it, and now and then one outside it.
    const auto coord = [&](int size) {
      switch (rng() % 4) {
        case 0:
          return rng() % 2 ? 0 : size - 1;
        case 1:
          return static_cast<int>(rng() % 5) - (n % 7 == 0 ? 6 : 0);
        default:
          return static_cast<int>(rng() % static_cast<unsigned>(size));
      }
    };
    const int x1 = coord(320), y1 = coord(200), x2 = coord(320), y2 = coord(200);
    const auto c = static_cast<uint8_t>(1 + n % 255);
    cg.bLine(x1, y1, x2, y2, c);
    reference_line(want, x1, y1, x2, y2, c);
    const auto got = cg.frame_span();
    for (std::size_t i = 0; i < want.size(); ++i)
      ASSERT_EQ(got[i], want[i]) << "line " << n << ": " << x1 << "," << y1 << " - " << x2 << "," << y2
                                 << " pixel " << i % 320 << "," << i / 320;
  }
}

}  // namespace
