// The span and line rasterisers of the first-person view (see raster.h); the wall painters are
// in wall_painter.cpp, the model lines in model_lines.cpp.
#include "kestrun/raster.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kestrun/colgraph.h"
#include "kestrun/raster_walk.h"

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
    return _mm_movemask_pd(_mm_and_pd(_mm_and_pd(two(a, w), two(a + 2, w)), _mm_and_pd(two(a + 4, w), two(a + 6, w)))) == 3;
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

}  // namespace

void ColumnBuffer::clear(double horizont) {
  walls_.fill(horizont);
  hwalls_.fill(horizont);
  high_.fill(false);
  stale_ = ~uint64_t{0};  // the summaries are worked out when first read
}

void ColumnBuffer::refresh_blocks(uint64_t range) const {
  static_assert(kBlocks * kBlock == kViewColumns && kBlocks <= 64);
  for (uint64_t bits = stale_ & range; bits != 0; bits &= bits - 1) {
    const std::size_t first = static_cast<std::size_t>(std::countr_zero(bits)) * kBlock;
    double foot[kBlock], top[kBlock];
    for (std::size_t i = 0; i < kBlock; ++i) {
      const double w = walls_[first + i], t = hwalls_[first + i];
      foot[i] = w == w ? w : -kInfinity;
      top[i] = t == t ? t : kInfinity;
    }
    double lo = kInfinity, hi = -kInfinity;
    for (std::size_t i = 0; i < kBlock; ++i) {
      wall_pre_[first + i] = lo = std::min(lo, foot[i]);
      top_pre_[first + i] = hi = std::max(hi, top[i]);
    }
    wall_min_[first / kBlock] = lo;
    top_max_[first / kBlock] = hi;
    lo = kInfinity, hi = -kInfinity;
    for (std::size_t i = kBlock; i-- > 0;) {
      wall_suf_[first + i] = lo = std::min(lo, foot[i]);
      top_suf_[first + i] = hi = std::max(hi, top[i]);
    }
  }
  stale_ &= ~range;
}

// Whether every column c1..c2 of `cols` passes the finite-or-not bound `t`. A range within one
// block reads its columns; across blocks, the ends of the first and last block through the
// partial summaries `pre` and `suf` and the blocks between through `whole`. A summary counts a
// column that is not a number as the infinity that passes no bound but an infinite one, so an
// infinite bound reads the columns.
// (`refresh(b1, b2)` brings blocks b1..b2 up to date first.)
template <class Test, class Refresh>
bool range_passes(const double* cols, const double* pre, const double* suf, const double* whole, int c1, int c2,
                  Test t, Refresh&& refresh) {
  constexpr unsigned kBlock = ColumnBuffer::kBlock;
  const int b1 = static_cast<int>(static_cast<unsigned>(c1) / kBlock), b2 = static_cast<int>(static_cast<unsigned>(c2) / kBlock);
  if (b1 == b2 || !(std::abs(t.b) < kInfinity)) return t.all(cols + c1, c2 - c1 + 1);
  refresh(b1, b2);
  if (!(t.passes(suf[c1]) & t.passes(pre[c2]))) return false;
  return b2 - b1 == 1 || t.all(whole + b1 + 1, b2 - b1 - 1);
}

bool ColumnBuffer::walls_at_least(int c1, int c2, double lo) const {
  return range_passes(walls_.data(), wall_pre_.data(), wall_suf_.data(), wall_min_.data(), c1, c2, AtLeast{lo},
                      [&](int b1, int b2) { refresh(b1, b2 + 1); });
}

bool ColumnBuffer::tops_at_most(int c1, int c2, double hi) const {
  return range_passes(hwalls_.data(), top_pre_.data(), top_suf_.data(), top_max_.data(), c1, c2, AtMost{hi},
                      [&](int b1, int b2) { refresh(b1, b2 + 1); });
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
    : g_(graph), horizont_(horizont), He_(He), Texture_(Texture) {
  buf.clear(horizont);
}

bool Raster::hidden(double X1, double Y1, double X2, double Y2, bool Hi) const {
  // The columns walk_columns visits.
  const int n1 = nearest(X1), n2 = nearest(X2);
  if ((n1 < 0 && n2 < 0) || (n1 >= kViewColumns && n2 >= kViewColumns)) return true;
  const int c1 = std::max(n1, 0), c2 = std::min(n2, kViewColumns - 1);
  if (c1 > c2) return true;
  // No ground row of the walk lies above vmax.
  const double vmax = walked_max(Span{X1, Y1, X2, Y2});
  if (!std::isfinite(vmax)) return false;
  if (!buf.walls_at_least(c1, c2, vmax)) return false;  // it may be nearer
  if (!Hi) return true;
  // A high wall also raises the top of the highest wall part: its top rows lie at or below
  // h + He * (h - vmax).
  const double h = horizont_;
  const double t = h + He_ * (h - vmax);
  const double tmin = t - 1e-6 * (1 + std::abs(t));
  return buf.tops_at_most(c1, c2, tmin);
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
  walk_columns(s, 0.5, buf, [&](int k, double v, double, bool used) {
    const auto i = static_cast<std::size_t>(k);
    if (used) {
      buf.put_wall(k, v);
      // HWalls is the top of the highest wall part in the column: a nearer low wall must not
      // lower the top of a high wall behind it that was recorded first (the high wall would
      // otherwise vanish above the low wall or show, depending only on the order in the file).
      buf.put_hwall(k, Hi ? h + He * (h - v) : std::min(HWalls[i], h + 2 * (h - v)));
      buf.set_high(k, Hi);
    }
    if (Hi) {
      const double t = h + He * (h - v);
      if (t < HWalls[i] && t > -10000) buf.put_hwall(k, t);
    }
  });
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
