// The model lines of the first-person view (see raster.h and model_lines.h): a model pixel is
// written only over a lower palette index, so the order in which lines and pixels are drawn never
// matters.
#include "kestrun/render/model_lines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "kestrun/render/raster.h"
#include "kestrun/render/raster_walk.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrun {

using namespace raster_walk;

void Raster::GreatLine(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  if (std::abs(X1 - X2) >= std::abs(Y3 - Y4))
    GreatLineHor(X1, Y3, Y1, X2, Y4, Y2);
  else
    GreatLineVer(X1, Y3, Y1, X2, Y4, Y2);
}

namespace {

// How much of the depth and frame test a model pixel needs. kClear: the whole line is known to be
// nearer than every wall foot of its columns, short of the far row and inside the frame;
// kClearClipped: the same but for the frame's sides.
enum class Test { kClear, kClearClipped, kWalls, kWallsAndFar };

// How far a running value of a line may lie beyond the range of its ends: the walk starts at the
// first whole column (or row), up to half a step before the first end, and a step moves it by
// d / D for the other coordinate's change d over this one's D (|D| > 0.5 wherever there is a
// running value). That is within |d|, and within half a unit where |d| <= |D|; the roundings of
// the running sums are far inside the added hair.
double overshoot(double d, double D, double a, double b) {
  const double ad = std::abs(d);
  return (ad <= std::abs(D) ? std::min(ad, 0.5) : ad) + 1e-6 * (1 + std::abs(a) + std::abs(b));
}

// A model pixel: written only over a lower palette index (a level below 0 changes nothing).
inline void put_level(uint8_t* p, int level) {
  const int old = *p;
  *p = static_cast<uint8_t>(std::max(old, level));
}

// A line stepped by rows (|X1 - X2| < |Y3 - Y4|), top end first: a running column, and row k's
// ground row (Y2 * Y3 - Y1 * Y4 + k * (Y1 - Y2)) / (Y3 - Y4) divided out on its own.
struct SteepWalk {
  double X1, X2, Y1, Y2;
  int n3, n4, r1, r2;  // the ends' rows and the rows walked
  double step, run;    // the running column, one step before row r1's
  double num, slope, den;
  double first_depth, last_depth;  // rows r1's and r2's ground rows
};

// False where no row of the line lies in the frame. Where |Y3 - Y4| <= 0.1 only the ends and
// rows are set (see draw_upright).
bool steep_line(double X1, double Y3, double Y1, double X2, double Y4, double Y2, SteepWalk& l) {
  if (Y3 > Y4) {
    std::swap(X1, X2);
    std::swap(Y3, Y4);
    std::swap(Y1, Y2);
  }
  l.X1 = X1, l.X2 = X2, l.Y1 = Y1, l.Y2 = Y2;
  l.n3 = nearest(Y3), l.n4 = nearest(Y4);
  if (l.n4 < 0 || l.n3 > kViewRows - 1) return false;
  l.r1 = std::max(l.n3, 0), l.r2 = std::min(l.n4, kViewRows - 1);
  const double Dx = X2 - X1, Dy = Y4 - Y3;
  l.step = 0, l.run = 0;
  if (std::abs(Dy) > 0.5) {
    divide_pair(Dx, ((l.r1 - Y3) * X2 + (Y4 - l.r1) * X1), Dy, Dy, l.step, l.run);
    l.run -= l.step;
  }
  l.den = Y3 - Y4;
  if (!(std::abs(Dy) > 0.1)) return true;
  l.num = Y2 * Y3 - Y1 * Y4, l.slope = Y1 - Y2;
  divide_pair(l.num + l.r1 * l.slope, l.num + l.r2 * l.slope, l.den, l.den, l.first_depth, l.last_depth);
  return true;
}

bool upright(const SteepWalk& l) {
  return !(std::abs(l.den) > 0.1);
}

// A line of at most a tenth of a row: the rows walked in the column of its right end, at that
// end's ground row.
void draw_upright(uint8_t* frame, const ColumnBuffer& buf, const SteepWalk& l) {
  const double u = l.X1 > l.X2 ? l.X1 : l.X2, v = l.X1 > l.X2 ? l.Y1 : l.Y2;
  const int c = round_to_int(u);
  if (static_cast<unsigned>(c) >= unsigned{kViewColumns}) return;
  if (!(v > buf.Walls()[static_cast<std::size_t>(c)] && v < kFarRow)) return;
  for (int k = l.r1; k <= l.r2; ++k) put_level(frame + k * kViewColumns + c, model_level(v));
}

// The rows of a steep line as every walk of it takes them: end(k, u, v) for an end row in the
// frame, which takes the end's own column u and ground row v, and middle(k, last) for the rows
// k..last between, where the running column moves; it gives back the row after them (n3 can only
// be the first row walked, n4 only the last).
template <class End, class Middle>
void walk_steep(const SteepWalk& l, End&& end, Middle&& middle) {
  int k = l.r1;
  if (k == l.n3) end(k++, l.X1, l.first_depth);
  const int last = l.r2 == l.n4 ? l.r2 - 1 : l.r2;
  if (k <= last) k = middle(k, last);
  if (k == l.n4 && k <= l.r2) end(k, l.X2, l.last_depth);
}

// pixel(k, u, v) for every walked row k, u its column and v its ground row; the ground rows
// divided two at a time.
template <class Pixel>
void walk_rows(const SteepWalk& l, Pixel&& pixel) {
  walk_steep(l, pixel, [&](int k, int last) {
    double run = l.run;
    for (; k < last; k += 2) {
      double v0, v1;
      divide_pair(l.num + k * l.slope, l.num + (k + 1) * l.slope, l.den, l.den, v0, v1);
      run += l.step;
      pixel(k, run, v0);
      run += l.step;
      pixel(k + 1, run, v1);
    }
    if (k == last) {
      run += l.step;
      pixel(k, run, (l.num + k * l.slope) / l.den);
      ++k;
    }
    return k;
  });
}

template <Test test>
void draw_steep(uint8_t* frame, const ColumnBuffer& buf, const SteepWalk& l) {
  const auto& Walls = buf.Walls();
  // As for a flat line, a row's pixel is worked out whole and written back unchanged where it
  // does not land; a row whose column is outside the frame draws nothing.
  walk_rows(l, [&](int k, double u, double v) {
    const int c = round_to_int(u);
    if constexpr (test == Test::kClear || test == Test::kClearClipped) {
      if (test == Test::kClear || static_cast<unsigned>(c) < unsigned{kViewColumns})
        put_level(frame + k * kViewColumns + c, model_level(v));
    } else {
      if (static_cast<unsigned>(c) >= unsigned{kViewColumns}) return;
      uint8_t* const p = frame + k * kViewColumns + c;
      const int old = *p;
      const bool used = (v > Walls[static_cast<std::size_t>(c)]) & (test == Test::kWalls || v < kFarRow);
      *p = static_cast<uint8_t>(used ? std::max(old, model_level(v)) : old);
    }
  });
}

// draw_steep<Test::kClear> for a line whose end rows have one level: the ground rows are monotone
// in the row (see GreatLineVer) and so is the level, so every row has that level and none needs
// its ground row. (A line's ground row is often the same at both ends: an upright edge.)
template <bool clip>
void draw_steep_level(uint8_t* frame, const SteepWalk& l, int level) {
  // A level of 0 or below changes no pixel.
  if (level <= 0) return;
  const auto put = [&](uint8_t* row, int c) {
    if (!clip || static_cast<unsigned>(c) < unsigned{kViewColumns}) put_level(row + c, level);
  };
  walk_steep(
      l, [&](int k, double u, double) { put(frame + k * kViewColumns, round_to_int(u)); },
      [&](int k, int last) {
        const double step = l.step;
        double run = l.run;
        for (uint8_t* row = frame + k * kViewColumns; k <= last; ++k, row += kViewColumns) {
          run += step;
          put(row, round_to_int(run));
        }
        return k;
      });
}

#if defined(__SSE2__)
// draw_steep<Test::kClear> without a division a row: the two rows of a step side by side, each
// ground row taken as the product with the divisor's reciprocal. Only the level of a clear row
// counts (its rounded ground row plus 125, held at 249), and for ground rows of size below 1e6
// the product lies within 3e-10 of the quotient: unless it lies within 1e-9 of a half, both
// round alike. Where one does, the pair is divided after all. (A packed saturation to 16 bits
// keeps every level at or above 249 at or above it and every one below 0 below it, which is all
// a model pixel tells apart.)
template <bool clip>
void draw_steep_clear(uint8_t* frame, const SteepWalk& l) {
  // With `clip` the line may reach past the frame's sides: a pixel of a column outside is left out.
  const auto put = [&](uint8_t* row, int c, int level) {
    if (!clip || static_cast<unsigned>(c) < unsigned{kViewColumns}) put_level(row + c, level);
  };
  const auto pixel = [&](int k, double u, double v) {
    put(frame + k * kViewColumns, round_to_int(u), model_level(v));
  };
  walk_steep(l, pixel, [&](int k, int last) {
    const __m128d num = _mm_set1_pd(l.num), slope = _mm_set1_pd(l.slope), den = _mm_set1_pd(l.den);
    const __m128d inv = _mm_set1_pd(1 / l.den), two = _mm_set1_pd(2), sure = _mm_set1_pd(0.5 - 1e-9);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128i base = _mm_set1_epi32(125), top = _mm_set1_epi16(249);
    double run = l.run;
    __m128d rows = _mm_set_pd(k + 1, k);
    for (uint8_t* row = frame + k * kViewColumns; k < last; k += 2, row += 2 * kViewColumns) {
      const __m128d t = _mm_add_pd(num, _mm_mul_pd(rows, slope));
      rows = _mm_add_pd(rows, two);
      const __m128d q = _mm_mul_pd(t, inv);
      __m128i n = _mm_cvtpd_epi32(q);
      const __m128d off = _mm_and_pd(_mm_sub_pd(q, _mm_cvtepi32_pd(n)), magnitude);
      if (_mm_movemask_pd(_mm_cmpgt_pd(off, sure)) != 0) [[unlikely]]
        n = _mm_cvtpd_epi32(_mm_div_pd(t, den));
      const int both = _mm_cvtsi128_si32(_mm_min_epi16(_mm_packs_epi32(_mm_add_epi32(n, base), base), top));
      run += l.step;
      put(row, round_to_int(run), static_cast<int16_t>(both & 0xFFFF));
      run += l.step;
      put(row + kViewColumns, round_to_int(run), both >> 16);
    }
    if (k == last) {
      run += l.step;
      pixel(k, run, (l.num + k * l.slope) / l.den);
      ++k;
    }
    return k;
  });
}
#else
template <bool clip>
void draw_steep_clear(uint8_t* frame, const SteepWalk& l) {
  draw_steep<clip ? Test::kClearClipped : Test::kClear>(frame, ColumnBuffer{}, l);
}
#endif

// A line stepped by columns (|X1 - X2| >= |Y3 - Y4|) into a frame.
void flat_line(uint8_t* frame, const ColumnBuffer& buf, double X1, double Y3, double Y1, double X2, double Y4,
               double Y2) {
  Span s{X1, Y1, X2, Y2, Y3, Y4};
  order(s);
  const auto& Walls = buf.Walls();
  // Each column is worked out whole and its pixel written back unchanged where it does not land.
  // (The compiler makes branches of the tests; where most pixels land, as in a busy scene in
  // front of far walls, they are foreseen, and a mask measured slower.)
  const auto draw = [&](auto far_test) {
    walk_columns(s, 0.1, buf, [&](int k, double v, double row, bool) {
      // Both tests taken as 0 or 1 and combined with & on ints: no branch between them.
      const int used = static_cast<int>(v > Walls[static_cast<std::size_t>(k)]) &
                       static_cast<int>(!far_test || v < kFarRow);
      const int r = round_to_int(row);
      const bool in = static_cast<unsigned>(r) < unsigned{kViewRows};
      uint8_t* const p = frame + (in ? r : 0) * kViewColumns + k;
      const int old = *p;
      *p = static_cast<uint8_t>((used & static_cast<int>(in)) != 0 ? std::max(old, model_level(v)) : old);
    });
  };
  // When no walked ground row reaches the far row, the depth test needs no far test. The row
  // handed on from the first end's column lies within |Y1 - Y2| of Y1 (see walked_max and
  // overshoot), a bound without walked_max's division, which would hold up every line.
  const double vhi = std::max(s.Y1, s.Y2) + overshoot(s.Y2 - s.Y1, 0, s.Y1, s.Y2);
  if (vhi < kFarRow)
    draw(std::false_type{});
  else
    draw(std::true_type{});
}

}  // namespace

