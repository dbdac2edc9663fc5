// The wall painters of the first-person view (see raster.h): every column of the column buffer
// painted in its wall's stripes, into a column-major scratch frame composed into the frame once.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kestrun/render/colgraph.h"
#include "kestrun/render/raster.h"
#include "kestrun/render/wall_cache.h"

namespace kestrun {

namespace {

// Stripe index of row y on a column from `from` (index 0) to `to`, in `stripes` stripes.
int stripe_index(int y, double from, double to, int stripes) {
  const double d = to - from;
  if (d == 0) return 0;
  const double i = std::trunc((y - from) / d * stripes);
  if (!(i > 0)) return 0;
  return i > stripes - 1 ? stripes - 1 : static_cast<int>(i);
}

// Where a wall painter's rows go. FrameColumn: straight into a frame column (rows 320 bytes
// apart). ScratchColumn: a contiguous column of the walls' column-major scratch, which ChWalls
// composes into the frame once the columns of its group are painted (a run of stripes is then
// one store or a few instead of a store per row). Both give the same pixels: colours() names the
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

struct ScratchColumn {
  uint8_t* p = nullptr;   // row 0 of the scratch column
  uint8_t* lo = nullptr;  // its covered rows
  uint8_t* hi = nullptr;
  const uint8_t* frame = nullptr;  // row 0 of the same column of the frame
  // Whether a fill may spill past the last row it is given: true while nothing below that row
  // has been painted in the column (rows past the covered ones are never composed).
  bool spill = true;

