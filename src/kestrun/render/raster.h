// The span and line rasterisers of the first-person view: walls resolved per screen column in a
// column depth buffer, ground lines, arches and model lines, all coloured by distance through the
// race palette's ramps. Depth is kept as a ground row: the screen row at which the ground under a
// point is seen, larger meaning nearer.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kestrun/game/nearest.h"
#include "kestrun/render/colgraph.h"

namespace kestrun {

struct WallCache;

inline constexpr int kViewColumns = 320;
inline constexpr int kViewRows = 200;
inline constexpr int kTextureStripes = 33;

// q0 = a0 / b0 and q1 = a1 / b1, each rounded as a division of its own (two at a time with SSE2).
inline void divide_pair(double a0, double a1, double b0, double b1, double& q0, double& q1) {
#if defined(__SSE2__)
  const __m128d q = _mm_div_pd(_mm_set_pd(a1, a0), _mm_set_pd(b1, b0));
  q0 = _mm_cvtsd_f64(q);
  q1 = _mm_cvtsd_f64(_mm_unpackhi_pd(q, q));
#else
  q0 = a0 / b0;
  q1 = a1 / b1;
#endif
}

// The per-frame column depth buffer. Its columns are read through Walls(), HWalls() and H() and
// written through the setters, which keep a summary of each block of eight columns up to date
// (the least wall foot and the highest top), so that a wall hidden behind a whole row of blocks
// is found without reading every column.
class ColumnBuffer {
 public:
  static constexpr int kBlock = 8;
  static constexpr int kBlocks = kViewColumns / kBlock;

  bool C1 = true, C2 = true;  // the segment's ends are true ends (not cut at the near plane)

  // A buffer cleared for the horizon row (0 by default).
  explicit ColumnBuffer(double horizont) { clear(horizont); }
  ColumnBuffer() : ColumnBuffer(0) {}

  void clear(double horizont);
  // Ground row of the nearest wall or arch post, per column.
  const std::array<double, kViewColumns>& Walls() const { return walls_; }
  // Top row of the highest wall part, per column.
  const std::array<double, kViewColumns>& HWalls() const { return hwalls_; }
  // The nearest wall in the column is a high wall.
  const std::array<bool, kViewColumns>& H() const { return high_; }
  void set_wall(int k, double v) {
    walls_[static_cast<std::size_t>(k)] = v;
    stale_ |= uint64_t{1} << (static_cast<unsigned>(k) / kBlock);
    forget();
  }
  void set_hwall(int k, double v) {
    hwalls_[static_cast<std::size_t>(k)] = v;
    stale_ |= uint64_t{1} << (static_cast<unsigned>(k) / kBlock);
    forget();
  }
  void set_high(int k, bool hi) { high_[static_cast<std::size_t>(k)] = hi; }
  // For a writer of many columns: mark() marks the blocks of columns c1..c2 (0 <= c1 <= c2 <
  // kViewColumns) once, and put_wall and put_hwall then write columns among them unmarked (one
  // mark a column would be a chain of read-modify-writes of the marks).
  void mark(int c1, int c2) {
    const unsigned b0 = static_cast<unsigned>(c1) / kBlock, b1 = static_cast<unsigned>(c2) / kBlock;
    stale_ |= ((uint64_t{2} << (b1 - b0)) - 1) << b0;  // b1 - b0 < 40
    forget();
  }
  void put_wall(int k, double v) { walls_[static_cast<std::size_t>(k)] = v; }
  void put_hwall(int k, double v) { hwalls_[static_cast<std::size_t>(k)] = v; }

  // True when lo <= Walls()[k] for every column k in c1..c2 (0 <= c1 <= c2 < kViewColumns), false
  // where one is not a number.
  bool walls_at_least(int c1, int c2, double lo) const;
  // True when HWalls()[k] <= hi for every column k in c1..c2, false where one is not a number.
  bool tops_at_most(int c1, int c2, double hi) const;
  // walls_at_least(c1, c2, lo) && (!with_tops || tops_at_most(c1, c2, hi)), answered without a
  // read where the last passing reads already showed it.
  bool behind(int c1, int c2, double lo, bool with_tops, double hi) const;

 private:
  // Works out the summaries of the blocks b0..b1 - 1 (b1 - b0 < 64) written since they were last
  // worked out: most reads find none.
  void refresh(int b0, int b1) const {
    const uint64_t range = ((uint64_t{1} << (b1 - b0)) - 1) << b0;
    if ((stale_ & range) != 0) refresh_blocks(range);
  }
  void refresh_blocks(uint64_t range) const;
  void forget() { feet_c2_ = tops_c2_ = -1; }

