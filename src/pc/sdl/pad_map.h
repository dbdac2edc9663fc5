// The game controller as the race's own controls: the left stick or the d-pad steers as the two
// mouse buttons do, the right trigger or A is the throttle key E and the left trigger or B the
// brake key D (held, so the PC repeats them like held keys), the shoulder buttons change gear
// (A and Z) and Start is Space (pause). Kept apart from SDL so the mapping can be tested alone.
#pragma once

#include <cstdint>
#include <optional>

namespace pc::sdl {

// What the controller holds now: axes in SDL's ranges (sticks -32768..32767, triggers 0..32767).
struct PadState {
  int left_x = 0;
  int left_trigger = 0, right_trigger = 0;
  bool dpad_left = false, dpad_right = false;
  bool a = false, b = false;
};

// The levels the race sees: mouse buttons (bit 0 left, bit 1 right) and the two pedal keys.
struct PadLevels {
  uint8_t mouse_buttons = 0;
  bool throttle = false, brake = false;
  bool operator==(const PadLevels&) const = default;
};

// Stick and trigger travel below this much counts as rest (worn sticks do not come back to 0).
inline constexpr int kPadDeadZone = 10000;

PadLevels pad_levels(const PadState& state);

// Where the pad puts the pointer in a driver range larger than the screen (the later edition's
// control field): the left stick across the whole width (at rest: the middle), the right trigger
// up from the middle and the left one down, each pushed all the way to the range's edge.
struct PadPointer {
  int x = 0, y = 0;
  bool operator==(const PadPointer&) const = default;
};
PadPointer pad_field_pointer(const PadState& state, int min_x, int max_x, int min_y, int max_y);

// The buttons that give one key stroke when pressed.
enum class PadButton { kShoulderLeft, kShoulderRight, kStart, kOther };
struct PadStroke {
  uint8_t ch = 0, scan = 0;
};
std::optional<PadStroke> pad_stroke(PadButton button);

// The keys a pedal holds, as the keyboard would give them (character, scan code).
inline constexpr PadStroke kThrottleKey{'e', 0x12};
inline constexpr PadStroke kBrakeKey{'d', 0x20};

}  // namespace pc::sdl
