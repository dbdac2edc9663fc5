// The span and line rasterisers of the first-person view (see raster.h); the wall painters are
// in wall_painter.cpp, the model lines in model_lines.cpp.
#include "kestrun/render/raster.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kestrun/render/colgraph.h"
#include "kestrun/render/raster_walk.h"

namespace kestrun {

using namespace raster_walk;

namespace {

uint8_t to_index(int v) {
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A one-sided bound on values: passes(v) is b <= v (kAtLeast) or v <= b, false where v is not a
// number. all() tests n >= 1 values eight at a time, the last eight (or two) taken again where n
// is not a whole number of them: a value tested twice changes nothing, and no loop of single
// values is left.
template <bool kAtLeast>
struct Bound {
  double b;

  bool passes(double v) const { return kAtLeast ? b <= v : v <= b; }
#if defined(__SSE2__)
  __m128d two(const double* a, __m128d w) const {
    const __m128d v = _mm_loadu_pd(a);
    return kAtLeast ? _mm_cmple_pd(w, v) : _mm_cmple_pd(v, w);
  }
  bool eight(const double* a, __m128d w) const {
    return _mm_movemask_pd(_mm_and_pd(_mm_and_pd(two(a, w), two(a + 2, w)),
                                      _mm_and_pd(two(a + 4, w), two(a + 6, w)))) == 3;
  }
#endif
  bool all(const double* a, int n) const {
#if defined(__SSE2__)
    const __m128d w = _mm_set1_pd(b);
    if (n >= 8) {
      for (int k = 0; k + 8 < n; k += 8)
        if (!eight(a + k, w)) return false;
      return eight(a + n - 8, w);
    }
    if (n >= 2) {
      __m128d in = two(a + n - 2, w);
      for (int k = 0; k + 2 < n; k += 2) in = _mm_and_pd(in, two(a + k, w));
      return _mm_movemask_pd(in) == 3;
    }
#endif
    for (int k = 0; k < n; ++k)
      if (!passes(a[k])) return false;
    return true;
  }
};

using AtLeast = Bound<true>;
using AtMost = Bound<false>;

// Whether every column c1..c2 of `cols` passes `t`, the whole blocks read through their
// summaries (`summary(b0, b1)` brings blocks b0..b1 - 1 up to date and gives their first).
// Up to 24 columns are read one by one (three eights at most); beyond that the eight columns at
// either end cover the columns outside the whole blocks (reading some twice changes nothing).
template <class Test, class Summary>
bool range_passes(const double* cols, int c1, int c2, Test t, Summary&& summary) {
  constexpr unsigned kBlock = ColumnBuffer::kBlock;
  const int n = c2 - c1 + 1;
  if (n <= 24) return t.all(cols + c1, n);
  if (!t.all(cols + c1, 8) || !t.all(cols + c2 - 7, 8)) return false;
  const int b0 = static_cast<int>((static_cast<unsigned>(c1) + kBlock - 1) / kBlock),
            b1 = static_cast<int>((static_cast<unsigned>(c2) + 1) / kBlock);
  return t.all(summary(b0, b1), b1 - b0);
}

}  // namespace

void ColumnBuffer::clear(double horizont) {
  // Feet and tops in one loop, four columns a round (a fill of each takes twice the rounds).
  static_assert(kViewColumns % 4 == 0 && kBlocks % 2 == 0);
  for (std::size_t k = 0; k < kViewColumns; k += 4) {
    walls_[k] = walls_[k + 1] = walls_[k + 2] = walls_[k + 3] = horizont;
    hwalls_[k] = hwalls_[k + 1] = hwalls_[k + 2] = hwalls_[k + 3] = horizont;
  }
  high_.fill(false);
  for (std::size_t b = 0; b < kBlocks; b += 2) {
    wall_min_[b] = wall_min_[b + 1] = horizont;
    top_max_[b] = top_max_[b + 1] = horizont;
  }
  stale_ = 0;
  forget();
}

void ColumnBuffer::refresh_blocks(uint64_t range) const {
  static_assert(kBlocks * kBlock == kViewColumns && kBlocks <= 64);
  for (uint64_t bits = stale_ & range; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    double lo = kInfinity, hi = -kInfinity;
    bool wall_nan = false, top_nan = false;
    for (int k = b * kBlock; k < (b + 1) * kBlock; ++k) {
      const double w = walls_[static_cast<std::size_t>(k)], t = hwalls_[static_cast<std::size_t>(k)];
      wall_nan = wall_nan || w != w;
      top_nan = top_nan || t != t;
      lo = std::min(lo, w);
      hi = std::max(hi, t);
    }
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    wall_min_[static_cast<std::size_t>(b)] = wall_nan ? kNan : lo;
    top_max_[static_cast<std::size_t>(b)] = top_nan ? kNan : hi;
  }
  stale_ &= ~range;
}

bool ColumnBuffer::walls_at_least(int c1, int c2, double lo) const {
  return range_passes(walls_.data(), c1, c2, AtLeast{lo}, [&](int b0, int b1) {
    refresh(b0, b1);
    return wall_min_.data() + b0;
  });
}

bool ColumnBuffer::tops_at_most(int c1, int c2, double hi) const {
  return range_passes(hwalls_.data(), c1, c2, AtMost{hi}, [&](int b0, int b1) {
    refresh(b0, b1);
    return top_max_.data() + b0;
  });
}

bool ColumnBuffer::behind(int c1, int c2, double lo, bool with_tops, double hi) const {
  // A bound not a number passes no comparison, so it is never taken as known; a range that holds
  // a column not a number never passes, so it is never recorded.
  const bool feet_known = c1 >= feet_c1_ && c2 <= feet_c2_ && lo <= feet_lo_;
  const bool tops_known = !with_tops || (c1 >= tops_c1_ && c2 <= tops_c2_ && hi >= tops_hi_);
  if (!feet_known && !walls_at_least(c1, c2, lo)) return false;
  if (!tops_known && !tops_at_most(c1, c2, hi)) return false;
  // What this read found, kept until the next write.
  if (!feet_known) feet_c1_ = c1, feet_c2_ = c2, feet_lo_ = lo;
  if (!tops_known) tops_c1_ = c1, tops_c2_ = c2, tops_hi_ = hi;
  return true;
}

uint8_t ground_colour(double v) {
  const int n = nearest(v);
  return n < 124 ? to_index(n) : 124;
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
    : buf(horizont), g_(graph), horizont_(horizont), He_(He), Texture_(Texture) {}

bool Raster::hidden(double X1, double Y1, double X2, double Y2, bool Hi) const {
  // The columns walk_columns visits.
  const int n1 = nearest(X1), n2 = nearest(X2);
  if ((n1 < 0 && n2 < 0) || (n1 >= kViewColumns && n2 >= kViewColumns)) return true;
  const int c1 = std::max(n1, 0), c2 = std::min(n2, kViewColumns - 1);
  if (c1 > c2) return true;
  // No ground row of the walk lies above vmax.
  const double vmax = walked_max(Span{X1, Y1, X2, Y2});
  if (!std::isfinite(vmax)) return false;
  // It may be nearer where a foot lies below vmax. A high wall also raises the top of the
  // highest wall part: its top rows lie at or below h + He * (h - vmax).
  const double h = horizont_;
  const double t = h + He_ * (h - vmax);
  const double tmin = t - 1e-6 * (1 + std::abs(t));
  return buf.behind(c1, c2, vmax, Hi, tmin);
}

void Raster::SetWall(double X1, double Y1, double X2, double Y2, bool Hi) {
  Span s{X1, Y1, X2, Y2};
  order(s);
  // A wall behind the walls recorded in all its columns changes nothing: most walls of a busy
  // view are, and the test is cheaper than the walk.
  if (hidden(s.X1, s.Y1, s.X2, s.Y2, Hi)) return;
  // The columns walked, as hidden works them out, marked once for the walk's writes.
  const int c1 = std::max(nearest(s.X1), 0), c2 = std::min(nearest(s.X2), kViewColumns - 1);
  buf.mark(c1, c2);
  const double h = horizont_, He = He_;
  const auto& HWalls = buf.HWalls();
  if (Hi) {
    walk_columns(s, 0.5, buf, [&](int k, double v, double, bool used) {
      const auto i = static_cast<std::size_t>(k);
      // The wall's top there; a nearer high wall records it, one behind the nearest raises the
      // top where it rises above it (the top of one just recorded is t: not below it).
      const double t = h + He * (h - v);
      if (used) {
        buf.put_wall(k, v);
        buf.put_hwall(k, t);
        buf.set_high(k, true);
      } else if (t < HWalls[i] && t > -10000) {
        buf.put_hwall(k, t);
      }
    });
  } else {
    walk_columns(s, 0.5, buf, [&](int k, double v, double, bool used) {
      if (!used) return;
      buf.put_wall(k, v);
      // HWalls is the top of the highest wall part in the column: a nearer low wall must not
      // lower the top of a high wall behind it that was recorded first (the high wall would
      // otherwise vanish above the low wall or show, depending only on the order in the file).
      buf.put_hwall(k, std::min(HWalls[static_cast<std::size_t>(k)], h + 2 * (h - v)));
      buf.set_high(k, false);
    });
  }
}

void Raster::FlatLine1(double X1, double Y1, double X2, double Y2) {
  // Ground lines go only into the frame: without one they draw nothing.
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
  Span s{X1, Y1, X2, Y2};
  order(s);
  // A row in the frame is 0..199 (round_to_int), and ground_colour of such a row is the row held
  // at 124.
  walk_columns(s, 0.1, buf, [&](int k, double v, double, bool used) {
    const int y = round_to_int(v);
    if (used & (static_cast<unsigned>(y) < unsigned{kViewRows}))
      frame[y * kViewColumns + k] = static_cast<uint8_t>(std::min(y, 124));
  });
}

void Raster::FlatLine(double X1, double Y1, double X2, double Y2, uint8_t Color) {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
  Span s{X1, Y1, X2, Y2};
  order(s);
  walk_columns(s, 0.1, buf, [&](int k, double v, double, bool used) {
    const int y = round_to_int(v);
    if (used & (static_cast<unsigned>(y) < unsigned{kViewRows})) frame[y * kViewColumns + k] = Color;
  });
}

void Raster::Arca(double X1, double Y1, double X2, double Y2) {
  Span s{X1, Y1, X2, Y2};
  bool c1 = buf.C1, c2 = buf.C2;
  if (order(s)) std::swap(c1, c2);
  const int n1 = nearest(s.X1), n2 = nearest(s.X2);
  const double h = horizont_;
  uint8_t* const frame = g_.frame();
  const unsigned max_x = g_.max_x(), max_y = g_.max_y();
  walk_columns(s, 0.1, buf, [&](int k, double v, double, bool used) {
    if (!used) return;
    // The bar's pixel: round_to_int gives nearest's row wherever that lies in the frame (and a
    // row outside it elsewhere), which draws as bPutPixel would.
    const double bar = h + 2 * (h - v) - 0.6;
    const int top = round_to_int(bar);
    if (frame != nullptr && static_cast<unsigned>(k) <= max_x && static_cast<unsigned>(top) <= max_y)
      frame[static_cast<std::size_t>(top) * kViewColumns + static_cast<std::size_t>(k)] = arch_bar_colour(v);
    if ((k == n1 && c1) || (k == n2 && c2)) {
      g_.bVertLine(k, nearest(v), nearest(bar), arch_post_colour(v));
      buf.set_wall(k, v);
    }
  });
}

}  // namespace kestrun