  // What the last passing reads found, true until the next write: every foot of the columns
  // feet_c1_..feet_c2_ lies at or above feet_lo_, every top of tops_c1_..tops_c2_ at or
  // below tops_hi_ (no column where c2 is -1). A read of columns among them with a bound no
  // tighter is answered from that: the walls of a busy view lie mostly behind the same near ones,
  // and lie farther (their bounds looser) one after another.
  mutable int feet_c1_ = 0, feet_c2_ = -1, tops_c1_ = 0, tops_c2_ = -1;
  mutable double feet_lo_ = 0, tops_hi_ = 0;

  // Every array is written whole by clear(), which every constructor calls (zeroing them first
  // as well would double the work of each frame's buffer).
  std::array<double, kViewColumns> walls_;
  std::array<double, kViewColumns> hwalls_;
  std::array<bool, kViewColumns> high_;
  // Per block: the least of Walls and the highest of HWalls, not a number where a column is not.
  mutable std::array<double, kBlocks> wall_min_, top_max_;
  mutable uint64_t stale_ = ~uint64_t{0};  // bit b: block b was written since its summary
};

// Colour functions: a ground row to a palette index inside one of the ramps.
uint8_t ground_colour(double v);  // 100..124
// The wall painters take these for every column: inline.
inline uint8_t wall_colour(double v) {  // 125..199
  if (!(v < 124.9)) return 199;
  // 3 * (v - 100) truncated toward zero and held at -1000 and above: below 74.7 here, and a
  // conversion to int truncates as trunc does wherever it is above -1000.
  const double x = 3 * (v - 100);
  return static_cast<uint8_t>(std::clamp(125 + (x > -1000 ? static_cast<int>(x) : -1000), 0, 255));
}
inline uint8_t wall_stripe_colour(double v) {  // 31..55
  const int n = nearest(v);
  return n < 123 ? static_cast<uint8_t>(std::clamp(154 - n, 0, 255)) : uint8_t{31};
}
uint8_t arch_bar_colour(double v);      // 200..224
uint8_t arch_post_colour(double v);     // 125..199
inline uint8_t model_colour(int lev) {  // 225..249
  return lev < 124 ? static_cast<uint8_t>(std::max(lev + 125, 0)) : uint8_t{249};
}

// The rasterisers of one frame. All coordinates are screen-space reals: x the column, and for a
// ground point its screen row, which is also its ground row.
class Raster {
 public:
  Raster(ColGraph& graph, double horizont, uint8_t He, const std::array<bool, kTextureStripes>& Texture);

  ColumnBuffer buf;

  // Records a wall's foot in the column buffer; draws nothing.
  void SetWall(double X1, double Y1, double X2, double Y2, bool Hi);
  // Paints every recorded wall, column by column, with the scratch and texture lists of `cache`
  // (the form without it makes them for the call).
  void ChWalls(WallCache& cache);
  void ChWalls();
  void FlatLine1(double X1, double Y1, double X2, double Y2);
  void FlatLine(double X1, double Y1, double X2, double Y2, uint8_t Color);
  // An arch: a cross bar at low-wall height and a post at each true end (buf.C1, buf.C2).
  void Arca(double X1, double Y1, double X2, double Y2);
  // One model line: for each end its column, screen row and ground row.
  void GreatLine(double X1, double Y3, double Y1, double X2, double Y4, double Y2);
  void GreatLineHor(double X1, double Y3, double Y1, double X2, double Y4, double Y2);
  void GreatLineVer(double X1, double Y3, double Y1, double X2, double Y4, double Y2);
  // The frame the rasterisers draw into; null without one.
  uint8_t* frame() { return g_.frame(); }

  // Textured wall columns. bVertLine1/2: Y1 the foot, Y2 the top; bVertLine3: Y1 the top, Y2 the foot.
  void bVertLine1(int X, double Y1, double Y2, uint8_t Color, uint8_t Color2);
  void bVertLine2(int X, double Y1, double Y2, uint8_t Color, uint8_t Color2);
  void bVertLine3(int X, double Y1, double Y2, uint8_t Color, uint8_t Color2);
  // One model pixel, written only over a lower palette index (the palette order is the depth test).
  void bbPutPixel(int X, int Y, int Lev) {
    if (X < 0 || X >= kViewColumns || Y < 0 || Y >= kViewRows) return;
    const uint8_t m = model_colour(Lev);
    if (g_.bGetPixel(X, Y) < m) g_.bPutPixel(X, Y, m);
  }

 private:
  // True when a wall from (X1, Y1) to (X2, Y2), left end first, lies behind the walls recorded in
  // every column it reaches, so that SetWall would change nothing.
  bool hidden(double X1, double Y1, double X2, double Y2, bool Hi) const;
  // The lowest row the part of a high wall above the low wall in column X may reach.
  int upper_limit(int X) const;

  ColGraph& g_;
  double horizont_;
  uint8_t He_;
  const std::array<bool, kTextureStripes>& Texture_;
};

}  // namespace kestrun
