// The column walker of the view's rasterisers as first written, for tests that hold the fast
// rasterisers to it.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "kestrun/render/raster.h"

namespace plain_rules {

struct Line {
  double X1, Y3, Y1, X2, Y4, Y2;  // per end: column, screen row, ground row
};

// The column walker's rule: running sums from the first column on the screen; an end column on
// the screen takes the end's own values (so the sum hands the line's value at the first end's
// column on to the next column). Calls fn(k, v, sv) with the ends ordered left to right.
template <class Fn>
inline void plain_walk(Line l, double threshold, Fn&& fn) {
  if (!(l.X1 <= l.X2)) {  // a column that is not a number puts its end first
    std::swap(l.X1, l.X2);
    std::swap(l.Y1, l.Y2);
    std::swap(l.Y3, l.Y4);
  }
  const int n1 = kestrun::nearest(l.X1), n2 = kestrun::nearest(l.X2);
  if ((n1 < 0 && n2 < 0) || (n1 >= kestrun::kViewColumns && n2 >= kestrun::kViewColumns)) return;
  const int c1 = std::max(n1, 0), c2 = std::min(n2, kestrun::kViewColumns - 1);
  if (c1 > c2) return;
  const double Dx = l.X2 - l.X1;
  if (!(std::abs(Dx) > threshold)) {
    const bool first = l.Y1 >= l.Y2;
    for (int k = c1; k <= c2; ++k) fn(k, first ? l.Y1 : l.Y2, first ? l.Y3 : l.Y4);
    return;
  }
  double step = 0, run = 0, step2 = 0, run2 = 0;
  if (std::abs(Dx) > 0.5) {
    step = (l.Y2 - l.Y1) / Dx;
    run = ((c1 - l.X1) * l.Y2 + (l.X2 - c1) * l.Y1) / Dx - step;
    step2 = (l.Y4 - l.Y3) / Dx;
    run2 = ((c1 - l.X1) * l.Y4 + (l.X2 - c1) * l.Y3) / Dx - step2;
  }
  int k = c1;
  if (k == n1) fn(k++, l.Y1, l.Y3);
  const int last = c2 == n2 ? c2 - 1 : c2;
  for (; k <= last; ++k) {
    run += step;
    run2 += step2;
    fn(k, run, run2);
  }
  if (k == n2 && k <= c2) fn(k, l.Y2, l.Y4);
}

}  // namespace plain_rules
