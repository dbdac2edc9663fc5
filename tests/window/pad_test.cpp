// The game controller driving the race: the mapping table on its own, and a virtual controller
// (SDL's virtual joystick) plugged into a real backend on SDL's dummy video driver, steering
// through the mouse buttons and holding the pedal keys, beside the keyboard and mouse.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "pc/pc.h"
#include "pc/sdl/pad_map.h"
#include "pc/sdl/sdl_backend.h"

namespace pc::sdl {
namespace {

// The first level is a button mask as the mouse driver reports it, 1 for left and 2 for right.
// Both directions at once must give 0, not 3, even when one comes from the stick and the other
// from the d-pad.
TEST(PadMap, SticksDpadAndTriggersGiveTheRaceButtonsAndPedals) {
  struct Case {
    PadState state;
    PadLevels levels;
    const char* what;
  };
  // One constant, kPadDeadZone, bounds the stick and the triggers alike: a value one short of it
  // must still read as rest. -32768 and 32767 are the ends of the signed 16-bit axis.
  const std::vector<Case> cases = {
      {{}, {0, false, false}, "at rest"},
      {{.left_x = -kPadDeadZone + 1}, {0, false, false}, "stick inside the dead zone"},
      {{.left_x = -32768}, {1, false, false}, "stick left: left button"},
      {{.left_x = 32767}, {2, false, false}, "stick right: right button"},
      {{.dpad_left = true}, {1, false, false}, "d-pad left"},
      {{.dpad_right = true}, {2, false, false}, "d-pad right"},
      {{.left_x = -32768, .dpad_right = true}, {0, false, false}, "both ways cancel"},
      {{.right_trigger = 32767}, {0, true, false}, "right trigger: throttle"},
      {{.left_trigger = 32767}, {0, false, true}, "left trigger: brake"},
      {{.left_trigger = kPadDeadZone - 1}, {0, false, false}, "a trigger barely touched"},
      {{.a = true, .b = true}, {0, true, true}, "A and B"},
  };
  for (const auto& c : cases) EXPECT_EQ(pad_levels(c.state), c.levels) << c.what;
}

// The presence check comes first because the lines after it dereference the result; a button
// without a key gives an empty one.
TEST(PadMap, ShouldersChangeGearAndStartIsSpace) {
  ASSERT_TRUE(pad_stroke(PadButton::kShoulderRight));
  EXPECT_EQ(pad_stroke(PadButton::kShoulderRight)->ch, 'a');
  EXPECT_EQ(pad_stroke(PadButton::kShoulderRight)->scan, 0x1E);
  EXPECT_EQ(pad_stroke(PadButton::kShoulderLeft)->ch, 'z');
  EXPECT_EQ(pad_stroke(PadButton::kShoulderLeft)->scan, 0x2C);
  EXPECT_EQ(pad_stroke(PadButton::kStart)->ch, ' ');
  EXPECT_EQ(pad_stroke(PadButton::kStart)->scan, 0x39);
  EXPECT_FALSE(pad_stroke(PadButton::kOther));
  EXPECT_EQ(kThrottleKey.scan, 0x12);  // where E is
  EXPECT_EQ(kBrakeKey.scan, 0x20);     // where D is
}

class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variables must be set before the backend is made, since SDL reads them as it starts up;
    // the final 1 replaces values from the caller's environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy window never has the focus; controller events count without it here.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    auto backend = make_sdl_backend({});
    ASSERT_TRUE(backend) << "no window on SDL's dummy driver";
    pc_ = std::make_unique<Pc>(std::move(backend), Pc::Options{});
  }
  // Runs even when SetUp() failed, so pc_ may be null and index_ may still be -1. The device is
  // detached before the backend shuts down.
  void TearDown() override {
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    if (pc_) pc_->backend().shutdown(*pc_);
  }
  // The device has as many axes and buttons as SDL's controller enums list, so axis() and button()
  // can pass those enum values straight on as joystick indices.
  void plug() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    settle();
  }
  // Lets the backend take the controller's events (a few idles).
  void settle() {
    for (int i = 0; i < 5; ++i) pc_->idle();
  }
  // Setting a virtual axis only stores the value; SDL reports it at its next joystick update,
  // hence the idles before a test looks at the result.
  void axis(SDL_GameControllerAxis a, int16_t v) {
    SDL_JoystickSetVirtualAxis(joystick_, a, v);
    settle();
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? SDL_PRESSED : SDL_RELEASED);
    settle();
  }
  // Empties the keyboard buffer, so each call returns just the keys that arrived since the one
  // before.
  std::vector<KeyCode> keys() {
    std::vector<KeyCode> out;
    while (pc_->keypressed()) out.push_back(pc_->bios_readkey());
    return out;
  }

  std::unique_ptr<Pc> pc_;
  // -1 means nothing is attached, which keeps TearDown() from detaching.
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

// The controller is attached after SetUp() has built the backend, so this also covers noticing a
// new device while running.
TEST_F(VirtualPad, PluggedInWhileRunningItSteersPedalsShiftsAndPauses) {
  plug();
  axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_EQ(pc_->mouse_buttons(), 1) << "stick left is the left button";
  axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_EQ(pc_->mouse_buttons(), 2);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_EQ(pc_->mouse_buttons(), 0);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(pc_->mouse_buttons(), 1);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);

  // Drops whatever steering may have queued, so that the count below belongs to the trigger alone.
  keys();
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  auto got = keys();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ch, 'e');
  EXPECT_EQ(got[0].scan, 0x12);
  // Releases must add no keys: the seven changes from here hold four presses, and exactly four
  // keys are expected.
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  button(SDL_CONTROLLER_BUTTON_B, true);
  button(SDL_CONTROLLER_BUTTON_B, false);
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  button(SDL_CONTROLLER_BUTTON_START, true);
  got = keys();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].ch, 'd');
  EXPECT_EQ(got[1].ch, 'a');
  EXPECT_EQ(got[2].ch, 'z');
  EXPECT_EQ(got[3].ch, ' ');
}

// The stick is never centred before the device goes, so the held button 2 can fall to 0 only
// through the removal itself.
TEST_F(VirtualPad, UnpluggedWhileHeldItLetsGo) {
  plug();
  axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  ASSERT_EQ(pc_->mouse_buttons(), 2);
  SDL_JoystickClose(joystick_);
  SDL_JoystickDetachVirtual(index_);
  // Already detached here, so TearDown() must not do it again.
  index_ = -1;
  settle();
  EXPECT_EQ(pc_->mouse_buttons(), 0);
}

}  // namespace
}  // namespace pc::sdl
