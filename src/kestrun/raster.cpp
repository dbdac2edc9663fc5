// The span and line rasterisers of the first-person view (see raster.h).
#include "kestrun/raster.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  const auto& Walls = buf.Walls();
  const auto visit = [&](int k, double v, double sv) {
    fn(k, v, sv, v > Walls[static_cast<std::size_t>(k)] && v < kFarRow);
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

// nearest(v) for v well inside the range of int.
inline int round_in_range(double v) {
  constexpr double kRound = 6755399441055744.0;
  return static_cast<int>((v + kRound) - kRound);
}

// The frame row or column nearest to v when it lies in 0..n - 1, else -1: v in [-0.5, n - 0.5)
// rounds (ties to even, as nearest) into the frame.
inline int on_screen(double v, int n) {
  if (!(v >= -0.5 && v < n - 0.5)) return -1;
  return round_in_range(v);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// True when lo <= a[k] <= hi for every k < n (false where one is not a number), eight at a time.
bool all_between(const double* a, int n, double lo, double hi) {
  int k = 0;
#if defined(__SSE2__)
  const __m128d l = _mm_set1_pd(lo), u = _mm_set1_pd(hi);
  const auto in = [&](int i) {
    const __m128d v = _mm_loadu_pd(a + i);
    return _mm_and_pd(_mm_cmple_pd(l, v), _mm_cmple_pd(v, u));
  };
  for (; k + 8 <= n; k += 8)
    if (_mm_movemask_pd(_mm_and_pd(_mm_and_pd(in(k), in(k + 2)), _mm_and_pd(in(k + 4), in(k + 6)))) != 3)
      return false;
#endif
  for (; k < n; ++k)
    if (!(lo <= a[k] && a[k] <= hi)) return false;
  return true;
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
  walls_.fill(horizont);
  hwalls_.fill(horizont);
  high_.fill(false);
  wall_min_.fill(horizont);
  top_max_.fill(horizont);
  stale_ = 0;
}

void ColumnBuffer::refresh(int b0, int b1) const {
  static_assert(kBlocks * kBlock == kViewColumns && kBlocks <= 64);
  const uint64_t range = ((uint64_t{1} << (b1 - b0)) - 1) << b0;  // b1 - b0 < 64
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
  // The columns before the first whole block and after the last one are read one by one, the
  // whole blocks through their least foot.
  const int b0 = (c1 + kBlock - 1) / kBlock, b1 = (c2 + 1) / kBlock;
  if (b0 >= b1) return all_between(walls_.data() + c1, c2 - c1 + 1, lo, kInfinity);
  if (!all_between(walls_.data() + c1, b0 * kBlock - c1, lo, kInfinity)) return false;
  refresh(b0, b1);
  if (!all_between(wall_min_.data() + b0, b1 - b0, lo, kInfinity)) return false;
  return all_between(walls_.data() + b1 * kBlock, c2 + 1 - b1 * kBlock, lo, kInfinity);
}

bool ColumnBuffer::tops_at_most(int c1, int c2, double hi) const {
  const int b0 = (c1 + kBlock - 1) / kBlock, b1 = (c2 + 1) / kBlock;
  if (b0 >= b1) return all_between(hwalls_.data() + c1, c2 - c1 + 1, -kInfinity, hi);
  if (!all_between(hwalls_.data() + c1, b0 * kBlock - c1, -kInfinity, hi)) return false;
  refresh(b0, b1);
  if (!all_between(top_max_.data() + b0, b1 - b0, -kInfinity, hi)) return false;
  return all_between(hwalls_.data() + b1 * kBlock, c2 + 1 - b1 * kBlock, -kInfinity, hi);
}

uint8_t ground_colour(double v) {
  const int n = nearest(v);
  return n < 124 ? to_index(n) : 124;
}

uint8_t wall_colour(double v) {
  if (!(v < 124.9)) return 199;
  // 3 * (v - 100) truncated toward zero and held at -1000 and above: below 74.7 here, and a
  // conversion to int truncates as trunc does wherever it is above -1000.
  const double x = 3 * (v - 100);
  return to_index(125 + (x > -1000 ? static_cast<int>(x) : -1000));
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
  const double h = horizont_;
  walk_columns(s, 0.5, buf, [&](int k, double v, double, bool used) {
    if (used) {
      buf.set_wall(k, v);
      // HWalls is the top of the highest wall part in the column: a nearer low wall must not
      // lower the top of a high wall behind it that was recorded first (the high wall would
      // otherwise vanish above the low wall or show, depending only on the order in the file).
      buf.set_hwall(k, Hi ? h + He_ * (h - v) : std::min(buf.HWalls()[static_cast<std::size_t>(k)], h + 2 * (h - v)));
      buf.set_high(k, Hi);
    }
    if (Hi) {
      const double t = h + He_ * (h - v);
      if (t < buf.HWalls()[static_cast<std::size_t>(k)] && t > -10000) buf.set_hwall(k, t);
    }
  });
}

namespace {

// The wall texture and where its colour changes: changes[] lists, from the top stripe down, each
// stripe j whose colour differs from stripe j - 1's, closed by 0; changes[below[k]] is the first
// of them at or below stripe k.
struct StripeTexture {
  std::array<bool, kTextureStripes> on;
  std::array<uint8_t, kTextureStripes + 1> changes{};
  std::array<uint8_t, kTextureStripes> below{};
  std::size_t count = 0;  // the changes before the closing 0
  explicit StripeTexture(const std::array<bool, kTextureStripes>& Texture) : on(Texture) {
    std::size_t n = 0;
    for (std::size_t k = on.size() - 1; k >= 1; --k)
      if (on[k] != on[k - 1]) changes[n++] = static_cast<uint8_t>(k);
    changes[n] = 0;
    count = n;
    for (std::size_t k = 0, i = n; k < on.size(); ++k) {
      while (i > 0 && changes[i - 1] <= k) --i;
      below[k] = static_cast<uint8_t>(i);
    }
  }
};

// Where a wall painter's rows go. FrameColumn: straight into a frame column (rows 320 bytes
// apart). ScratchColumn: a contiguous column of the walls' column-major scratch frame, which
// ChWalls composes into the frame once all columns are painted (a run of stripes is then one
// store or a few instead of a store per row). Both give the same pixels: colours() names the
// colours of the stripes that are on and off, fill(y, e, lit) sets rows y..e to one of them; the
// scratch's may set rows past e ahead of time, which the stripes below paint over or the
// composition leaves out.
struct FrameColumn {
  uint8_t* p;  // row 0 of the column
  uint8_t on = 0, off = 0;
  void cover(int, int) {}
  void put(int y, uint8_t c) { p[static_cast<std::ptrdiff_t>(y) * kViewColumns] = c; }
  void colours(uint8_t Color, uint8_t Color2, int) {
    on = Color;
    off = Color2;
  }
  void fill(int y, int e, bool lit) {
    const uint8_t c = lit ? on : off;
    for (uint8_t* q = p + static_cast<std::ptrdiff_t>(y) * kViewColumns; y <= e; ++y, q += kViewColumns)
      *q = c;
  }
};

// The walls' scratch frame: column x's row y at x * kScratchStride + y, with room for a 16-row
// store from the last row; lo[x]..hi[x] the rows of column x that hold painted (or copied)
// pixels, lo 255 and hi 0 where there are none.
constexpr int kScratchStride = 224;
struct WallScratch {
  alignas(16) std::array<uint8_t, kViewColumns * kScratchStride> cols{};
  alignas(16) std::array<uint8_t, kViewColumns> lo{}, hi{};
};

// One scratch frame for each thread that paints walls (made on its first frame).
WallScratch& wall_scratch() {
  static thread_local std::unique_ptr<WallScratch> s;
  if (!s) s = std::make_unique<WallScratch>();
  return *s;
}

struct ScratchColumn {
  uint8_t* p;   // row 0 of the scratch column
  uint8_t& lo;  // its covered rows
  uint8_t& hi;
  const uint8_t* frame;  // row 0 of the same column of the frame
  // Whether a fill may spill past the last row it is given: true while nothing below that row
  // has been painted in the column (rows past the covered ones are never composed).
  bool spill = true;

  // Rows first..last (inside the frame) are about to be painted. Rows between them and those
  // already covered take the frame's pixels, so that the covered rows stay one run.
  void cover(int first, int last) {
    if (lo > hi) {
      lo = static_cast<uint8_t>(first);
      hi = static_cast<uint8_t>(last);
      return;
    }
    for (int y = hi + 1; y < first; ++y) p[y] = frame[static_cast<std::ptrdiff_t>(y) * kViewColumns];
    for (int y = last + 1; y < lo; ++y) p[y] = frame[static_cast<std::ptrdiff_t>(y) * kViewColumns];
    lo = static_cast<uint8_t>(std::min<int>(lo, first));
    hi = static_cast<uint8_t>(std::max<int>(hi, last));
  }
  void put(int y, uint8_t c) { p[y] = c; }
#if defined(__SSE2__)
  __m128i on{}, off{};
  int reach = 0;  // the last row a 16-row store may start at (the call's last row less 15, or
                  // the scratch column's while it may spill)
  void colours(uint8_t Color, uint8_t Color2, int last) {
    on = _mm_set1_epi8(static_cast<char>(Color));
    off = _mm_set1_epi8(static_cast<char>(Color2));
    reach = spill ? kScratchStride - 16 : last - 15;
  }
  // Rows y..e; with spill also rows past e (even with no row to fill), which the stripes below
  // paint over or the composition leaves out.
  void fill(int y, int e, bool lit) {
    const __m128i v = lit ? on : off;
    if (spill) {
      do _mm_storeu_si128(reinterpret_cast<__m128i*>(p + y), v);  // rows y..y+15
      while ((y += 16) <= e);
      return;
    }
    for (; y <= e && y <= reach; y += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + y), v);
    for (; y <= e; ++y) p[y] = static_cast<uint8_t>(_mm_cvtsi128_si32(v));
  }
  // The runs of a column that may spill, from row y: changes j onwards (closed by 0), each ending
  // at boundary(*j) unless that reaches `last`, the first of colour `lit`. Neighbouring runs
  // alternate in colour (a run ends where the colour changes), so no colour is looked up.
  template <class Boundary>
  void spill_runs(const uint8_t* j, int y, int last, const Boundary& boundary, bool lit) {
    __m128i v = lit ? on : off;
    const __m128i w = lit ? off : on;
    const auto run = [&](int e, __m128i c) {
      do _mm_storeu_si128(reinterpret_cast<__m128i*>(p + y), c);  // rows y..y+15
      while ((y += 16) <= e);
      y = e + 1;
    };
    // Two runs a round, one of each colour; the run that reaches `last` (or the last stripe's)
    // ends the column in its colour.
    for (int e;; j += 2) {
      if (j[0] == 0 || (e = boundary(j[0])) >= last) break;
      run(e, v);
      if (j[1] == 0 || (e = boundary(j[1])) >= last) {
        v = w;
        break;
      }
      run(e, w);
    }
    run(last, v);
  }
#else
  uint8_t on = 0, off = 0;
  void colours(uint8_t Color, uint8_t Color2, int) {
    on = Color;
    off = Color2;
  }
  void fill(int y, int e, bool lit) {
    for (; y <= e; ++y) p[y] = lit ? on : off;
  }
#endif
};

// One pixel of a wall column, clipped to the frame.
template <class Column>
void put_pixel(Column& col, int y, uint8_t c) {
  if (y < 0 || y >= kViewRows) return;
  col.cover(y, y);
  col.put(y, c);
}

// Rows first..last (clipped to the frame) of a wall column in the stripes of a wall whose
// stripe 0 starts at row `from` and whose last one ends at row `to`.
template <class Column>
void paint_stripes(Column& col, int first, int last, double from, double to, int stripes,
                   const StripeTexture& Texture, uint8_t Color, uint8_t Color2) {
  // Rows outside the frame would draw nothing: walk only the visible ones.
  first = std::max(first, 0);
  last = std::min(last, kViewRows - 1);
  if (first > last) return;
  col.cover(first, last);
  const auto colour = [&](int k) { return Texture.on[static_cast<std::size_t>(k)] ? Color : Color2; };
  const double d = to - from;
  // A wall standing upright (stripe 0 at the foot, below the top) of a sane size goes the quick
  // ways below; anything else row by row with the quotient itself.
  if (!(d < -1) || !(d > -1e6) || !(std::abs(from) < 1e6) || last - first < 2) {
    for (int y = first; y <= last; ++y) col.put(y, colour(stripe_index(y, from, to, stripes)));
    return;
  }
  // The height of a stripe, negative (stripe 0 is at the foot); a product with the reciprocal of
  // the usual stripe counts, which the boundaries below allow for.
  const double step = stripes == kTextureStripes ? d * (1.0 / kTextureStripes)
                      : stripes == 9             ? d * (1.0 / 9)
                                                 : d / stripes;
  if (step > -0.5) {
    // Stripes thinner than half a row: each row's stripe from a product with the reciprocal,
    // which differs from the quotient by a few units in the last place (some 1e-14 here). Where
    // the product lies further than 1e-9 from a whole number it truncates as the quotient does;
    // nearer, the quotient decides.
    const double r = stripes / d;
    for (int y = first; y <= last; ++y) {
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
      col.put(y, colour(k));
    }
    return;
  }
  // Stripes of half a row and more: stripe_index(y) >= k (1 <= k < stripes) exactly when
  // y <= boundary(k), the row where (y - from) / d * stripes crosses k lying at from + k * step.
  // That point is worked out in fixed point with 32 bits of fraction (off by less than 1e-8).
  // Unless it lies within 2e-6 of a whole row, every row lies clearly on one side of it and the
  // rounding of the quotient (some 1e-14 here) cannot move a row across; a row that near is
  // decided by the quotient itself. The boundaries fall as k rises (stripe_index is monotone).
  constexpr double kOne = 4294967296.0;  // 2^32
  constexpr int64_t kNear = 8192;        // 2e-6 of a row
  const auto from_fixed = static_cast<int64_t>(from * kOne);
  const auto step_fixed = static_cast<int64_t>(step * kOne);
  const auto boundary = [&](int k) {
    const int64_t yb = from_fixed + k * step_fixed;
    if (static_cast<uint64_t>((yb + kNear) & 0xFFFFFFFF) < 2 * kNear) [[unlikely]] {
      const int n = static_cast<int>((yb + (int64_t{1} << 31)) >> 32);
      return stripe_index(n, from, to, stripes) >= k ? n : n - 1;
    }
    return static_cast<int>(yb >> 32);  // the row at or above the point
  };
  // Neighbouring stripes of one colour are one run: only the boundary below a run's lowest
  // stripe is needed, and the run has that stripe's colour. Runs wholly above the first row are
  // passed over; the run whose boundary reaches the last row (or stripe 0's) ends the column.
  const uint8_t* j = Texture.changes.data() + Texture.below[static_cast<std::size_t>(stripes - 1)];
  // The boundaries fall as the stripes rise, so those above the first row are a leading part of
  // the list: past the first of them it is searched by halves (a tall wall passes over many).
  if (*j != 0 && boundary(*j) < first)
    j = std::partition_point(j + 1, Texture.changes.data() + Texture.count,
                             [&](uint8_t k) { return boundary(k) < first; });
  col.colours(Color, Color2, last);
  int y = first;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Column, ScratchColumn>) {
    if (col.spill) {
      col.spill_runs(j, y, last, boundary, Texture.on[*j]);
      return;
    }
  }
#endif
  for (; *j != 0; ++j) {
    const int e = boundary(*j);
    if (e >= last) break;
    col.fill(y, e, Texture.on[*j]);
    y = e + 1;
  }
  col.fill(y, last, Texture.on[*j]);
}

// A wall column from its foot up to its top (bVertLine1, bVertLine2).
template <class Column>
void paint_wall_column(Column& col, double foot, double top, int stripes, const StripeTexture& Texture,
                       uint8_t Color, uint8_t Color2) {
  if (foot - top < 0.1) put_pixel(col, nearest(foot), Color);
  paint_stripes(col, nearest(top), nearest(foot), foot, top, stripes, Texture, Color, Color2);
}

// The part of a high wall above the low wall in front of it, from its top down to `limit`
// (bVertLine3).
template <class Column>
void paint_upper_column(Column& col, double Y1, double Y2, int limit, const StripeTexture& Texture,
                        uint8_t Color, uint8_t Color2) {
  if (Y2 - Y1 < 0.1) put_pixel(col, nearest(Y1), Color);
  paint_stripes(col, nearest(Y1), std::min(nearest(Y2), limit), Y2, Y1, kTextureStripes, Texture, Color,
                Color2);
}

// Copies the painted rows of the scratch frame into the frame, 16 columns by 16 rows at a time:
// the block is turned from column-major to row-major and each row merged under the mask of its
// covered columns.
void compose(const WallScratch& s, uint8_t* frame) {
#if defined(__SSE2__)
  for (int x0 = 0; x0 < kViewColumns; x0 += 16) {
    // The rows any of the 16 columns covers, and those all of them cover (lo is 255 and hi 0 in
    // a column without any).
    int glo = 255, ghi = 0, flo = 0, fhi = 255;
    for (std::size_t i = static_cast<std::size_t>(x0); i < static_cast<std::size_t>(x0) + 16; ++i) {
      glo = std::min<int>(glo, s.lo[i]);
      ghi = std::max<int>(ghi, s.hi[i]);
      flo = std::max<int>(flo, s.lo[i]);
      fhi = std::min<int>(fhi, s.hi[i]);
    }
    if (glo > ghi) continue;
    const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i*>(s.lo.data() + x0));  // NOLINT
    const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i*>(s.hi.data() + x0));  // NOLINT
    for (int y0 = glo & ~15; y0 <= ghi; y0 += 16) {
      __m128i v[16];
#pragma GCC unroll 16
      for (int c = 0; c < 16; ++c)
        v[c] = _mm_load_si128(
            reinterpret_cast<const __m128i*>(s.cols.data() + (x0 + c) * kScratchStride + y0));  // NOLINT
        // Four rounds of interleaving a column with the one eight further on transpose the block.
#pragma GCC unroll 4
      for (int round = 0; round < 4; ++round) {
        __m128i t[16];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
          t[2 * i] = _mm_unpacklo_epi8(v[i], v[i + 8]);
          t[2 * i + 1] = _mm_unpackhi_epi8(v[i], v[i + 8]);
        }
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) v[i] = t[i];
      }
      const int y_end = std::min(ghi, y0 + 15);
      for (int y = std::max(y0, glo); y <= y_end; ++y) {
        auto* row = reinterpret_cast<__m128i*>(frame + y * kViewColumns + x0);  // NOLINT
        if (y >= flo && y <= fhi) {
          _mm_storeu_si128(row, v[y - y0]);
          continue;
        }
        const __m128i yv = _mm_set1_epi8(static_cast<char>(y));
        const __m128i in =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(lo, yv), yv), _mm_cmpeq_epi8(_mm_min_epu8(hi, yv), yv));
        const __m128i old = _mm_loadu_si128(row);
        _mm_storeu_si128(row, _mm_or_si128(_mm_and_si128(in, v[y - y0]), _mm_andnot_si128(in, old)));
      }
    }
  }
