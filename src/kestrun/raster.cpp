// The span and line rasterisers of the first-person view (see raster.h).
#include "kestrun/raster.h"

#include <algorithm>
#include <utility>

#include "kestrun/colgraph.h"

namespace kestrun {

namespace {

// Ground rows of a segment at or beyond this are never drawn.
constexpr double kFarRow = 10000.0;

uint8_t to_index(int v) {
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// One projected segment for the column walker; S1, S2 carry a second value per end (the screen
// rows of a model line) that is walked alongside the ground row.
struct Span {
  double X1, Y1, X2, Y2, S1 = 0, S2 = 0;
};

// Puts the left end first.
bool order(Span& s) {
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
void walk_columns(const Span& s, double threshold, const ColumnBuffer& buf, Fn&& fn) {
  const int n1 = nearest(s.X1), n2 = nearest(s.X2);
  if ((n1 < 0 && n2 < 0) || (n1 >= kViewColumns && n2 >= kViewColumns)) return;
  const int c1 = std::max(n1, 0), c2 = std::min(n2, kViewColumns - 1);
  if (c1 > c2) return;
  const double Dx = s.X2 - s.X1;
  double step = 0, run = 0, step2 = 0, run2 = 0;
  if (std::abs(Dx) > 0.5) {
    step = (s.Y2 - s.Y1) / Dx;
    run = ((c1 - s.X1) * s.Y2 + (s.X2 - c1) * s.Y1) / Dx - step;
    step2 = (s.S2 - s.S1) / Dx;
    run2 = ((c1 - s.X1) * s.S2 + (s.X2 - c1) * s.S1) / Dx - step2;
  }
  const bool walks = std::abs(Dx) > threshold;
  for (int k = c1; k <= c2; ++k) {
    double v, sv;
    if (walks) {
      if (k == n1) {
        v = s.Y1, sv = s.S1;
      } else if (k == n2) {
        v = s.Y2, sv = s.S2;
      } else {
        run += step;
        run2 += step2;
        v = run, sv = run2;
      }
    } else if (s.Y1 >= s.Y2) {
      v = s.Y1, sv = s.S1;
    } else {
      v = s.Y2, sv = s.S2;
    }
    fn(k, v, sv, v > buf.Walls[k] && v < kFarRow);
  }
}

// Stripe index of row y on a column from `from` (index 0) to `to`, in `stripes` stripes.
int stripe_index(int y, double from, double to, int stripes) {
  const double d = to - from;
  if (d == 0) return 0;
  const double i = std::trunc((y - from) / d * stripes);
  if (!(i > 0)) return 0;
  return i > stripes - 1 ? stripes - 1 : static_cast<int>(i);
}

}  // namespace

void ColumnBuffer::clear(double horizont) {
  Walls.fill(horizont);
  HWalls.fill(horizont);
  H.fill(false);
}

uint8_t ground_colour(double v) {
  const int n = nearest(v);
  return n < 124 ? to_index(n) : 124;
}

uint8_t wall_colour(double v) {
  if (!(v < 124.9)) return 199;
  return to_index(125 + static_cast<int>(std::max(std::trunc(3 * (v - 100)), -1000.0)));
}

uint8_t wall_stripe_colour(double v) {
  const int n = nearest(v);
  return n < 123 ? to_index(154 - n) : 31;
}

uint8_t arch_bar_colour(double v) {
  const int n = nearest(v);
  return n < 124 ? to_index(n + 100) : 224;
}

uint8_t arch_post_colour(double v) {
  if (!(v < 124.9)) return 199;
  // Rounding 3 * 24.85 up would step out of the wall ramp into the arch bar ramp: keep it in.
  return to_index(std::min(125 + nearest(3 * (v - 100)), 199));
}

Raster::Raster(ColGraph& graph, double horizont, uint8_t He, const std::array<bool, kTextureStripes>& Texture)
    : g_(graph), horizont_(horizont), He_(He), Texture_(Texture) {
  buf.clear(horizont);
}

bool Raster::hidden(double X1, double Y1, double X2, double Y2, bool Hi) const {
  // The columns walk_columns visits.
  const int n1 = nearest(X1), n2 = nearest(X2);
  if ((n1 < 0 && n2 < 0) || (n1 >= kViewColumns && n2 >= kViewColumns)) return true;
  const int c1 = std::max(n1, 0), c2 = std::min(n2, kViewColumns - 1);
  if (c1 > c2) return true;
  // Every ground row the walk gives lies between the ends' rows (a column strictly between the
  // end columns lies between the ends), give or take the rounding of its running sum, which a
  // margin of a millionth covers many times over.
  const double vmax = std::max(Y1, Y2) + 1e-6 * (1 + std::abs(Y1) + std::abs(Y2));
  if (!std::isfinite(vmax)) return false;
  double wmin = buf.Walls[static_cast<std::size_t>(c1)];
  for (int k = c1 + 1; k <= c2; ++k)
    wmin = buf.Walls[static_cast<std::size_t>(k)] < wmin ? buf.Walls[static_cast<std::size_t>(k)] : wmin;
  if (!(vmax <= wmin)) return false;  // it may be nearer than a wall recorded there
  if (!Hi) return true;
  // A high wall also raises the top of the highest wall part: its top rows lie at or below
  // h + He * (h - vmax).
  const double h = horizont_;
  const double t = h + He_ * (h - vmax);
  const double tmin = t - 1e-6 * (1 + std::abs(t));
  double hmax = buf.HWalls[static_cast<std::size_t>(c1)];
  for (int k = c1 + 1; k <= c2; ++k)
    hmax = buf.HWalls[static_cast<std::size_t>(k)] > hmax ? buf.HWalls[static_cast<std::size_t>(k)] : hmax;
  return tmin >= hmax;
}

void Raster::SetWall(double X1, double Y1, double X2, double Y2, bool Hi) {
  Span s{X1, Y1, X2, Y2};
  order(s);
  // A wall behind the walls recorded in all its columns changes nothing: most walls of a busy
  // view are, and the test is cheaper than the walk.
  if (hidden(s.X1, s.Y1, s.X2, s.Y2, Hi)) return;
  const double h = horizont_;
  walk_columns(s, 0.5, buf, [&](int k, double v, double, bool used) {
    if (used) {
      buf.Walls[k] = v;
      // HWalls is the top of the highest wall part in the column: a nearer low wall must not
      // lower the top of a high wall behind it that was recorded first (the high wall would
      // otherwise vanish above the low wall or show, depending only on the order in the file).
      buf.HWalls[k] = Hi ? h + He_ * (h - v) : std::min(buf.HWalls[k], h + 2 * (h - v));
      buf.H[k] = Hi;
    }
    if (Hi) {
      const double t = h + He_ * (h - v);
      if (t < buf.HWalls[k] && t > -10000) buf.HWalls[k] = t;
    }
  });
}

void Raster::ChWalls() {
  const double h = horizont_;
  for (int x = 0; x < kViewColumns; ++x) {
    if (buf.Walls[x] > h) {
      const double f = buf.Walls[x];
      const double top = (buf.H[x] ? h + He_ * (h - f) : h + 2 * (h - f)) - 0.6;
      if (buf.H[x])
        bVertLine1(x, f, top, wall_colour(f), wall_stripe_colour(f));
      else
        bVertLine2(x, f, top, wall_colour(f), wall_stripe_colour(f));
    }
    // With a height factor of 0 high walls are flat and nothing rises above a low wall; the
    // division below would have no meaning.
    if (buf.HWalls[x] < h && !buf.H[x] && He_ != 0) {
      const double f2 = h + (h - buf.HWalls[x]) / He_;
      bVertLine3(x, buf.HWalls[x] - 0.6, f2, wall_colour(f2), wall_stripe_colour(f2));
    }
  }
}

void Raster::FlatLine1(double X1, double Y1, double X2, double Y2) {
  Span s{X1, Y1, X2, Y2};
  order(s);
  walk_columns(s, 0.1, buf, [&](int k, double v, double, bool used) {
    if (used) g_.bPutPixel(k, nearest(v), ground_colour(v));
  });
}

void Raster::FlatLine(double X1, double Y1, double X2, double Y2, uint8_t Color) {
  Span s{X1, Y1, X2, Y2};
  order(s);
  walk_columns(s, 0.1, buf, [&](int k, double v, double, bool used) {
    if (used) g_.bPutPixel(k, nearest(v), Color);
  });
}

void Raster::Arca(double X1, double Y1, double X2, double Y2) {
  Span s{X1, Y1, X2, Y2};
  bool c1 = buf.C1, c2 = buf.C2;
  if (order(s)) std::swap(c1, c2);
  const int n1 = nearest(s.X1), n2 = nearest(s.X2);
  const double h = horizont_;
  walk_columns(s, 0.1, buf, [&](int k, double v, double, bool used) {
    if (!used) return;
    const int top = nearest(h + 2 * (h - v) - 0.6);
    g_.bPutPixel(k, top, arch_bar_colour(v));
    if ((k == n1 && c1) || (k == n2 && c2)) {
      g_.bVertLine(k, nearest(v), top, arch_post_colour(v));
      buf.Walls[k] = v;
    }
  });
}

void Raster::GreatLine(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  if (std::abs(X1 - X2) >= std::abs(Y3 - Y4))
    GreatLineHor(X1, Y3, Y1, X2, Y4, Y2);
  else
    GreatLineVer(X1, Y3, Y1, X2, Y4, Y2);
}

void Raster::GreatLineHor(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  Span s{X1, Y1, X2, Y2, Y3, Y4};
  order(s);
  walk_columns(s, 0.1, buf, [&](int k, double v, double row, bool used) {
    if (used) bbPutPixel(k, nearest(row), nearest(v));
  });
}

void Raster::GreatLineVer(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  if (Y3 > Y4) {
    std::swap(X1, X2);
    std::swap(Y3, Y4);
    std::swap(Y1, Y2);
  }
  const int n3 = nearest(Y3), n4 = nearest(Y4);
  if (n4 < 0 || n3 > kViewRows - 1) return;
  const int r1 = std::max(n3, 0), r2 = std::min(n4, kViewRows - 1);
  const double Dx = X2 - X1, Dy = Y4 - Y3;
  double step = 0, run = 0;
  if (std::abs(Dy) > 0.5) {
    step = Dx / Dy;
    run = ((r1 - Y3) * X2 + (Y4 - r1) * X1) / Dy - step;
  }
  // The model row k's ground row (Y2 * Y3 - Y1 * Y4 + k * (Y1 - Y2)) / (Y3 - Y4) is worked out
  // only for rows whose column is in the frame: the others draw nothing.
  const bool walks = std::abs(Dy) > 0.1;
  const double num = Y2 * Y3 - Y1 * Y4, slope = Y1 - Y2, den = Y3 - Y4;
  for (int k = r1; k <= r2; ++k) {
    double u;
    if (walks) {
      if (k == n3) {
        u = X1;
      } else if (k == n4) {
        u = X2;
      } else {
        run += step;
        u = run;
      }
    } else {
      u = X1 > X2 ? X1 : X2;
    }
    const int col = nearest(u);
    if (col < 0 || col >= kViewColumns) continue;
    const double v = walks ? (num + k * slope) / den : (X1 > X2 ? Y1 : Y2);
    if (v > buf.Walls[static_cast<std::size_t>(col)] && v < kFarRow) bbPutPixel(col, k, nearest(v));
  }
}

void Raster::paint_stripes(int X, int first, int last, double from, double to, int stripes, uint8_t Color,
                           uint8_t Color2) {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr || X < 0 || X >= kViewColumns) return;
  // Rows outside the frame would draw nothing: walk only the visible ones.
  first = std::max(first, 0);
  last = std::min(last, kViewRows - 1);
  if (first > last) return;
  uint8_t* p = frame + static_cast<std::ptrdiff_t>(first) * kViewColumns + X;
  const auto colour = [&](int k) { return Texture_[static_cast<std::size_t>(k)] ? Color : Color2; };
  const double d = to - from;
  // A wall standing upright (stripe 0 at the foot, below the top) of a sane size goes the quick
  // ways below; anything else row by row with the quotient itself.
  if (!(d < -1) || !(d > -1e6) || !(std::abs(from) < 1e6) || last - first < 2) {
    for (int y = first; y <= last; ++y, p += kViewColumns) *p = colour(stripe_index(y, from, to, stripes));
    return;
  }
  const double step = d / stripes;  // the height of a stripe, negative (stripe 0 is at the foot)
  if (step > -1.5) {
    // Thin stripes: each row's stripe from a product with the reciprocal, which differs from the
    // quotient by a few units in the last place (some 1e-14 here). Where the product lies further
    // than 1e-9 from a whole number it truncates as the quotient does; nearer, the quotient decides.
    const double r = stripes / d;
    for (int y = first; y <= last; ++y, p += kViewColumns) {
      const double g = (y - from) * r;
      const double tol = 1e-9 * (1 + std::abs(g));
      int k = 0;
      if (!(g > -tol && g < 1e6)) {
        if (!(g <= -tol)) k = stripe_index(y, from, to, stripes);  // 0 below the foot
      } else {
        const int n = static_cast<int>(g);
        const double frac = g - n;
        k = (frac <= tol || frac >= 1 - tol) ? stripe_index(y, from, to, stripes) : std::min(n, stripes - 1);
      }
      *p = colour(k);
    }
    return;
  }
  // Stripes of 1.5 rows and more: stripe_index(y) >= k (1 <= k < stripes) exactly when
  // y <= boundary(k), the row where (y - from) / d * stripes crosses k lying at from + k * step.
  // That point is worked out in fixed point with 32 bits of fraction (off by less than 1e-8).
  // Unless it lies within 2e-6 of a whole row, every row lies clearly on one side of it and the
  // rounding of the quotient (some 1e-14 here) cannot move a row across; a row that near is
  // decided by the quotient itself. The boundaries fall as k rises, at least one row apart.
  constexpr double kOne = 4294967296.0;  // 2^32
  constexpr int64_t kNear = 8192;        // 2e-6 of a row
  const auto from_fixed = static_cast<int64_t>(std::nearbyint(from * kOne));
  const auto step_fixed = static_cast<int64_t>(std::nearbyint(step * kOne));
  const auto boundary = [&](int k) {
    const int64_t yb = from_fixed + k * step_fixed;
    if (static_cast<uint64_t>((yb + kNear) & 0xFFFFFFFF) < 2 * kNear) [[unlikely]] {
      const int n = static_cast<int>((yb + (int64_t{1} << 31)) >> 32);
      return stripe_index(n, from, to, stripes) >= k ? n : n - 1;
    }
    return static_cast<int>(yb >> 32);  // the row at or above the point
  };
  // The stripes seen, from the top row's down to the bottom row's; every one but the bottom one
  // ends above the last row.
  const int top = stripe_index(first, from, to, stripes), bottom = stripe_index(last, from, to, stripes);
  int y = first;
  if (step >= -8) {
    // Short runs: each stripe paints a fixed number of rows, at least its own, and the stripes
    // below paint over the rest. A loop whose count does not change runs without mispredictions.
    const int m = static_cast<int>(-step) + 2;
    for (int k = top; k > bottom; --k) {
      const int e = boundary(k);
      const uint8_t c = colour(k);
      const int n = std::min(m, last - y + 1);
      uint8_t* q = p;
      for (int j = 0; j < n; ++j, q += kViewColumns) *q = c;
      p += static_cast<std::ptrdiff_t>(e + 1 - y) * kViewColumns;
      y = e + 1;
    }
  } else {
    for (int k = top; k > bottom; --k) {
      const int e = boundary(k);
      const uint8_t c = colour(k);
      for (; y <= e; ++y, p += kViewColumns) *p = c;
    }
  }
  const uint8_t c = colour(bottom);
  for (; y <= last; ++y, p += kViewColumns) *p = c;
}

void Raster::paint_wall_column(int X, double foot, double top, int stripes, uint8_t Color, uint8_t Color2) {
  if (foot - top < 0.1) g_.bPutPixel(X, nearest(foot), Color);
  paint_stripes(X, nearest(top), nearest(foot), foot, top, stripes, Color, Color2);
}

void Raster::bVertLine1(int X, double Y1, double Y2, uint8_t Color, uint8_t Color2) {
  paint_wall_column(X, Y1, Y2, kTextureStripes, Color, Color2);
}

void Raster::bVertLine2(int X, double Y1, double Y2, uint8_t Color, uint8_t Color2) {
  paint_wall_column(X, Y1, Y2, 9, Color, Color2);
}

void Raster::bVertLine3(int X, double Y1, double Y2, uint8_t Color, uint8_t Color2) {
  const double wall = (X >= 0 && X < kViewColumns) ? buf.Walls[X] : horizont_;
  const int limit = nearest(horizont_ + 2 * (horizont_ - wall) - 1.6);
  if (Y2 - Y1 < 0.1) g_.bPutPixel(X, nearest(Y1), Color);
  paint_stripes(X, nearest(Y1), std::min(nearest(Y2), limit), Y2, Y1, kTextureStripes, Color, Color2);
}

}  // namespace kestrun
