// The number texts of the game's screens: two-digit fields of the clock, the record time and the
// dials' numbers.
#pragma once

#include <string>

namespace kestrun {

// Decimal text of a, with a "0" in front when a < 10 (7 -> "07", -5 -> "0-5").
std::string instr(int a);
// instr written into a buffer from `out` (for texts made every frame); returns the end. Room for
// 12 characters is enough for any int.
char* put_two_digits(char* out, int a);

}  // namespace kestrun