#else
  for (int x = 0; x < kViewColumns; ++x)
    for (int y = s.lo[x]; y <= s.hi[x]; ++y) frame[y * kViewColumns + x] = s.cols[x * kScratchStride + y];
#endif
}

}  // namespace

void Raster::ChWalls() {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
  WallScratch& s = wall_scratch();
  s.lo.fill(255);
  s.hi.fill(0);
  const StripeTexture texture(Texture_);
  const double h = horizont_;
  const auto& Walls = buf.Walls();
  const auto& HWalls = buf.HWalls();
  const auto& H = buf.H();
  for (int x = 0; x < kViewColumns; ++x) {
    ScratchColumn col{s.cols.data() + x * kScratchStride, s.lo[static_cast<std::size_t>(x)],
                      s.hi[static_cast<std::size_t>(x)], frame + x};
    if (Walls[x] > h) {
      const double f = Walls[x];
      const double top = (H[x] ? h + He_ * (h - f) : h + 2 * (h - f)) - 0.6;
      paint_wall_column(col, f, top, H[x] ? kTextureStripes : 9, texture, wall_colour(f),
                        wall_stripe_colour(f));
    }
    // With a height factor of 0 high walls are flat and nothing rises above a low wall; the
    // division below would have no meaning.
    if (HWalls[x] < h && !H[x] && He_ != 0) {
      // Where no high wall rises above the low one, the top row lies below the lowest row the
      // part may reach and nothing is painted (its foot f2 lies below the horizon, far below the
      // top, so not even the one pixel of a flat part): the colours and the division are not
      // needed.
      const int limit = upper_limit(x);
      if (nearest(HWalls[x] - 0.6) > limit) continue;
      col.spill = false;  // the wall below is painted
      const double f2 = h + (h - HWalls[x]) / He_;
      paint_upper_column(col, HWalls[x] - 0.6, f2, limit, texture, wall_colour(f2), wall_stripe_colour(f2));
    }
  }
  compose(s, frame);
}

