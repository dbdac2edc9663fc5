// The mouse module: show/hide against the driver's counter, the confining range, button levels.
#include "mouse/mouse.h"

#include <gtest/gtest.h>

#include <memory>

#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace {

class MouseTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  mouse::Mouse m{*pc};
};

TEST_F(MouseTest, HideTwiceThenOneShowShows) {
  EXPECT_FALSE(pc->mouse_cursor_visible());
  m.HideMouse();  // already hidden: no request, the driver's counter stays one step below shown
  m.HideMouse();
  m.ShowMouse();
  EXPECT_TRUE(pc->mouse_cursor_visible());

  m.ShowMouse();  // twice: still one step, so one hide hides
  m.HideMouse();
  EXPECT_FALSE(pc->mouse_cursor_visible());
  m.HideMouse();
  m.HideMouse();
  m.ShowMouse();
  EXPECT_TRUE(pc->mouse_cursor_visible());
  EXPECT_TRUE(m.visible());
}

// Each operation is one driver request (MouseZone two); show and hide only when they change
// the state the module keeps, so a repeated call reaches the driver not at all.
TEST_F(MouseTest, DriverRequestsPerOperation) {
  struct Case {
    const char* what;
    void (*op)(mouse::Mouse&);
    uint32_t requests;
  };
  const Case cases[] = {
      {"HideMouse while hidden", [](mouse::Mouse& m) { m.HideMouse(); }, 0},
      {"ShowMouse while hidden", [](mouse::Mouse& m) { m.ShowMouse(); }, 1},
      {"ShowMouse while shown", [](mouse::Mouse& m) { m.ShowMouse(); }, 0},
      {"HideMouse while shown", [](mouse::Mouse& m) { m.HideMouse(); }, 1},
      {"HideMouse again", [](mouse::Mouse& m) { m.HideMouse(); }, 0},
      {"MouseX", [](mouse::Mouse& m) { m.MouseX(); }, 1},
      {"MouseY", [](mouse::Mouse& m) { m.MouseY(); }, 1},
      {"MouseGotoXY", [](mouse::Mouse& m) { m.MouseGotoXY(1, 2); }, 1},
      {"lBPressed", [](mouse::Mouse& m) { m.lBPressed(); }, 1},
      {"rBPressed", [](mouse::Mouse& m) { m.rBPressed(); }, 1},
      {"MouseZone", [](mouse::Mouse& m) { m.MouseZone(9, 9, 0, 0); }, 2},
  };
  for (const auto& c : cases) {
    const uint32_t before = pc->mouse_requests();
    c.op(m);
    EXPECT_EQ(pc->mouse_requests() - before, c.requests) << c.what;
  }
}

TEST_F(MouseTest, GotoAndRead) {
  m.MouseZone(0, 0, 639, 479);
  m.MouseGotoXY(320, 240);
  EXPECT_EQ(m.MouseX(), 320);
  EXPECT_EQ(m.MouseY(), 240);
  pc->host_mouse_absolute(17, 400);
  EXPECT_EQ(m.MouseX(), 17);
  EXPECT_EQ(m.MouseY(), 400);
}

TEST_F(MouseTest, ZoneCornersInEitherOrder) {
  for (const bool reversed : {false, true}) {
    if (reversed)
      m.MouseZone(639, 349, 0, 0);
    else
      m.MouseZone(0, 0, 639, 349);
    m.MouseGotoXY(700, 400);  // beyond the range: held at its far corner
    EXPECT_EQ(m.MouseX(), 639) << reversed;
    EXPECT_EQ(m.MouseY(), 349) << reversed;
    pc->host_mouse_absolute(-10, -10);
    EXPECT_EQ(m.MouseX(), 0) << reversed;
    EXPECT_EQ(m.MouseY(), 0) << reversed;
    pc->host_mouse_absolute(639, 349);  // both corners are inclusive
    EXPECT_EQ(m.MouseX(), 639) << reversed;
    EXPECT_EQ(m.MouseY(), 349) << reversed;
  }
}

TEST_F(MouseTest, PointZonePins) {
  m.MouseZone(0, 0, 639, 479);
  m.MouseGotoXY(300, 200);
  m.MouseZone(5, 5, 5, 5);
  EXPECT_EQ(m.MouseX(), 5);  // the driver moves the cursor into the new range at once
  EXPECT_EQ(m.MouseY(), 5);
  pc->host_mouse_absolute(600, 300);
  m.MouseGotoXY(100, 0);
  EXPECT_EQ(m.MouseX(), 5);
  EXPECT_EQ(m.MouseY(), 5);
}

TEST_F(MouseTest, ButtonsAreLevelsNotLatched) {
  struct Case {
    uint8_t mask;
    bool left, right;
  };
  const Case cases[] = {{0, false, false}, {1, true, false},  {2, false, true},
                        {3, true, true},   {4, false, false}, {7, true, true}};
  for (const auto& c : cases) {
    pc->host_mouse_buttons(c.mask);
    EXPECT_EQ(m.lBPressed(), c.left) << int(c.mask);
    EXPECT_EQ(m.rBPressed(), c.right) << int(c.mask);
  }
  // Pressed and released between two calls: neither test sees it.
  pc->host_mouse_buttons(0);
  EXPECT_FALSE(m.lBPressed());
  pc->host_mouse_buttons(3);
  pc->host_mouse_buttons(0);
  EXPECT_FALSE(m.lBPressed());
  EXPECT_FALSE(m.rBPressed());
}

}  // namespace
