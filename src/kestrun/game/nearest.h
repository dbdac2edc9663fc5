// Rounding to the nearest whole number (ties to even) without a library call, held inside bounds
// so that the conversion to int never overflows. The renderer keeps far rows far (`nearest`); the
// overlay, the in-race map and the preview draw nothing sensible from a value that is not finite
// and take 0 for it (`nearest_or_zero`).
#pragma once

#include <cmath>

namespace kestrun {

// v held inside -bound..bound (not a number goes to -bound), then rounded as nearbyint rounds in
// the current rounding mode. Adding and taking away 1.5 * 2^52 leaves no bits below the units
// (strict floating point, as the build has it: -ffast-math would fold the two away); the two
// comparisons compile to a maximum and a minimum, without a branch. bound at most 2^31 - 1.
inline int nearest_within(double v, double bound) {
  v = v > -bound ? v : -bound;
  v = v < bound ? v : bound;
  constexpr double kRound = 6755399441055744.0;
  return static_cast<int>((v + kRound) - kRound);
}

// Rows and columns of the view: those of very near walls can lie thousands of rows outside the
// frame, and infinities stay far out (+-1e9, not a number -1e9).
inline int nearest(double v) {
  return nearest_within(v, 1e9);
}

// Positions of the overlay, the in-race map and the preview: held inside +-1e7, and 0 for a value
// that is not finite.
inline int nearest_or_zero(double v) {
  return std::isfinite(v) ? nearest_within(v, 1e7) : 0;
}

}  // namespace kestrun