  // Rows first..last (inside the frame) are about to be painted. Rows between them and those
  // already covered take the frame's pixels, so that the covered rows stay one run.
  void cover(int first, int last) {
    if (*lo > *hi) {
      *lo = static_cast<uint8_t>(first);
      *hi = static_cast<uint8_t>(last);
      return;
    }
    for (int y = *hi + 1; y < first; ++y) p[y] = frame[static_cast<std::ptrdiff_t>(y) * kViewColumns];
    for (int y = last + 1; y < *lo; ++y) p[y] = frame[static_cast<std::ptrdiff_t>(y) * kViewColumns];
    *lo = static_cast<uint8_t>(std::min<int>(*lo, first));
    *hi = static_cast<uint8_t>(std::max<int>(*hi, last));
  }
  void put(int y, uint8_t c) { p[y] = c; }
#if defined(__SSE2__)
  __m128i on{}, off{};
  int reach = 0;  // the last row a 16-row store of fill may start at: the call's last row less 15
  void colours(uint8_t Color, uint8_t Color2, int last) {
    on = _mm_set1_epi8(static_cast<char>(Color));
    off = _mm_set1_epi8(static_cast<char>(Color2));
    reach = last - 15;
  }
  // Rows y..e of a column that may not spill (one that may goes through spill_runs).
  void fill(int y, int e, bool lit) {
    const __m128i v = lit ? on : off;
    for (; y <= e && y <= reach; y += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + y), v);
    for (; y <= e; ++y) p[y] = static_cast<uint8_t>(_mm_cvtsi128_si32(v));
  }
  // The runs of a column that may spill, from row y: changes j onwards (closed by kPastFoot, whose
  // boundary lies past `last`), each ending at boundary(*j) unless that reaches `last`, the first
  // in first_colour, the next in second_colour and so on by turns; rows past a run's end may be
  // set too, which the runs below paint over or the composition leaves out. Neighbouring runs
  // alternate in colour (a run ends where the colour changes), so no colour is looked up, and the
  // two colours are not kept in the column.
  template <class Boundary>
  void spill_runs(const int16_t* j, std::ptrdiff_t y, std::ptrdiff_t last, const Boundary& boundary,
                  uint8_t first_colour, uint8_t second_colour) {
    __m128i v = _mm_set1_epi8(static_cast<char>(first_colour));
    const __m128i w = _mm_set1_epi8(static_cast<char>(second_colour));
    uint8_t* const rows = p;  // a local copy: the stores cannot then be taken to change p
    // Rows as 64-bit offsets, so that none is widened again run by run.
    const auto run = [&](std::ptrdiff_t e, __m128i c) {
      do _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + y), c);  // rows y..y+15
      while ((y += 16) <= e);
      y = e + 1;
    };
    // Two runs a round, one of each colour; the run that reaches `last` (or the last stripe's)
    // ends the column in its colour.
    for (std::ptrdiff_t e;; j += 2) {
      if ((e = boundary(j[0])) >= last) break;
      run(e, v);
      if ((e = boundary(j[1])) >= last) {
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

// Rows first..last of a wall column, each in the stripe stripe_index gives it.
template <class Column, class Colour>
[[gnu::always_inline]] inline void paint_rows_by_quotient(Column& col, int first, int last, double from,
                                                          double to, int stripes, const Colour& colour) {
  for (int y = first; y <= last; ++y) col.put(y, colour(stripe_index(y, from, to, stripes)));
}

// The stripe of row y where stripes are thinner than half a row, from a product with the
// reciprocal r = stripes / (to - from), which differs from the quotient by a few units in the last
// place (some 1e-14 here). Where the product lies further than 1e-9 from a whole number it
// truncates as the quotient does; nearer, the quotient decides.
[[gnu::always_inline]] inline int thin_stripe(int y, double from, double to, int stripes, double r) {
  const double g = (y - from) * r;
  const double tol = 1e-9 * (1 + std::abs(g));
  if (!(g > -tol && g < 1e6)) return g <= -tol ? 0 : stripe_index(y, from, to, stripes);  // 0 below the foot
  const int n = static_cast<int>(g);
  const double frac = g - n;
  return (frac <= tol || frac >= 1 - tol) ? stripe_index(y, from, to, stripes) : std::min(n, stripes - 1);
}

// Rows first..last of a wall column in stripes thinner than half a row, row by row.
template <class Column, class Colour>
[[gnu::always_inline]] inline void paint_thin_stripes(Column& col, int first, int last, double from,
                                                      double to, int stripes, const Colour& colour) {
  const double r = stripes / (to - from);
  for (int y = first; y <= last; ++y) col.put(y, colour(thin_stripe(y, from, to, stripes, r)));
}

// For stripes of half a row and more: stripe_index(y) >= k (1 <= k < stripes) exactly when
// y <= boundary(k), the row where (y - from) / d * stripes crosses k lying at from + k * step.
// That point is worked out in fixed point with 32 bits of fraction (off by less than 1e-8).
// Unless it lies within 2e-6 of a whole row, every row lies clearly on one side of it and the
// rounding of the quotient (some 1e-14 here) cannot move a row across; a row that near is
// decided by the quotient itself. The boundaries fall as k rises (stripe_index is monotone).
struct StripeBoundary {
  static constexpr double kOne = 4294967296.0;  // 2^32
  static constexpr int64_t kNear = 8192;        // 2e-6 of a row
  double from, to;
  int stripes;
  int64_t from_fixed, step_fixed;

  StripeBoundary(double from_, double to_, int stripes_, double step)
      : from(from_),
        to(to_),
        stripes(stripes_),
        from_fixed(static_cast<int64_t>(from_ * kOne)),
        step_fixed(static_cast<int64_t>(step * kOne)) {}

  // (A 64-bit row: the runs index the column with it as it is.)
  [[gnu::always_inline]] int64_t operator()(int k) const {
    const int64_t yb = from_fixed + k * step_fixed;
    if (static_cast<uint64_t>((yb + kNear) & 0xFFFFFFFF) < 2 * kNear) [[unlikely]] {
      const int n = static_cast<int>((yb + (int64_t{1} << 31)) >> 32);
      return stripe_index(n, from, to, stripes) >= k ? n : n - 1;
    }
    return yb >> 32;  // the row at or above the point
  }
};

// Rows first..last of a wall column in stripes of half a row and more, a run of stripes at a
// time. Neighbouring stripes of one colour are one run: only the boundary below a run's lowest
// stripe is needed, and the run has that stripe's colour. Runs wholly above the first row are
// passed over; the run whose boundary reaches the last row (or stripe 0's) ends the column.
template <class Column>
[[gnu::always_inline]] inline void paint_stripe_runs(Column& col, int first, int last,
                                                     const StripeBoundary& boundary,
                                                     const StripeTexture& Texture, uint8_t Color,
                                                     uint8_t Color2) {
  const uint8_t* j = Texture.changes.data() + Texture.below[static_cast<std::size_t>(boundary.stripes - 1)];
  // The boundaries fall as the stripes rise, so those above the first row are a leading part of
  // the list: past the first of them it is searched by halves (a tall wall passes over many).
  if (*j != 0 && boundary(*j) < first)
    j = std::partition_point(j + 1, Texture.changes.data() + Texture.count,
                             [&](uint8_t k) { return boundary(k) < first; });
  int y = first;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Column, ScratchColumn>) {
    if (col.spill) {
      // The column's last row lies at most half a row below its foot `from`, and kPastFoot's
      // boundary at least 512 rows below it (stripes of half a row and more): no run reaches it.
      const bool lit = Texture.on[*j];
      col.spill_runs(Texture.runs.data() + (j - Texture.changes.data()), y, last, boundary,
                     lit ? Color : Color2, lit ? Color2 : Color);
      return;
    }
  }
#endif
  col.colours(Color, Color2, last);
  for (; *j != 0; ++j) {
    const int e = static_cast<int>(boundary(*j));
    if (e >= last) break;
    col.fill(y, e, Texture.on[*j]);
    y = e + 1;
  }
  col.fill(y, last, Texture.on[*j]);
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
    paint_rows_by_quotient(col, first, last, from, to, stripes, colour);
    return;
  }
  // The height of a stripe, negative (stripe 0 is at the foot); a product with the reciprocal of
  // the usual stripe counts, which the boundaries allow for.
  const double step = stripes == kTextureStripes ? d * (1.0 / kTextureStripes)
                      : stripes == 9             ? d * (1.0 / 9)
                                                 : d / stripes;
  if (step > -0.5) {
    paint_thin_stripes(col, first, last, from, to, stripes, colour);
    return;
  }
  paint_stripe_runs(col, first, last, StripeBoundary(from, to, stripes, step), Texture, Color, Color2);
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

#if defined(__SSE2__)
// Turns the 16x16 block of the scratch at row y0 (column c's rows at c * kScratchStride) round:
// four rounds of interleaving a column with the one eight further on. The last round hands each
// row r (0..15) of the block to emit(r, row) as it comes out, so that a row can go straight to
// the frame without the block being held whole.
template <class Emit>
[[gnu::always_inline]] inline void transpose_block(const uint8_t* scratch, Emit&& emit) {
  __m128i v[16];
#pragma GCC unroll 16
  for (int c = 0; c < 16; ++c)
    v[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(scratch + c * kScratchStride));  // NOLINT
#pragma GCC unroll 3
  for (int round = 0; round < 3; ++round) {
    __m128i t[16];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
      t[2 * i] = _mm_unpacklo_epi8(v[i], v[i + 8]);
      t[2 * i + 1] = _mm_unpackhi_epi8(v[i], v[i + 8]);
    }
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) v[i] = t[i];
  }
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    emit(2 * i, _mm_unpacklo_epi8(v[i], v[i + 8]));
    emit(2 * i + 1, _mm_unpackhi_epi8(v[i], v[i + 8]));
  }
}
#endif

