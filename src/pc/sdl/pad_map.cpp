// The controller's mapping onto the race's keys and mouse buttons (pad_map.h).
#include "pc/sdl/pad_map.h"

#include <cmath>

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

PadPointer pad_field_pointer(const PadState& s, int min_x, int max_x, int min_y, int max_y) {
  // Travel inside the dead zone counts as rest; beyond it the rest of the travel spans the half.
  const auto share = [](int v, int full) {
    const int a = v < 0 ? -v : v;
    if (a < kPadDeadZone) return 0.0;
    const double f = static_cast<double>(a - kPadDeadZone) / (full - kPadDeadZone);
    return (v < 0 ? -1 : 1) * (f > 1 ? 1.0 : f);
  };
  const double sx = share(s.left_x, 32767), sy = share(s.left_trigger, 32767) - share(s.right_trigger, 32767);
  const double cx = (min_x + max_x) / 2.0, cy = (min_y + max_y) / 2.0;
  return {static_cast<int>(std::lround(cx + sx * (max_x - cx))),
          static_cast<int>(std::lround(cy + sy * (max_y - cy)))};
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
