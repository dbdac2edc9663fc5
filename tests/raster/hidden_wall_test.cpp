// SetWall passes over a wall that lies behind the recorded walls in every column it reaches; that
// test must never pass over a wall that walking its columns would record. Walls recorded with it
// must leave the column buffer as walking every wall leaves it, also where the walk hands the
// line's row at the first end's column (half a column beyond the end) to the next column.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>

#include "kestrun/render/colgraph.h"
#include "kestrun/render/raster.h"
#include "pc/headless/headless_backend.h"
#include "plain_walk.h"
#include "support/temp_dir.h"

namespace {

using kestrun::kViewColumns;

struct Wall {
  double X1, Y1, X2, Y2;
  bool Hi;
};

// Walks every wall, as SetWall does without its hidden-wall test (horizon 100, factor 10).
struct PlainBuffer {
  std::array<double, kViewColumns> walls, tops;
  std::array<bool, kViewColumns> high{};
  PlainBuffer() {
    walls.fill(100);
    tops.fill(100);
  }
  void set_wall(const Wall& w) {
    const double h = 100;
    plain_rules::plain_walk({w.X1, 0, w.Y1, w.X2, 0, w.Y2}, 0.5, [&](int k, double v, double) {
      const auto i = static_cast<std::size_t>(k);
      if (v > walls[i] && v < 10000) {
        walls[i] = v;
        tops[i] = w.Hi ? h + 10 * (h - v) : std::min(tops[i], h + 2 * (h - v));
        high[i] = w.Hi;
      }
      if (w.Hi) {
        const double t = h + 10 * (h - v);
        if (t < tops[i] && t > -10000) tops[i] = t;
      }
    });
  }
};

class HiddenWalls : public ::testing::Test {
 protected:
  void SetUp() override { cg.bInitGraph(); }
  // Records the walls in both and compares the buffers column by column.
  void expect_same(const std::vector<Wall>& walls) {
    kestrun::Raster ras(cg, 100, 10, texture);
    PlainBuffer plain;
    for (std::size_t n = 0; n < walls.size(); ++n) {
      ras.SetWall(walls[n].X1, walls[n].Y1, walls[n].X2, walls[n].Y2, walls[n].Hi);
      plain.set_wall(walls[n]);
      for (std::size_t k = 0; k < kViewColumns; ++k) {
        ASSERT_EQ(ras.buf.Walls()[k], plain.walls[k]) << "wall " << n << ", column " << k;
        ASSERT_EQ(ras.buf.HWalls()[k], plain.tops[k]) << "wall " << n << ", column " << k;
        ASSERT_EQ(ras.buf.H()[k], plain.high[k]) << "wall " << n << ", column " << k;
      }
    }
  }

  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  kestrun::ColGraph cg{*pc};
  std::array<bool, kestrun::kTextureStripes> texture{};
};

TEST_F(HiddenWalls, FirstEndRightOfItsColumnOnAFallingWall) {
  // A wall at row 151 over columns 20..60, then one falling steeply from row 150 at column 27.4:
  // the walk gives column 28 the row at column 27, 150 + 0.4 * 50 / 12.6, above 151.
  struct Case {
    Wall behind, wall;
  };
  const Case cases[] = {
      {{20, 151, 60, 151, false}, {27.4, 150, 40, 100, false}},  // low over low
      {{20, 151, 60, 151, true}, {27.4, 150, 40, 100, true}},    // high over high: the top rises too
      {{20, 151, 60, 151, false}, {40, 100, 27.4, 150, true}},   // ends given right to left
      {{20, 151, 60, 151, false}, {27.49, 150, 28.6, 120, false}},
  };
  for (const Case& c : cases) expect_same({c.behind, c.wall});
}

TEST_F(HiddenWalls, RandomWallsLeaveTheBufferAsWalkingEveryWall) {
  std::mt19937 rng(23);
  const auto real = [&](double lo, double hi) { return lo + (hi - lo) * (rng() % 1000003) / 1000003.0; };
  for (int round = 0; round < 300; ++round) {
    std::vector<Wall> walls;
    for (int n = 0; n < 40; ++n) {
      // Columns on or near a whole column (the first end right of its column), steep and flat.
      const double x1 = std::floor(real(-20, 340)) + real(0, 0.5);
      const double x2 = x1 + (rng() % 2 ? real(0.3, 6) : real(-80, 80));
      const double y1 = real(100, 220), y2 = rng() % 3 ? real(100, 220) : y1 - real(0, 300);
      walls.push_back({x1, y1, x2, y2, rng() % 2 == 0});
    }
    expect_same(walls);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