void Raster::GreatLineHor(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  // Model pixels go only into the frame: without one the line draws nothing.
  if (uint8_t* const frame = g_.frame()) flat_line(frame, buf, X1, Y3, Y1, X2, Y4, Y2);
}

void Raster::GreatLineVer(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
  SteepWalk l;
  if (!steep_line(X1, Y3, Y1, X2, Y4, Y2, l)) return;
  if (upright(l)) return draw_upright(frame, buf, l);
  // The ground rows are monotone in the row (each is a sum of a product by the row, then a
  // quotient by one divisor, every step rounded monotonely): when both ends' are short of the far
  // row, so is every row's.
  if (l.first_depth < kFarRow && l.last_depth < kFarRow)
    draw_steep<Test::kWalls>(frame, buf, l);
  else
    draw_steep<Test::kWallsAndFar>(frame, buf, l);
}

void ModelLines::draw(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  uint8_t* const frame = frame_;
  if (frame == nullptr) return;
  // A flat line's walk is a chain of dependent sums, which a test a column less would not shorten.
  if (std::abs(X1 - X2) >= std::abs(Y3 - Y4)) return flat_line(frame, buf_, X1, Y3, Y1, X2, Y4, Y2);
  // Every walked column lies within overshoot of the ends' (those in the frame within c1..c2): a
  // line with none in the frame draws nothing.
  const double dx = overshoot(X2 - X1, Y3 - Y4, X1, X2);
  const double xlo = std::min(X1, X2) - dx, xhi = std::max(X1, X2) + dx;
  if (xlo > kViewColumns - 0.5 || xhi < -0.5) return;
  SteepWalk l;
  if (!steep_line(X1, Y3, Y1, X2, Y4, Y2, l)) return;
  if (upright(l)) return draw_upright(frame, buf_, l);
  // Every walked ground row lies between the end rows' (see GreatLineVer).
  const double vlo = std::min(l.first_depth, l.last_depth), vhi = std::max(l.first_depth, l.last_depth);
  const bool inside = xlo > -0.5 && xhi < kViewColumns - 0.5;
  const int c1 = std::max(nearest(xlo), 0), c2 = std::min(nearest(xhi), kViewColumns - 1);
  if (vhi < kFarRow && vlo > -1e6 && std::abs(l.den) < 1e300 && c1 <= c2 && vlo > highest_wall(c1, c2)) {
    const int level = model_level(l.first_depth);
    if (level == model_level(l.last_depth)) {
      if (inside)
        draw_steep_level<false>(frame, l, level);
      else
        draw_steep_level<true>(frame, l, level);
    } else if (inside)
      draw_steep_clear<false>(frame, l);
    else
      draw_steep_clear<true>(frame, l);
  } else if (vhi < kFarRow)
    draw_steep<Test::kWalls>(frame, buf_, l);
  else
    draw_steep<Test::kWallsAndFar>(frame, buf_, l);
}

