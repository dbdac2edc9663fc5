// The INT 33h mouse driver: counter, position and range, button levels and press counters.
#include <gtest/gtest.h>

#include "fake_backend.h"

namespace {

using pc::Registers;
using pc_test::FakeHost;
using pc_test::make_fake_pc;

// Makes one driver call: ax picks the function, the other registers carry its arguments, and the
// returned copy holds what the driver wrote back.
Registers call(pc::Pc& pc, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Registers r{ax, bx, cx, dx};
  pc.int33(r);
  return r;
}

struct MouseTest : ::testing::Test {
  // The backend inside pc keeps a reference to host, so host must be declared first: members are
  // destroyed in reverse order, and pc goes before it.
  FakeHost host;
  std::unique_ptr<pc::Pc> pc = make_fake_pc(host);
};

// Taking the hidden start as -1, the counter runs 0, 0 (held at zero), -1, -2, -1, 0 through the
// calls below, and the cursor shows only at 0.
TEST_F(MouseTest, CounterStartsHiddenAndShowNeverGoesAboveZero) {
  EXPECT_FALSE(pc->mouse_cursor_visible());
  call(*pc, 1);
  EXPECT_TRUE(pc->mouse_cursor_visible());
  call(*pc, 1);  // a second show is not stored up ...
  call(*pc, 2);  // ... so one hide hides again
  EXPECT_FALSE(pc->mouse_cursor_visible());
  call(*pc, 2);  // two hides need two shows
  call(*pc, 1);
  EXPECT_FALSE(pc->mouse_cursor_visible());
  call(*pc, 1);
  EXPECT_TRUE(pc->mouse_cursor_visible());
}

TEST_F(MouseTest, ResetCentresInTheModesScreenAndHides) {
  struct Case {
    uint8_t mode;
    bool font8x8;
    int width, height;
  };
  // Text modes count 8 units for each row and column, so 25 rows give 200 and 50 rows give 400.
  // Mode 13h is 640 units wide although it has 320 pixels in a row.
  const Case cases[] = {{pc::kModeText80, false, 640, 200},
                        {pc::kModeText80, true, 640, 400},
                        {pc::kMode13h, false, 640, 200},
                        {pc::kModeEga640x350, false, 640, 350},
                        {pc::kModeVga640x480, false, 640, 480}};
  for (const auto& c : cases) {
    pc->bios_set_mode(c.mode);
    if (c.font8x8) pc->load_8x8_font();
    // The cursor is shown first, so that finding it hidden below is the work of the reset.
    call(*pc, 1);
    const auto r = call(*pc, 0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(pc->mouse_screen_width(), c.width);
    EXPECT_EQ(pc->mouse_screen_height(), c.height);
    EXPECT_FALSE(pc->mouse_cursor_visible());
    const auto pos = call(*pc, 3);
    EXPECT_EQ(pos.cx, c.width / 2);
    EXPECT_EQ(pos.dx, c.height / 2);
    // The range is the screen: far moves stop at its edges.
    call(*pc, 4, 0, 5000, 5000);
    const auto corner = call(*pc, 3);
    EXPECT_EQ(corner.cx, c.width - 1) << int(c.mode);
    EXPECT_EQ(corner.dx, c.height - 1) << int(c.mode);
  }
}

TEST_F(MouseTest, SetPositionIsClampedToTheRange) {
  // Functions 7 and 8 set the horizontal and the vertical range, with one bound in cx and the
  // other in dx.
  call(*pc, 7, 0, 100, 200);
  call(*pc, 8, 0, 50, 60);
  struct Case {
    int x, y, want_x, want_y;
  };
  // The last case passes -5 as 65531. The driver has to read it as signed: it then stops at the
  // minimum (100, 50), while an unsigned reading would stop at the maximum (200, 60).
  const Case cases[] = {{150, 55, 150, 55}, {0, 1000, 100, 60}, {999, 0, 200, 50}, {-5, -5, 100, 50}};
  for (const auto& c : cases) {
    call(*pc, 4, 0, static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
    const auto r = call(*pc, 3);
    EXPECT_EQ(static_cast<int16_t>(r.cx), c.want_x);
    EXPECT_EQ(static_cast<int16_t>(r.dx), c.want_y);
  }
  // Motion from the host obeys the same range as function 4: 5000 stops at 200 and 60, and the
  // relative step then starts from there, 200 - 30 = 170 and 60 - 3 = 57.
  pc->host_mouse_absolute(5000, 5000);
  EXPECT_EQ(pc->mouse_x(), 200);
  EXPECT_EQ(pc->mouse_y(), 60);
  pc->host_mouse_relative(-30, -3);
  EXPECT_EQ(pc->mouse_x(), 170);
  EXPECT_EQ(pc->mouse_y(), 57);
}

TEST_F(MouseTest, RangeWithMinAboveMaxIsSwappedAndPullsTheCursorIn) {
  // The cursor starts outside both ranges set next. Setting a range moves it at once to the
  // nearest edge: x from 320 up to 400, y from 100 down to 30.
  call(*pc, 4, 0, 320, 100);
  call(*pc, 7, 0, 500, 400);  // swapped: 400..500
  call(*pc, 8, 0, 30, 10);    // swapped: 10..30
  auto r = call(*pc, 3);
  EXPECT_EQ(r.cx, 400);
  EXPECT_EQ(r.dx, 30);
  call(*pc, 4, 0, 0, 0);
  r = call(*pc, 3);
  EXPECT_EQ(r.cx, 400);
  EXPECT_EQ(r.dx, 10);
  // A one-point range pins the cursor.
  call(*pc, 7, 0, 5, 5);
  call(*pc, 8, 0, 5, 5);
  pc->host_mouse_relative(100, 100);
  EXPECT_EQ(pc->mouse_x(), 5);
  EXPECT_EQ(pc->mouse_y(), 5);
}

TEST_F(MouseTest, RangeBeyondTheScreenAsksForRelativeMotion) {
  pc->bios_set_mode(pc::kModeVga640x480);
  EXPECT_FALSE(pc->mouse_range_exceeds_screen());
  call(*pc, 7, 0, 0, 2399);
  call(*pc, 8, 0, 0, 479);
  EXPECT_TRUE(pc->mouse_range_exceeds_screen());
  // The limit is the range and not the screen: 2000 lies past the last column, 639, but within
  // 0..2399, so it is kept.
  pc->host_mouse_absolute(2000, 100);
  EXPECT_EQ(pc->mouse_x(), 2000);
}

// Bit 0 is the left button, bit 1 the right and bit 2 the middle one. Function 3 returns the
// levels in bx, function 5 returns them in ax.
TEST_F(MouseTest, ButtonsAreLevelsAtTheMomentOfTheCall) {
  struct Case {
    uint8_t held;
    uint16_t bx;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 7}};
  for (const auto& c : cases) {
    pc->host_mouse_buttons(c.held);
    EXPECT_EQ(call(*pc, 3).bx, c.bx);
    EXPECT_EQ(call(*pc, 5, 0).ax, c.bx);
  }
  // A press and release between two calls is not seen as a level.
  pc->host_mouse_buttons(1);
  pc->host_mouse_buttons(0);
  EXPECT_EQ(call(*pc, 3).bx, 0);
}

// A press is counted when a button's bit goes from 0 to 1, and the cursor position of that moment
// is stored with it. Left is pressed at (10, 20) and (30, 40), right at (30, 40), and the later
// move to (50, 60) changes neither record. Reading a button clears its count but keeps its
// position.
TEST_F(MouseTest, PressInformationCountsPressesSinceTheLastCallForThatButton) {
  call(*pc, 4, 0, 10, 20);
  pc->host_mouse_buttons(1);
  pc->host_mouse_buttons(0);
  call(*pc, 4, 0, 30, 40);
  pc->host_mouse_buttons(1);  // still held
  pc->host_mouse_buttons(3);  // right joins; left is not pressed again
  call(*pc, 4, 0, 50, 60);

  auto left = call(*pc, 5, 0);
  EXPECT_EQ(left.ax, 3);
  EXPECT_EQ(left.bx, 2);
  EXPECT_EQ(left.cx, 30);  // where the last press was
  EXPECT_EQ(left.dx, 40);
  left = call(*pc, 5, 0);  // the count was cleared by the call
  EXPECT_EQ(left.bx, 0);
  EXPECT_EQ(left.cx, 30);

  // Asking about the left button has not touched the right one's count.
  const auto right = call(*pc, 5, 1);
  EXPECT_EQ(right.bx, 1);
  EXPECT_EQ(right.cx, 30);
  const auto middle = call(*pc, 5, 2);
  EXPECT_EQ(middle.bx, 0);
  const auto bad = call(*pc, 5, 9);  // no such button: no presses
  EXPECT_EQ(bad.bx, 0);
  EXPECT_EQ(bad.ax, 3);
}

// Mode 13h has a mouse screen only 200 high, so y = 240 would be lost if a mode switch clamped the
// position or reset the range. Only function 0 centres the cursor and hides it.
TEST_F(MouseTest, ModeSwitchKeepsRangePositionAndCounter) {
  pc->bios_set_mode(pc::kModeVga640x480);
  call(*pc, 7, 0, 0, 639);
  call(*pc, 8, 0, 0, 479);
  call(*pc, 4, 0, 320, 240);
  call(*pc, 1);
  pc->bios_set_mode(pc::kMode13h);
  pc->bios_set_mode(pc::kModeVga640x480);
  const auto r = call(*pc, 3);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 240);
  EXPECT_TRUE(pc->mouse_cursor_visible());
}

}  // namespace
