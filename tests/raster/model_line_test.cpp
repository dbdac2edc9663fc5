// Model lines and ground lines against the plain rule they were first written as: every walked
// column (or row) of a model line puts one model pixel through bbPutPixel, its row (or column)
// and ground row rounded by `nearest`, where the depth test lets it through; a ground line puts
// its ground colour (or its own) at the walked row. The fast lines round by one conversion,
// divide two rows at a time and test no colour bound: random lines whose ends, ground rows and
// walls sit on or a hair beside every boundary those could get wrong must draw the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kestrun/render/colgraph.h"
#include "kestrun/render/model_lines.h"
#include "kestrun/render/raster.h"
#include "pc/headless/headless_backend.h"
#include "plain_walk.h"
#include "support/temp_dir.h"

namespace {

using kestrun::kViewColumns;
using kestrun::kViewRows;
using kestrun::nearest;
using plain_rules::Line;
using plain_rules::plain_walk;

constexpr double kFar = 10000.0;

// A model line stepped by columns.
void plain_hor(kestrun::Raster& ras, const Line& l) {
  const auto& Walls = ras.buf.Walls();
  plain_walk(l, 0.1, [&](int k, double v, double row) {
    if (v > Walls[static_cast<std::size_t>(k)] && v < kFar) ras.bbPutPixel(k, nearest(row), nearest(v));
  });
}

// A line stepped by rows: a running column, and row k's ground row divided out on its own.
void plain_ver(kestrun::Raster& ras, Line l) {
  if (l.Y3 > l.Y4) {
    std::swap(l.X1, l.X2);
    std::swap(l.Y3, l.Y4);
    std::swap(l.Y1, l.Y2);
  }
  const auto& Walls = ras.buf.Walls();
  const auto visit = [&](int k, double u, double v) {
    const int col = nearest(u);
    if (col < 0 || col >= kViewColumns) return;
    if (v > Walls[static_cast<std::size_t>(col)] && v < kFar) ras.bbPutPixel(col, k, nearest(v));
  };
  const int n3 = nearest(l.Y3), n4 = nearest(l.Y4);
  if (n4 < 0 || n3 > kViewRows - 1) return;
  const int r1 = std::max(n3, 0), r2 = std::min(n4, kViewRows - 1);
  const double Dx = l.X2 - l.X1, Dy = l.Y4 - l.Y3;
  if (!(std::abs(Dy) > 0.1)) {
    for (int k = r1; k <= r2; ++k) visit(k, l.X1 > l.X2 ? l.X1 : l.X2, l.X1 > l.X2 ? l.Y1 : l.Y2);
    return;
  }
  double step = 0, run = 0;
  if (std::abs(Dy) > 0.5) {
    step = Dx / Dy;
    run = ((r1 - l.Y3) * l.X2 + (l.Y4 - r1) * l.X1) / Dy - step;
  }
  const double num = l.Y2 * l.Y3 - l.Y1 * l.Y4, slope = l.Y1 - l.Y2, den = l.Y3 - l.Y4;
  const auto depth = [&](int k) { return (num + k * slope) / den; };
  int k = r1;
  if (k == n3) visit(k, l.X1, depth(k)), ++k;
  const int last = r2 == n4 ? r2 - 1 : r2;
  for (; k <= last; ++k) {
    run += step;
    visit(k, run, depth(k));
  }
  if (k == n4 && k <= r2) visit(k, l.X2, depth(k));
}

// A ground line (FlatLine1, or FlatLine in `colour` when that is not 0): the walked rows in the
// frame where the depth test lets them through.
void plain_ground(kestrun::ColGraph& cg, kestrun::Raster& ras, const Line& l, uint8_t colour) {
  const auto& Walls = ras.buf.Walls();
  plain_walk(l, 0.1, [&](int k, double v, double) {
    const int y = nearest(v);
    if (v > Walls[static_cast<std::size_t>(k)] && v < kFar && y >= 0 && y < kViewRows)
      cg.bPutPixel(k, y, colour != 0 ? colour : kestrun::ground_colour(v));
  });
}

void plain_line(kestrun::Raster& ras, const Line& l) {
  if (std::abs(l.X1 - l.X2) >= std::abs(l.Y3 - l.Y4))
    plain_hor(ras, l);
  else
    plain_ver(ras, l);
}

// The round, the line and the first pixel where the frames differ.
std::string where(int round, const Line& l, long d) {
  std::ostringstream out;
  out << "round " << round << ", line (" << l.X1 << ", " << l.Y3 << ", " << l.Y1 << ") - (" << l.X2 << ", "
      << l.Y4 << ", " << l.Y2 << "): pixel " << d % kViewColumns << ", " << d / kViewColumns;
  return out.str();
}

class Frames {
 public:
  Frames() {
    plain_cg.bInitGraph();
    fast_cg.bInitGraph();
  }
  // The same background and walls in both.
  void reset(std::mt19937& rng, const std::vector<double>& walls) {
    auto a = plain_cg.frame_span(), b = fast_cg.frame_span();
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = b[i] = static_cast<uint8_t>(rng() % 256);
    plain = std::make_unique<kestrun::Raster>(plain_cg, 100, 10, texture);
    fast = std::make_unique<kestrun::Raster>(fast_cg, 100, 10, texture);
    for (int k = 0; k < kViewColumns; ++k) {
      plain->buf.set_wall(k, walls[static_cast<std::size_t>(k)]);
      fast->buf.set_wall(k, walls[static_cast<std::size_t>(k)]);
    }
  }
  // The first pixel where the frames differ, or -1.
  long first_difference() {
    auto a = plain_cg.frame_span(), b = fast_cg.frame_span();
    if (std::memcmp(a.data(), b.data(), a.size()) == 0) return -1;
    const auto d = std::ranges::mismatch(a, b);
    return d.in1 == a.end() ? -1 : d.in1 - a.begin();
  }

  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> plain_pc = pc::headless::make_test_pc(dir.path());
  std::unique_ptr<pc::Pc> fast_pc = pc::headless::make_test_pc(dir.path());
  kestrun::ColGraph plain_cg{*plain_pc}, fast_cg{*fast_pc};
  std::array<bool, kestrun::kTextureStripes> texture{};
  std::unique_ptr<kestrun::Raster> plain, fast;
};

TEST(ViewLines, DrawAsThePlainRuleOnEveryBoundary) {
  std::mt19937 rng(17);
  const auto real = [&](double lo, double hi) { return lo + (hi - lo) * (rng() % 1000003) / 1000003.0; };
  // A hair: none, the least step of a double there, or a few of them, to either side.
  const auto hair = [&](double v) {
    switch (rng() % 5) {
      case 0:
        return v;
      case 1:
        return std::nextafter(v, 1e300);
      case 2:
        return std::nextafter(v, -1e300);
      default:
        return v + (rng() % 2 ? 1 : -1) * std::abs(v) * 1e-15 * (rng() % 8);
    }
  };
  // A screen coordinate (column or row, the frame being n wide): anywhere around the frame, on a
  // half (where rounding turns) a hair off, on the frame's edges, or far outside.
  const auto coordinate = [&](int n) {
    switch (rng() % 6) {
      case 0:
      case 1:
        return real(-40, n + 40);
      case 2:
        return hair(static_cast<int>(rng() % (n + 4)) - 2 + 0.5);
      case 3:
        return hair(std::array{-0.5, n - 0.5, 0.0, n - 1.0}[rng() % 4]);
      case 4:
        return real(-3000, n + 3000);
      default:
        return hair(static_cast<double>(static_cast<int>(rng() % n)));
    }
  };
  // A ground row: in the usual range, on a half (where the colour turns), at the ends of the
  // colour ramp, at the far row, or far outside.
  const auto ground = [&] {
    switch (rng() % 6) {
      case 0:
      case 1:
        return real(95, 180);
      case 2:
        return hair(static_cast<int>(rng() % 60) + 95.5);
      case 3:
        return hair(std::array{124.5, -125.5, -124.5, 123.5, 0.0}[rng() % 5]);
      case 4:
        return hair(kFar);
      default:
        return real(-2e9, 2e9);
    }
  };
  const std::array<double, 4> odd = {std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(), 1e12};
  Frames f;
  std::vector<double> walls(kViewColumns);
  for (int round = 0; round < 400; ++round) {
    // Walls: none, a random wall line, or rows right at the ground rows the lines will use.
    const double base = real(95, 130);
    for (int k = 0; k < kViewColumns; ++k)
      walls[static_cast<std::size_t>(k)] = round % 3 == 0 ? 100 : base + real(-8, 8);
    std::vector<Line> batch;
    for (int n = 0; n < 90; ++n) {
      Line l{coordinate(kViewColumns), coordinate(kViewRows), ground(),
             coordinate(kViewColumns), coordinate(kViewRows), ground()};
      switch (rng() % 8) {
        case 0:  // nearly upright or nearly flat: the steps of a tenth and a half at their edges
          l.X2 = l.X1 + hair(std::array{0.1, 0.5, -0.1, -0.5, 0.0}[rng() % 5]);
          break;
        case 1:
          l.Y4 = l.Y3 + hair(std::array{0.1, 0.5, -0.1, -0.5, 0.0}[rng() % 5]);
          break;
        case 2:  // one ground row: the colour and the depth test the same along the line
          l.Y2 = l.Y1;
          break;
        case 3:  // an end that is not a number or infinitely far
          (rng() % 2 ? l.Y1 : l.X2) = odd[rng() % odd.size()];
          break;
        default:
          break;
      }
      // The walls at the ends' columns hold the ends' own ground rows now and then: there the
      // depth test compares equal values.
      const int c1 = nearest(l.X1), c2 = nearest(l.X2);
      if (rng() % 3 == 0 && c1 >= 0 && c1 < kViewColumns) walls[static_cast<std::size_t>(c1)] = l.Y1;
      if (rng() % 3 == 0 && c2 >= 0 && c2 < kViewColumns) walls[static_cast<std::size_t>(c2)] = l.Y2;
      batch.push_back(l);
    }
    f.reset(rng, walls);
    for (std::size_t n = 0; n < batch.size(); ++n) {
      // Model lines, and as ground lines the ends' columns and ground rows, every third in a
      // colour of its own.
      const Line& l = batch[n];
      if (n % 3 == 0) {
        plain_line(*f.plain, l);
        f.fast->GreatLine(l.X1, l.Y3, l.Y1, l.X2, l.Y4, l.Y2);
      } else if (n % 3 == 1) {
        plain_ground(f.plain_cg, *f.plain, l, 0);
        f.fast->FlatLine1(l.X1, l.Y1, l.X2, l.Y2);
      } else {
        plain_ground(f.plain_cg, *f.plain, l, 3);
        f.fast->FlatLine(l.X1, l.Y1, l.X2, l.Y2, 3);
      }
      const long d = f.first_difference();
      ASSERT_EQ(d, -1) << where(round, l, d);
    }
  }
}

// A frame's model lines (ModelLines): steep lines found nearer than every wall of their columns
// and inside the frame take their ground rows from a product with the divisor's reciprocal, and
// the wall bound from blocks of columns. Lines on the edges of those tests (columns a hair inside
// and outside the frame, walls a hair below and at a line's nearest ground row, a wall that is
// not a number, ground rows on halves and the same along the line) must draw as the plain rule.
TEST(ViewLines, AFramesModelLinesDrawAsThePlainRule) {
  std::mt19937 rng(29);
  const auto real = [&](double lo, double hi) { return lo + (hi - lo) * (rng() % 1000003) / 1000003.0; };
  const auto hair = [&](double v) {
    const int n = static_cast<int>(rng() % 7) - 3;
    for (int i = 0; i < std::abs(n); ++i) v = std::nextafter(v, n > 0 ? 1e300 : -1e300);
    return v;
  };
  const auto column = [&] {
    switch (rng() % 4) {
      case 0:
        return hair(std::array{-0.5, 0.0, 0.5, 318.5, 319.0, 319.5}[rng() % 6]);
      default:
        return real(-10, kViewColumns + 10);
    }
  };
  const auto ground = [&] {
    switch (rng() % 4) {
      case 0:
        return hair(static_cast<int>(rng() % 40) + 100.5);
      case 1:
        return hair(std::array{123.5, 124.5, kFar, 1e6}[rng() % 4]);
      default:
        return real(96, 180);
    }
  };
  Frames f;
  std::vector<double> walls(kViewColumns);
  for (int round = 0; round < 300; ++round) {
    for (int k = 0; k < kViewColumns; ++k)
      walls[static_cast<std::size_t>(k)] = round % 2 == 0 ? 100 : real(95, 110);
    std::vector<Line> batch;
    for (int n = 0; n < 60; ++n) {
      Line l{column(), real(-20, kViewRows + 20), ground(), 0, 0, 0};
      l.X2 = l.X1 + real(-30, 30);
      if (rng() % 8 == 0) {
        // Just beyond a side of the frame, an end on its edge now and then: a line with no column
        // in the frame draws nothing, one a hair inside draws its pixels.
        const double side = rng() % 2 ? -0.5 : kViewColumns - 0.5, out = side < 0 ? -1 : 1;
        l.X1 = hair(side + out * (rng() % 2 ? 0 : real(0, 2)));
        l.X2 = hair(side + out * real(0, 20));
      }
      l.Y4 = l.Y3 + (rng() % 2 ? 1 : -1) * real(std::abs(l.X2 - l.X1), 120);
      l.Y2 = rng() % 4 == 0 ? l.Y1 : ground();
      if (rng() % 8 == 0) l.X2 = column();
      if (rng() % 6 == 0) {
        // A ground row exactly on a half the whole way (rows and products of small whole numbers),
        // where a product with the reciprocal can land on the other side of it.
        l.Y1 = l.Y2 = 2 * static_cast<int>(rng() % 20) + 101.5;
        l.Y3 = static_cast<int>(rng() % 100);
        l.Y4 = l.Y3 + (rng() % 2 ? 49 : 2 + static_cast<int>(rng() % 60));  // 1 / 49 is one that does
        l.X1 = static_cast<int>(rng() % 200) + 40;
        l.X2 = l.X1 + static_cast<int>(rng() % 3);
      }
      if (rng() % 6 == 1) {
        // Both ends' ground rows a few hairs from one half, on either side of it: where both ends
        // have one level every row between must have it too.
        const double h = static_cast<int>(rng() % 40) + 100.5;
        l.Y1 = hair(h), l.Y2 = hair(h);
      }
      // A wall right at the line's nearest ground row, a hair below it, or not a number, in the
      // column of either end.
      const int c = nearest(std::clamp(rng() % 2 ? l.X1 : l.X2, 0.0, kViewColumns - 1.0));
      switch (rng() % 6) {
        case 0:
          walls[static_cast<std::size_t>(c)] = std::min(l.Y1, l.Y2);
          break;
        case 1:
          walls[static_cast<std::size_t>(c)] = std::nextafter(std::min(l.Y1, l.Y2), -1e300);
          break;
        case 2:
          if (rng() % 8 == 0) walls[static_cast<std::size_t>(c)] = std::numeric_limits<double>::quiet_NaN();
          break;
        default:
          break;
      }
      batch.push_back(l);
    }
    f.reset(rng, walls);
    kestrun::ModelLines lines(*f.fast);
    for (const Line& l : batch) {
      plain_line(*f.plain, l);
      lines.draw(l.X1, l.Y3, l.Y1, l.X2, l.Y4, l.Y2);
      const long d = f.first_difference();
      ASSERT_EQ(d, -1) << where(round, l, d);
    }
  }
}

// The highest wall of a run of columns is never below any wall of the run, and infinite where one
// is not a number.
TEST(ViewLines, HighestWallBoundsEveryRun) {
  std::mt19937 rng(5);
  Frames f;
  std::vector<double> walls(kViewColumns);
  for (double& w : walls) w = 90 + rng() % 40;
  walls[203] = std::numeric_limits<double>::quiet_NaN();
  f.reset(rng, walls);
  kestrun::ModelLines lines(*f.fast);
  for (int lo = 0; lo < kViewColumns; lo += 3)
    for (int hi = lo; hi < kViewColumns; hi += 7) {
      const double h = lines.highest_wall(lo, hi);
      const bool nan = lo <= 203 && 203 <= hi;
      if (nan) {
        EXPECT_EQ(h, std::numeric_limits<double>::infinity()) << lo << ".." << hi;
        continue;
      }
      const double m = *std::max_element(walls.begin() + lo, walls.begin() + hi + 1);
      EXPECT_GE(h, m) << lo << ".." << hi;
    }
}

}  // namespace