void Raster::FlatLine1(double X1, double Y1, double X2, double Y2) {
  // Ground lines go only into the frame: without one they draw nothing.
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
  Span s{X1, Y1, X2, Y2};
  order(s);
  walk_columns(s, 0.1, buf, [&](int k, double v, double, bool used) {
    const int y = used ? on_screen(v, kViewRows) : -1;
    if (y >= 0) frame[y * kViewColumns + k] = ground_colour(v);
  });
}

void Raster::FlatLine(double X1, double Y1, double X2, double Y2, uint8_t Color) {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
  Span s{X1, Y1, X2, Y2};
  order(s);
  walk_columns(s, 0.1, buf, [&](int k, double v, double, bool used) {
    const int y = used ? on_screen(v, kViewRows) : -1;
    if (y >= 0) frame[y * kViewColumns + k] = Color;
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
      buf.set_wall(k, v);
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
  // Model pixels go only into the frame: without one the line draws nothing.
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
  Span s{X1, Y1, X2, Y2, Y3, Y4};
  order(s);
  // Every walked ground row lies between the ends' (as in hidden): no pixel of the line is of a
  // higher colour than `top`, and where the frame already holds that, bbPutPixel would not draw.
  const double vhi = std::max(s.Y1, s.Y2) + 1e-6 * (1 + std::abs(s.Y1) + std::abs(s.Y2));
  const int top = std::isfinite(vhi) ? model_colour(nearest(vhi)) : 256;
  // Whether a model pixel lands follows no pattern: each column is worked out whole and its
  // pixel written back unchanged where it does not land, without a branch to mispredict.
  walk_columns(s, 0.1, buf, [&](int k, double v, double row, bool used) {
    const bool in = row >= -0.5 && row < kViewRows - 0.5;
    const int i = (in ? round_in_range(row) : 0) * kViewColumns + k;
    const uint8_t old = frame[i];
    const uint8_t m = model_colour(nearest(used ? v : 0.0));  // v is then a ground row below 10000
    frame[i] = used && in && old < top && old < m ? m : old;
  });
}

void Raster::GreatLineVer(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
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
  // The rows' ground rows lie between Y1 and Y2, widened by half a row's step at each end (the
  // end rows are rounded) and by far more than the roundings of the quotient: no pixel of the
  // line is of a higher colour than `top`, and where the frame already holds that, the row's
  // division can be passed over.
  const double vhi =
      walks ? std::max(Y1, Y2) + 0.5 * std::abs(slope / den) +
                  1e-6 * (1 + std::abs(Y1) + std::abs(Y2)) * (1 + std::abs(Y3) + std::abs(Y4)) / std::abs(den)
            : (X1 > X2 ? Y1 : Y2);
  const int top = std::isfinite(vhi) ? model_colour(nearest(vhi)) : 256;
  const auto& Walls = buf.Walls();
  // As in GreatLineHor, a row's pixel is worked out whole and written back unchanged where it
  // does not land.
  const auto pixel = [&](int k, double u, auto depth) {
    const int col = on_screen(u, kViewColumns);
    if (col < 0) return;
    const int i = k * kViewColumns + col;
    const uint8_t old = frame[i];
    const double v = depth(k);
    const bool used = v > Walls[static_cast<std::size_t>(col)] && v < kFarRow;
    const uint8_t m = model_colour(nearest(used ? v : 0.0));
    frame[i] = used && old < top && old < m ? m : old;
  };
  if (!walks) {
    const double u = X1 > X2 ? X1 : X2, v = X1 > X2 ? Y1 : Y2;
    for (int k = r1; k <= r2; ++k) pixel(k, u, [v](int) { return v; });
    return;
  }
  const auto depth = [&](int k) { return (num + k * slope) / den; };
  // An end row in the frame takes the end's own column; the running column moves only in the
  // rows between (n3 can only be the first row walked, n4 only the last).
  int k = r1;
  if (k == n3) pixel(k++, X1, depth);
  const int last = r2 == n4 ? r2 - 1 : r2;
  for (; k <= last; ++k) {
    run += step;
    pixel(k, run, depth);
  }
  if (k == n4 && k <= r2) pixel(k, X2, depth);
}

int Raster::upper_limit(int X) const {
  const double wall = (X >= 0 && X < kViewColumns) ? buf.Walls()[static_cast<std::size_t>(X)] : horizont_;
  return nearest(horizont_ + 2 * (horizont_ - wall) - 1.6);
}

void Raster::bVertLine1(int X, double Y1, double Y2, uint8_t Color, uint8_t Color2) {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr || X < 0 || X >= kViewColumns) return;
  FrameColumn col{frame + X};
  paint_wall_column(col, Y1, Y2, kTextureStripes, StripeTexture(Texture_), Color, Color2);
}

void Raster::bVertLine2(int X, double Y1, double Y2, uint8_t Color, uint8_t Color2) {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr || X < 0 || X >= kViewColumns) return;
  FrameColumn col{frame + X};
  paint_wall_column(col, Y1, Y2, 9, StripeTexture(Texture_), Color, Color2);
}

void Raster::bVertLine3(int X, double Y1, double Y2, uint8_t Color, uint8_t Color2) {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr || X < 0 || X >= kViewColumns) return;
  FrameColumn col{frame + X};
  paint_upper_column(col, Y1, Y2, upper_limit(X), StripeTexture(Texture_), Color, Color2);
}

}  // namespace kestrun
