// The picture's place in the window and the mapping of window points back onto it.
#include "pc/sdl/layout.h"

#include <gtest/gtest.h>

namespace pc::sdl {
namespace {

TEST(Layout, BaseSizeKeepsTheDisplayAspect) {
  EXPECT_EQ(base_size(320, 4.0 / 3.0).w, 320);
  EXPECT_EQ(base_size(320, 4.0 / 3.0).h, 240);  // 320x200 had tall pixels
  EXPECT_EQ(base_size(640, 4.0 / 3.0).h, 480);  // so had 640x350 and the 640x400 text picture
  EXPECT_EQ(base_size(0, 4.0 / 3.0).w, 0);
}

struct RectCase {
  int out_w, out_h, frame_w;
  Rect expected;
};

TEST(Layout, PictureIsTheLargestIntegerMultipleThatFitsElseTheLargestFit) {
  const RectCase cases[] = {
      {640, 480, 320, {0, 0, 640, 480}},        // 2 x 320x240 fills it
      {1000, 700, 320, {180, 110, 640, 480}},   // 3x would be 720 tall
      {1000, 700, 640, {180, 110, 640, 480}},   // 1 x 640x480 with borders
      {1280, 1024, 640, {0, 32, 1280, 960}},    // 2x, bars above and below
      {1920, 1080, 320, {320, 60, 1280, 960}},  // 4x; 4.5x would not be whole
      {959, 720, 320, {159, 120, 640, 480}},    // one pixel short of 3x
      {960, 720, 320, {0, 0, 960, 720}},
      {300, 200, 320, {17, 0, 266, 200}},   // smaller than 1x: height decides
      {200, 400, 640, {0, 125, 200, 150}},  // smaller than 1x: width decides
      {0, 480, 320, {}},
      {640, 480, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_rect(c.out_w, c.out_h, c.frame_w, 4.0 / 3.0), c.expected)
        << c.out_w << "x" << c.out_h << " frame width " << c.frame_w;
  }
}

struct MapCase {
  int px, py;
  Point expected;
};

TEST(Layout, WindowPointsMapOntoTheRangeAndClampAtTheBorders) {
  const Rect picture{180, 110, 640, 480};
  const MapCase cases[] = {
      {180, 110, {0, 0}},                           // top left pixel of the picture
      {500, 350, {320, 100}},                       // its centre, in the driver's 640x200 of mode 13h
      {819, 589, {639, 199}},                       // bottom right pixel
      {50, 20, {0, 0}},                             // in the border: clamped
      {1999, 999, {639, 199}}, {181, 113, {1, 1}},  // 2.4 window rows a driver row: 3 rows in is driver row 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(map_to_range(picture, c.px, c.py, 640, 200), c.expected) << c.px << "," << c.py;
  EXPECT_EQ(map_to_range(Rect{}, 10, 10, 640, 200), Point{});
}

}  // namespace
}  // namespace pc::sdl
