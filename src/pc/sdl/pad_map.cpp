// The controller's mapping onto the race's keys and mouse buttons (pad_map.h).
#include "pc/sdl/pad_map.h"

namespace pc::sdl {

PadLevels pad_levels(const PadState& s) {
  PadLevels out;
  // Pushed left turns as the left button does; both ways at once (stick and d-pad) cancel out.
  const bool left = s.dpad_left || s.left_x <= -kPadDeadZone;
  const bool right = s.dpad_right || s.left_x >= kPadDeadZone;
  if (left && !right) out.mouse_buttons |= 1;
  if (right && !left) out.mouse_buttons |= 2;
  out.throttle = s.a || s.right_trigger >= kPadDeadZone;
  out.brake = s.b || s.left_trigger >= kPadDeadZone;
  return out;
}

std::optional<PadStroke> pad_stroke(PadButton button) {
  switch (button) {
    case PadButton::kShoulderRight:
      return PadStroke{'a', 0x1E};  // one gear up
    case PadButton::kShoulderLeft:
      return PadStroke{'z', 0x2C};  // one gear down
    case PadButton::kStart:
      return PadStroke{' ', 0x39};  // Space: starts the race, pauses it
    case PadButton::kOther:
      break;
  }
  return std::nullopt;
}

}  // namespace pc::sdl