double ModelLines::highest_wall(int lo, int hi) {
  if (!built_) build();
  const int b0 = lo / kBlock, b1 = hi / kBlock;
  const int j = std::bit_width(static_cast<unsigned>(b1 - b0 + 1)) - 1;
  const auto& h = highest_[static_cast<std::size_t>(j)];
  return std::max(h[static_cast<std::size_t>(b0)], h[static_cast<std::size_t>(b1 - (1 << j) + 1)]);
}

void ModelLines::build() {
  built_ = true;
  const double* const walls = buf_.Walls().data();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  auto& first = highest_[0];
#if defined(__SSE2__)
  // Eight columns a block, two at a time; a block holding a column not a number gets infinity.
  static_assert(kBlock == 8);
  for (std::size_t b = 0; b < kBlocks; ++b) {
    const double* const p = walls + b * kBlock;
    const __m128d a0 = _mm_loadu_pd(p), a1 = _mm_loadu_pd(p + 2), a2 = _mm_loadu_pd(p + 4),
                  a3 = _mm_loadu_pd(p + 6);
    const __m128d nan = _mm_or_pd(_mm_or_pd(_mm_cmpunord_pd(a0, a0), _mm_cmpunord_pd(a1, a1)),
                                  _mm_or_pd(_mm_cmpunord_pd(a2, a2), _mm_cmpunord_pd(a3, a3)));
    const __m128d m = _mm_max_pd(_mm_max_pd(a0, a1), _mm_max_pd(a2, a3));
    const double top = std::max(_mm_cvtsd_f64(m), _mm_cvtsd_f64(_mm_unpackhi_pd(m, m)));
    first[b] = _mm_movemask_pd(nan) != 0 ? kInf : top;
  }
#else
  for (std::size_t b = 0; b < kBlocks; ++b) {
    double m = -kInf;
    bool nan = false;
    for (std::size_t k = b * kBlock; k < (b + 1) * kBlock; ++k) {
      const double w = walls[k];
      nan |= w != w;
      m = w > m ? w : m;
    }
    first[b] = nan ? kInf : m;
  }
#endif
  // No level holds a value not a number: the maxima of two at a time.
  for (std::size_t j = 1; j < kLevels; ++j) {
    const std::size_t half = std::size_t{1} << (j - 1), n = kBlocks + 1 - (std::size_t{1} << j);
    const double* const from = highest_[j - 1].data();
    double* const to = highest_[j].data();
    std::size_t b = 0;
#if defined(__SSE2__)
    for (; b + 2 <= n; b += 2)
      _mm_storeu_pd(to + b, _mm_max_pd(_mm_loadu_pd(from + b), _mm_loadu_pd(from + b + half)));
#endif
    for (; b < n; ++b) to[b] = std::max(from[b], from[b + half]);
  }
}

}  // namespace kestrun