// Copies the painted rows of the scratch into the frame's columns x0..x0 + kGroup - 1, 16 rows at
// a time: the block is turned from column-major to row-major and each row merged under the mask
// of its covered columns.
void compose(const WallScratch& s, uint8_t* frame, int x0) {
#if defined(__SSE2__)
  static_assert(kGroup == 16);
  // The rows any of the 16 columns covers, and those all of them cover (lo is 255 and hi 0 in a
  // column without any).
  const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i*>(s.lo.data()));  // NOLINT
  const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i*>(s.hi.data()));  // NOLINT
  // The least and the greatest of the 16 bytes, each folded over halves four times.
  const auto fold = [](__m128i v, auto pick) {
    v = pick(v, _mm_srli_si128(v, 8));
    v = pick(v, _mm_srli_si128(v, 4));
    v = pick(v, _mm_srli_si128(v, 2));
    v = pick(v, _mm_srli_si128(v, 1));
    return _mm_cvtsi128_si32(v) & 0xFF;
  };
  const auto least = [](__m128i a, __m128i b) { return _mm_min_epu8(a, b); };
  const auto greatest = [](__m128i a, __m128i b) { return _mm_max_epu8(a, b); };
  const int glo = fold(lo, least), ghi = fold(hi, greatest);
  if (glo > ghi) return;
  const int flo = fold(lo, greatest), fhi = fold(hi, least);
  uint8_t* const left = frame + x0;
  for (int y0 = glo & ~15; y0 <= ghi; y0 += 16) {
    const uint8_t* const block = s.cols.data() + y0;
    uint8_t* const rows = left + static_cast<std::ptrdiff_t>(y0) * kViewColumns;
    if (flo <= y0 && y0 + 15 <= fhi) {
      // Every column covers every row of the block: each row is stored whole as it comes out.
      transpose_block(block, [&](int r, __m128i row) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + r * kViewColumns), row);  // NOLINT
      });
      continue;
    }
    // Rows every column covers are stored whole; the others merged under the mask of the
    // columns that cover them (lo <= y <= hi: both saturated differences zero); rows outside
    // glo..ghi are left alone.
    const int y_begin = std::max(y0, glo) - y0, y_end = std::min(ghi, y0 + 15) - y0;
    const int full_begin = flo - y0, full_end = fhi - y0;
    const __m128i y0v = _mm_set1_epi8(static_cast<char>(y0));  // rows stay below 256
    transpose_block(block, [&](int r, __m128i row) {
      if (r < y_begin || r > y_end) return;
      auto* const at = reinterpret_cast<__m128i*>(rows + r * kViewColumns);  // NOLINT
      if (r >= full_begin && r <= full_end) {
        _mm_storeu_si128(at, row);
        return;
      }
      const __m128i yv = _mm_add_epi8(y0v, _mm_set1_epi8(static_cast<char>(r)));
      const __m128i out = _mm_or_si128(_mm_subs_epu8(lo, yv), _mm_subs_epu8(yv, hi));
      const __m128i in = _mm_cmpeq_epi8(out, _mm_setzero_si128());
      _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(in, row), _mm_andnot_si128(in, _mm_loadu_si128(at))));
    });
  }
