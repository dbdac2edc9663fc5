// Outlines drawn whole where their box lies in the frame and clipped pixel by pixel elsewhere:
// an outline's points relative to its centre are the same wherever it stands, so near and across
// every edge it must show the points of the same outline in mid-frame moved there, less those
// outside the frame.
#include <gtest/gtest.h>

#include <vector>

#include "colgraph_fixture.h"

namespace colgraph_test {
namespace {

TEST_F(ColGraphTest, OutlinesNearTheEdgesShowTheMidFrameOutlineMovedAndClipped) {
  struct Shape {
    int rx, ry;
    bool circle;
  };
  const std::vector<Shape> shapes = {{0, 0, true},   {1, 1, true},   {2, 2, true},    {3, 3, true},
                                     {8, 8, true},   {30, 30, true}, {30, 25, false}, {25, 30, false},
                                     {30, 5, false}, {3, 9, false},  {0, 4, false},   {7, 0, false}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(testing::Message() << s.rx << "x" << s.ry << (s.circle ? " circle" : " ellipse"));
    const auto draw = [&](int x, int y) {
      std::ranges::fill(cg.frame_span(), uint8_t{0});
      if (s.circle)
        cg.bCircle(x, y, s.rx, 1);
      else
        cg.bEllipse(x, y, s.rx, s.ry, 1);
      return pixels_of(1);
    };
    const Points middle = draw(160, 100);
    std::vector<Point> centres;
    const int r = std::max(s.rx, s.ry);
    for (int d = -r - 1; d <= r + 1; ++d) {
      centres.push_back({d, 100});
      centres.push_back({319 - d, 100});
      centres.push_back({160, d});
      centres.push_back({160, 199 - d});
      centres.push_back({d, d});
      centres.push_back({319 - d, 199 - d});
    }
    for (const auto& [x, y] : centres) {
      Points want;
      for (const auto& [px, py] : middle) {
        const int mx = px - 160 + x, my = py - 100 + y;
        if (mx >= 0 && mx < 320 && my >= 0 && my < 200) want.insert({mx, my});
      }
      ASSERT_EQ(draw(x, y), want) << "centre " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace colgraph_test
