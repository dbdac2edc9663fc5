// The picture's place in the window and the mapping of window points back onto it.
#include "pc/sdl/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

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

TEST(Layout, FitIsTheLargestPictureOfItsAspectWithoutWholeMultiples) {
  const RectCase cases[] = {
      {1920, 1080, 640, {240, 0, 1440, 1080}},  // full HD: 1440x1080, not 1280x960
      {1920, 1080, 320, {240, 0, 1440, 1080}},
      {1280, 1024, 640, {0, 32, 1280, 960}},  // a whole multiple
                                              // anyway
      {1000, 700, 640, {33, 0, 933, 700}},
      {700, 1000, 320, {0, 237, 700, 525}},
      {0, 480, 320, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_rect(c.out_w, c.out_h, c.frame_w, 4.0 / 3.0, Scaling::kFit), c.expected)
        << c.out_w << "x" << c.out_h << " frame width " << c.frame_w;
  }
}

// The whole way from the host pointer to the drawn arrow: a window point maps to the driver's
// unit, the arrow's tip is drawn at that unit's frame pixel, and that pixel lies on the window
// within one driver unit of the point. For every video mode's driver space (mode 13h's 640x200
// over 320x200, 640x350 pages, 640x480, 80x50 text over 640x400), at window sizes from below one
// multiple to full HD, whole multiples and fit.
TEST(Layout, TheDrawnCursorLiesWithinOneDriverUnitOfTheHostPointer) {
  struct Mode {
    const char* name;
    int frame_w, frame_h, range_w, range_h;
  };
  const Mode modes[] = {{"13h", 320, 200, 640, 200},
                        {"640x350", 640, 350, 640, 350},
                        {"640x480", 640, 480, 640, 480},
                        {"text 80x50", 640, 400, 640, 400}};
  struct Window {
    int w, h;
  };
  const Window windows[] = {{500, 400}, {640, 480}, {1000, 700}, {1280, 1024}, {1920, 1080}, {1366, 768}};
  for (const Mode& m : modes) {
    for (const Window& win : windows) {
      for (const Scaling scaling : {Scaling::kWhole, Scaling::kFit}) {
        const Rect pic = picture_rect(win.w, win.h, m.frame_w, 4.0 / 3.0, scaling);
        const double unit_w = static_cast<double>(pic.w) / m.range_w;
        const double unit_h = static_cast<double>(pic.h) / m.range_h;
        for (int py = pic.y; py < pic.y + pic.h; py += 7) {
          for (int px = pic.x; px < pic.x + pic.w; px += 13) {
            const Point d = map_to_range(pic, px, py, m.range_w, m.range_h);
            const Point tip = driver_to_frame(d.x, d.y, m.range_w, m.range_h, m.frame_w, m.frame_h);
            // Where the frame pixel of the tip begins on the window.
            const double wx = pic.x + static_cast<double>(tip.x) * pic.w / m.frame_w;
            const double wy = pic.y + static_cast<double>(tip.y) * pic.h / m.frame_h;
            ASSERT_LE(std::abs(wx - px), std::max(unit_w, static_cast<double>(pic.w) / m.frame_w) + 1)
                << m.name << " in " << win.w << "x" << win.h << " at " << px << "," << py;
            ASSERT_LE(std::abs(wy - py), std::max(unit_h, static_cast<double>(pic.h) / m.frame_h) + 1)
                << m.name << " in " << win.w << "x" << win.h << " at " << px << "," << py;
          }
        }
      }
    }
  }
}

// The host pointer put where the program put its cursor (INT 33h function 4) maps back to the
// same driver unit.
TEST(Layout, APointOfAUnitMapsBackToThatUnit) {
  for (const Rect pic :
       {Rect{180, 110, 640, 480}, Rect{0, 32, 1280, 960}, Rect{240, 0, 1440, 1080}, Rect{17, 0, 266, 200}}) {
    for (const auto& [rw, rh] : {std::pair{640, 200}, std::pair{640, 350}, std::pair{640, 480}}) {
      for (int uy = 0; uy < rh; uy += 3) {
        for (int ux = 0; ux < rw; ux += 5) {
          const Point p = point_of_unit(pic, ux, uy, rw, rh);
          const Point back = map_to_range(pic, p.x, p.y, rw, rh);
          // A unit smaller than an output pixel may share it with its neighbour.
          ASSERT_LE(std::abs(back.x - ux), pic.w < rw ? 2 : 0) << ux << "," << uy << " in " << pic.w;
          ASSERT_LE(std::abs(back.y - uy), pic.h < rh ? 2 : 0) << ux << "," << uy << " in " << pic.h;
        }
      }
    }
  }
  // Outside the range: the nearest unit's point.
  EXPECT_EQ(point_of_unit(Rect{0, 0, 640, 480}, 1200, -5, 640, 480), (Point{639, 0}));
}

}  // namespace
}  // namespace pc::sdl