#else
  for (int c = 0; c < kGroup; ++c)
    for (int y = s.lo[c]; y <= s.hi[c]; ++y)
      frame[y * kViewColumns + x0 + c] = s.cols[c * kScratchStride + y];
#endif
}

}  // namespace

void Raster::ChWalls() {
  const auto cache = std::make_unique<WallCache>();
  ChWalls(*cache);
}

void Raster::ChWalls(WallCache& cache) {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
  WallScratch& s = cache.scratch;
  // The texture's change lists, made again only when the texture changes (seldom: a race keeps one).
  if (!cache.texture || cache.texture->on != Texture_) cache.texture.emplace(Texture_);
  const StripeTexture& texture = *cache.texture;
  const double h = horizont_;
  const double he = He_;  // read once: the scratch's stores could otherwise be taken to change it
  const auto& Walls = buf.Walls();
  const auto& HWalls = buf.HWalls();
  const auto& H = buf.H();
  ScratchColumn col;  // one column after the other
  for (int x0 = 0; x0 < kViewColumns; x0 += kGroup) {
    s.lo.fill(255);
    s.hi.fill(0);
    for (int c = 0; c < kGroup; ++c) {
      const int x = x0 + c;
      col.p = s.cols.data() + c * kScratchStride;
      col.lo = &s.lo[static_cast<std::size_t>(c)];
      col.hi = &s.hi[static_cast<std::size_t>(c)];
      col.frame = frame + x;
      col.spill = true;
      if (Walls[x] > h) {
        const double f = Walls[x];
        const double top = (H[x] ? h + he * (h - f) : h + 2 * (h - f)) - 0.6;
        paint_wall_column(col, f, top, H[x] ? kTextureStripes : 9, texture, wall_colour(f),
                          wall_stripe_colour(f));
      }
      // With a height factor of 0 high walls are flat and nothing rises above a low wall; the
      // division below would have no meaning.
      if (HWalls[x] < h && !H[x] && he != 0) {
        // Where no high wall rises above the low one, the top row lies below the lowest row the
        // part may reach and nothing is painted (its foot f2 lies below the horizon, far below
        // the top, so not even the one pixel of a flat part): the colours and the division are
        // not needed.
        const int limit = upper_limit(x);
        if (nearest(HWalls[x] - 0.6) > limit) continue;
        col.spill = false;  // the wall below is painted
        const double f2 = h + (h - HWalls[x]) / he;
        paint_upper_column(col, HWalls[x] - 0.6, f2, limit, texture, wall_colour(f2), wall_stripe_colour(f2));
      }
    }
    compose(s, frame, x0);
  }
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
