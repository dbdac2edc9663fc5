// The column walker and its helpers, shared by the rasterisers of raster.cpp and model_lines.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kestrun/render/raster.h"

namespace kestrun::raster_walk {

// Ground rows of a segment at or beyond this are never drawn.
inline constexpr double kFarRow = 10000.0;

// One projected segment for the column walker; S1, S2 carry a second value per end (the screen
// rows of a model line) that is walked alongside the ground row.
struct Span {
  double X1, Y1, X2, Y2, S1 = 0, S2 = 0;
};

// Puts the left end first.
inline bool order(Span& s) {
  if (s.X1 <= s.X2) return false;
  std::swap(s.X1, s.X2);
  std::swap(s.Y1, s.Y2);
  std::swap(s.S1, s.S2);
  return true;
}

// The column walker shared by the column rasterisers. `s` is ordered. For every walked column k it
// calls fn(k, v, sv, used): v the segment's ground row there, sv the second value, used whether the
// segment is nearer than the nearest wall in that column (and not infinitely near).
template <class Fn>
inline void walk_columns(const Span& s, double threshold, const ColumnBuffer& buf, Fn&& fn) {
  const int n1 = nearest(s.X1), n2 = nearest(s.X2);
  if ((n1 < 0 && n2 < 0) || (n1 >= kViewColumns && n2 >= kViewColumns)) return;
  const int c1 = std::max(n1, 0), c2 = std::min(n2, kViewColumns - 1);
  if (c1 > c2) return;
  const double Dx = s.X2 - s.X1;
  double step = 0, run = 0, step2 = 0, run2 = 0;
  if (std::abs(Dx) > 0.5) {
    divide_pair(s.Y2 - s.Y1, s.S2 - s.S1, Dx, Dx, step, step2);
    divide_pair((c1 - s.X1) * s.Y2 + (s.X2 - c1) * s.Y1, (c1 - s.X1) * s.S2 + (s.X2 - c1) * s.S1, Dx, Dx, run,
                run2);
    run -= step;
    run2 -= step2;
  }
  const auto& Walls = buf.Walls();
  const auto visit = [&](int k, double v, double sv) {
    fn(k, v, sv, (v > Walls[static_cast<std::size_t>(k)]) & (v < kFarRow));
  };
  if (!(std::abs(Dx) > threshold)) {
    const bool first = s.Y1 >= s.Y2;
    for (int k = c1; k <= c2; ++k) visit(k, first ? s.Y1 : s.Y2, first ? s.S1 : s.S2);
    return;
  }
  // An end column on the screen takes the end's own values; the running values move only in the
  // columns between (n1 can only be the first walked column, n2 only the last).
  int k = c1;
  if (k == n1) visit(k++, s.Y1, s.S1);
  const int last = c2 == n2 ? c2 - 1 : c2;
  for (; k <= last; ++k) {
    run += step;
    run2 += step2;
    visit(k, run, run2);
  }
  if (k == n2 && k <= c2) visit(k, s.Y2, s.S2);
}

// A bound on the ground rows walk_columns gives for the ordered span `s` (not a number or
// infinite where an end is): the larger end row, widened by far more than the roundings of the
// running sums. A column strictly between the end columns lies between the ends, but where the
// left end lies right of its column the running sum hands the line's row at that column (up to
// half a column beyond the end) on to the next one; on a falling line that row is the highest.
inline double walked_max(const Span& s) {
  double v = std::max(s.Y1, s.Y2);
  const int n1 = nearest(s.X1);
  const double Dx = s.X2 - s.X1;
  if (n1 >= 0 && s.X1 > n1 && Dx > 0.5 && s.Y1 > s.Y2)
    v = std::max(v, s.Y1 + (s.X1 - n1) * (s.Y1 - s.Y2) / Dx);
  // That row lies within |Y1 - Y2| of Y1 (Dx > 0.5): the margin is of the ends' size.
  return v + 1e-6 * (1 + std::abs(s.Y1) + std::abs(s.Y2));
}

// nearest(v) wherever that lies inside the range of int; elsewhere some value of size 1e9 or
// more. The program runs in the default rounding mode (to nearest, ties to even), so a result in
// 0..n - 1 means v lies in [-0.5, n - 0.5), the frame's rows or columns for n of them.
inline int round_to_int(double v) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(v));
#else
  return nearest(v);
#endif
}

// model_colour(nearest(v)) for a ground row v below 10000 (one the depth test lets through),
// except that it is not held at 0 from below: a model pixel is max(old, colour), which a colour
// below 0 leaves as a colour of 0 does.
inline int model_level(double v) {
  return std::min(round_to_int(v) + 125, 249);
}

}  // namespace kestrun::raster_walk
