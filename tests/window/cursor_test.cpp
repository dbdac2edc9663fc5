// The cursors drawn over the picture: the arrow, the inverted text cell, the BIOS text cursor.
#include "pc/sdl/cursor.h"

#include <gtest/gtest.h>

namespace pc::sdl {
namespace {

constexpr uint32_t kFill = 0x123456;

RgbFrame filled(int w, int h) {
  RgbFrame f;
  f.width = w;
  f.height = h;
  f.pixels.assign(static_cast<size_t>(w) * h, kFill);
  return f;
}

uint32_t at(const RgbFrame& f, int x, int y) {
  return f.pixels[static_cast<size_t>(y) * f.width + x];
}

TEST(Cursor, ArrowHasABlackOutlineAWhiteInsideAndIsClipped) {
  RgbFrame f = filled(32, 32);
  draw_arrow(f, 4, 4);
  EXPECT_EQ(at(f, 4, 4), 0x000000u);   // the tip
  EXPECT_EQ(at(f, 5, 7), 0xFFFFFFu);   // inside, fourth row
  EXPECT_EQ(at(f, 9, 19), 0x000000u);  // the tail's bottom edge
  EXPECT_EQ(at(f, 19, 19), kFill);     // the arrow's box is transparent outside the shape
  EXPECT_EQ(at(f, 3, 4), kFill);

  RgbFrame edge = filled(32, 32);
  draw_arrow(edge, 30, 30);  // mostly outside: nothing is written past the frame
  EXPECT_EQ(at(edge, 31, 31), 0x000000u);
}

TEST(Cursor, GraphicsCursorSitsAtTheDriversPixel) {
  RgbFrame f = filled(320, 200);
  // Mode 13h: the driver counts 640 across, so x 200 is pixel 100.
  composite_cursor(f, CursorPlace{false, 80, 25, 200, 41, 640, 200});
  EXPECT_EQ(at(f, 100, 41), 0x000000u);
  EXPECT_EQ(at(f, 101, 44), 0xFFFFFFu);
  EXPECT_EQ(at(f, 99, 41), kFill);

  RgbFrame wide = filled(640, 480);
  composite_cursor(wide, CursorPlace{false, 80, 25, 2000, 100, 640, 480});  // range beyond the screen
  EXPECT_EQ(wide.pixels, filled(640, 480).pixels);
}

TEST(Cursor, TextCursorOfTheMouseInvertsOneCell) {
  RgbFrame f = filled(640, 400);
  // 80x25: the driver's 640x200 has 8x8 units a cell; (100, 50) is column 12, row 6.
  composite_cursor(f, CursorPlace{true, 80, 25, 100, 50, 640, 200});
  const uint32_t inverted = kFill ^ 0xFFFFFF;
  EXPECT_EQ(at(f, 96, 96), inverted);
  EXPECT_EQ(at(f, 103, 111), inverted);
  EXPECT_EQ(at(f, 95, 96), kFill);
  EXPECT_EQ(at(f, 104, 111), kFill);
  EXPECT_EQ(at(f, 103, 112), kFill);

  RgbFrame rows50 = filled(640, 400);
  composite_cursor(rows50, CursorPlace{true, 80, 50, 100, 50, 640, 400});  // column 12, row 6 of 8-line cells
  EXPECT_EQ(at(rows50, 96, 48), inverted);
  EXPECT_EQ(at(rows50, 96, 56), kFill);
}

TEST(Cursor, BiosTextCursorIsTheCellsTwoBottomLines) {
  RgbFrame f = filled(640, 400);
  draw_text_cursor(f, 3, 2, 80, 50, 0xAAAAAA);  // 8-line cells: lines 22 and 23
  EXPECT_EQ(at(f, 24, 22), 0xAAAAAAu);
  EXPECT_EQ(at(f, 31, 23), 0xAAAAAAu);
  EXPECT_EQ(at(f, 24, 21), kFill);
  EXPECT_EQ(at(f, 32, 23), kFill);
  draw_text_cursor(f, 80, 0, 80, 50, 0xAAAAAA);  // off the screen: nothing
  EXPECT_EQ(at(f, 639, 7), kFill);
}

}  // namespace
}  // namespace pc::sdl
