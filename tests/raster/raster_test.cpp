// Tests of the span and line rasterisers against rows, columns and palette indices worked out by
// hand from the drawing rules (horizon 100, high-wall factor 10).
#include "kestrun/render/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "kestrun/render/colgraph.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace {

using kestrun::Raster;

std::array<bool, 33> all(bool value) {
  std::array<bool, 33> t;
  t.fill(value);
  return t;
}

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cg.bInitGraph();
    std::ranges::fill(cg.frame_span(), uint8_t{0});
  }
  uint8_t px(int x, int y) const { return cg.bGetPixel(x, y); }
  int painted() {
    return static_cast<int>(std::ranges::count_if(cg.frame_span(), [](uint8_t c) { return c != 0; }));
  }

  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  kestrun::ColGraph cg{*pc};
  std::array<bool, 33> texture = all(true);
  Raster ras{cg, 100, 10, texture};
};

TEST(RasterColours, MapGroundRowsIntoTheirRamps) {
  struct Case {
    double v;
    uint8_t ground, wall, stripe, bar, post;
  };
  const Case cases[] = {
      {110.0, 110, 155, 44, 210, 155},  {110.2, 110, 155, 44, 210, 156},  // wall truncates, post rounds
      {100.5, 100, 126, 54, 200, 127},                                    // ties go to the even row
      {122.6, 123, 192, 31, 223, 193},  {123.5, 124, 195, 31, 224, 195},
      {124.85, 124, 199, 31, 224, 199},  // the post stays in the wall ramp
      {124.9, 124, 199, 31, 224, 199},  {2100.0, 124, 199, 31, 224, 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(kestrun::ground_colour(c.v), c.ground);
    EXPECT_EQ(kestrun::wall_colour(c.v), c.wall);
    EXPECT_EQ(kestrun::wall_stripe_colour(c.v), c.stripe);
    EXPECT_EQ(kestrun::arch_bar_colour(c.v), c.bar);
    EXPECT_EQ(kestrun::arch_post_colour(c.v), c.post);
  }
  EXPECT_EQ(kestrun::model_colour(110), 235);
  EXPECT_EQ(kestrun::model_colour(123), 248);
  EXPECT_EQ(kestrun::model_colour(124), 249);
  EXPECT_EQ(kestrun::model_colour(400), 249);
}

TEST_F(RasterTest, SetWallFillsTheWalkedColumns) {
  struct Case {
    double X1, Y1, X2, Y2;
    int first, last;  // columns expected to hold the wall (-1: none)
    double foot;
  };
  const Case cases[] = {
      {10.4, 150, 10.6, 160, 10, 11, 160},  // |Dx| <= 0.5: both columns, the larger foot row
      {10.6, 160, 10.4, 150, 10, 11, 160},  // same, ends given the other way round
      {-20.6, 150, -0.6, 150, -1, -1, 0},   // both ends left of the screen after rounding
      {-50, 150, 30, 150, 0, 30, 150},      // clipped on the left
      {300, 150, 400, 150, 300, 319, 150},  // clipped on the right
      {320.4, 150, 400, 150, -1, -1, 0},    // entirely right of the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.X1);
    ras.buf.clear(100);
    ras.SetWall(c.X1, c.Y1, c.X2, c.Y2, false);
    for (int k = 0; k < 320; ++k) {
      const bool in = c.first >= 0 && k >= c.first && k <= c.last;
      ASSERT_DOUBLE_EQ(ras.buf.Walls()[k], in ? c.foot : 100) << "column " << k;
      ASSERT_DOUBLE_EQ(ras.buf.HWalls()[k], in ? 100 + 2 * (100 - c.foot) : 100) << "column " << k;
    }
  }
}

TEST_F(RasterTest, ColumnWalkerInterpolatesTheFootRow) {
  // From column -10 (row 100) to column 10 (row 120): one row per column, exact at every column
  // because the walk starts one step before column 0.
  ras.SetWall(-10, 100, 10, 120, true);
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[0], 110);
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[5], 115);
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[10], 120);
  EXPECT_DOUBLE_EQ(ras.buf.HWalls()[5], 100 + 10 * (100 - 115));
  EXPECT_TRUE(ras.buf.H()[5]);
  // An end on the screen takes its own row; the running value only moves in the other columns,
  // so the column after the first end repeats its row.
  ras.buf.clear(100);
  ras.SetWall(0, 110, 10, 120, false);
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[0], 110);
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[1], 110);
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[5], 114);
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[10], 120);
}

TEST_F(RasterTest, NearerWallsWinAndHighWallsRiseAboveLowOnes) {
  ras.SetWall(0, 150, 20, 150, false);
  ras.SetWall(0, 130, 20, 130, false);  // a low wall behind: nothing changes
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[10], 150);
  EXPECT_DOUBLE_EQ(ras.buf.HWalls()[10], 0);

  ras.buf.clear(100);
  ras.SetWall(0, 130, 20, 130, false);
  ras.SetWall(0, 120, 20, 120, true);  // a high wall behind: only its top is kept
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[10], 130);
  EXPECT_FALSE(ras.buf.H()[10]);
  EXPECT_DOUBLE_EQ(ras.buf.HWalls()[10], -100);
  EXPECT_DOUBLE_EQ(ras.buf.HWalls()[21], 100);
}

TEST_F(RasterTest, ChWallsPaintsNothingWithoutWalls) {
  ras.ChWalls();
  EXPECT_EQ(painted(), 0);
}

TEST_F(RasterTest, ChWallsPaintsLowWallAndTheHighWallAboveIt) {
  // The same two walls in either order: HWalls keeps the top of the highest part, so the high
  // wall behind shows above the low wall whichever of them the track lists first.
  for (const bool high_first : {false, true}) {
    SCOPED_TRACE(high_first);
    std::ranges::fill(cg.frame_span(), uint8_t{0});
    ras.buf.clear(100);
    if (high_first) ras.SetWall(0, 120, 20, 120, true);
    ras.SetWall(0, 130, 20, 130, false);
    if (!high_first) ras.SetWall(0, 120, 20, 120, true);
    EXPECT_DOUBLE_EQ(ras.buf.Walls()[10], 130);
    EXPECT_FALSE(ras.buf.H()[10]);
    EXPECT_DOUBLE_EQ(ras.buf.HWalls()[10], 100 + 10 * (100 - 120));
    ras.ChWalls();
    // Low wall: foot 130, top 100 + 2 * (100 - 130) - 0.6 = 39.4, colours of row 130.
    // High wall behind: foot 100 + 200 / 10 = 120, drawn down to row 38, the row above the low
    // wall, in the colour of row 120: 125 + 3 * 20.
    for (int y = 0; y <= 38; ++y) ASSERT_EQ(px(10, y), 185) << y;
    for (int y = 39; y <= 130; ++y) ASSERT_EQ(px(10, y), 199) << y;
    EXPECT_EQ(px(10, 131), 0);
    EXPECT_EQ(px(21, 100), 0);
  }
  // A high wall in front of a farther low wall hides it: the low wall is not recorded at all.
  ras.buf.clear(100);
  ras.SetWall(0, 130, 20, 130, true);
  ras.SetWall(0, 120, 20, 120, false);
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[10], 130);
  EXPECT_TRUE(ras.buf.H()[10]);
  EXPECT_DOUBLE_EQ(ras.buf.HWalls()[10], 100 + 10 * (100 - 130));
}

TEST_F(RasterTest, WallStripesCountFromTheFoot) {
  texture[0] = false;  // the lowest of the 9 stripes of a low wall
  ras.SetWall(0, 130, 20, 130, false);
  ras.ChWalls();
  // Stripe of row y: trunc((y - 130) / (39.4 - 130) * 9); rows 120..130 are stripe 0.
  for (int y = 120; y <= 130; ++y) ASSERT_EQ(px(5, y), 31) << y;
  EXPECT_EQ(px(5, 119), 199);

  std::ranges::fill(cg.frame_span(), uint8_t{0});
  texture = all(true);
  texture[32] = false;  // the top one of the 33 stripes of a high wall
  ras.buf.clear(100);
  ras.SetWall(0, 104, 20, 104, true);  // top 100 + 10 * (100 - 104) - 0.6 = 59.4
  ras.ChWalls();
  EXPECT_EQ(px(5, 58), 0);
  EXPECT_EQ(px(5, 59), 50);   // stripe colour of row 104: 154 - 104
  EXPECT_EQ(px(5, 60), 50);   // trunc(44 / 44.6 * 33) = 32
  EXPECT_EQ(px(5, 61), 137);  // trunc(43 / 44.6 * 33) = 31: wall colour 125 + trunc(3 * 4)
  EXPECT_EQ(px(5, 104), 137);
  EXPECT_EQ(px(5, 105), 0);
}

TEST_F(RasterTest, VeryNearWallFillsItsWholeColumn) {
  ras.SetWall(100, 2100, 101, 2100, false);
  ras.ChWalls();
  for (int y = 0; y < 200; ++y) ASSERT_EQ(px(100, y), 199) << y;
  EXPECT_EQ(px(99, 100), 0);
}

TEST_F(RasterTest, GroundLinesAreHiddenOnlyByNearerWalls) {
  ras.SetWall(0, 130, 50, 130, false);
  ras.FlatLine1(10, 140, 20, 140);  // in front of the wall
  ras.FlatLine1(10, 120, 20, 120);  // behind it
  ras.FlatLine1(60, 120, 70, 120);  // beside it
  EXPECT_EQ(px(15, 140), 124);
  EXPECT_EQ(px(15, 120), 0);
  EXPECT_EQ(px(65, 120), 120);
  ras.FlatLine(80, 110.4, 85, 110.4, 3);
  EXPECT_EQ(px(82, 110), 3);
}

TEST_F(RasterTest, SteepGroundLineIsOnePixelPerColumn) {
  ras.FlatLine1(10, 110, 12, 120);
  EXPECT_EQ(painted(), 3);
  EXPECT_EQ(px(10, 110), 110);
  EXPECT_EQ(px(12, 120), 120);
}

TEST_F(RasterTest, ArchPostsStandOnlyAtTrueEnds) {
  // Bar at row nearest(100 + 2 * (100 - 120) - 0.6) = 59 in colour 220, posts in colour 185.
  ras.buf.C1 = false;
  ras.buf.C2 = true;
  ras.Arca(10, 120, 20, 120);
  EXPECT_EQ(px(10, 59), 220);
  EXPECT_EQ(px(15, 59), 220);
  EXPECT_EQ(px(10, 60), 0);  // the moved end has no post
  for (int y = 59; y <= 120; ++y) ASSERT_EQ(px(20, y), 185) << y;
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[20], 120);
  EXPECT_DOUBLE_EQ(ras.buf.Walls()[10], 100);

  // The post hides a ground line drawn after it in its column.
  ras.FlatLine1(15, 110, 25, 110);
  EXPECT_EQ(px(20, 110), 185);
  EXPECT_EQ(px(22, 110), 110);
}

TEST_F(RasterTest, ArchEndFlagsFollowTheEndsWhenOrdered) {
  ras.buf.C1 = false;  // the first end is the right one here
  ras.buf.C2 = true;
  ras.Arca(20, 120, 10, 120);
  EXPECT_EQ(px(10, 100), 185);
  EXPECT_EQ(px(20, 100), 0);
}

TEST_F(RasterTest, ModelPixelsLayerByPaletteOrder) {
  ras.bbPutPixel(5, 5, 110);
  EXPECT_EQ(px(5, 5), 235);
  cg.bPutPixel(6, 6, 249);
  ras.bbPutPixel(6, 6, 130);
  ras.bbPutPixel(6, 6, 110);
  EXPECT_EQ(px(6, 6), 249);
  cg.bPutPixel(7, 7, 240);
  ras.bbPutPixel(7, 7, 110);
  EXPECT_EQ(px(7, 7), 240);  // a farther model point does not cover a nearer one
  ras.bbPutPixel(7, 7, 124);
  EXPECT_EQ(px(7, 7), 249);  // ground row 124 or more is the full colour
  ras.bbPutPixel(-1, 7, 124);
  ras.bbPutPixel(7, 200, 124);
}

TEST_F(RasterTest, ModelLinesStepOverRowsOrColumns) {
  // Steep: rows 10..60 of column 50, ground row 108 + k / 5 on row k.
  ras.GreatLine(50, 10, 110, 50, 60, 120);
  EXPECT_EQ(px(50, 9), 0);
  EXPECT_EQ(px(50, 10), 235);
  EXPECT_EQ(px(50, 35), 240);
  EXPECT_EQ(px(50, 60), 245);
  EXPECT_EQ(px(50, 61), 0);
  // Flat: columns 10..20 of row 50.
  ras.GreatLine(10, 50, 110, 20, 50, 110);
  for (int k = 10; k <= 20; ++k) ASSERT_EQ(px(k, 50), 235) << k;
  EXPECT_EQ(px(21, 50), 0);
  // Rows outside the frame are skipped, the rest drawn.
  ras.GreatLine(100, -300, 150, 100, 500, 150);
  for (int y = 0; y < 200; ++y) ASSERT_EQ(px(100, y), 249) << y;
}

TEST_F(RasterTest, ModelLinesShorterThanAPixel) {
  // Column-stepping (0.03 across, 0.02 down), |Dx| <= 0.1: one pixel with the larger ground row
  // (120, colour 245) on the screen row of that same end (30.51: row 31).
  ras.GreatLine(50.02, 30.49, 110, 50.05, 30.51, 120);
  EXPECT_EQ(px(50, 31), 245);
  EXPECT_EQ(painted(), 1);
  // Row-stepping, |Dy| = 0.05 <= 0.1: the end with the larger column gives column and ground row.
  ras.GreatLine(60.01, 40, 110, 60, 40.05, 120);
  EXPECT_EQ(px(60, 40), 235);
  EXPECT_EQ(painted(), 2);
}

TEST_F(RasterTest, NearerWallHidesModelLines) {
  ras.SetWall(40, 160, 60, 160, false);
  ras.GreatLine(50, 10, 150, 50, 60, 150);
  ras.GreatLine(30, 20, 150, 70, 20, 150);
  EXPECT_EQ(px(50, 30), 0);
  EXPECT_EQ(px(50, 20), 0);
  EXPECT_EQ(px(35, 20), 249);
}

// The wall columns as first written, one row at a time with the quotient itself: what the
// stripe-by-stripe painters must match pixel for pixel.
int reference_stripe(int y, double from, double to, int stripes) {
  const double d = to - from;
  if (d == 0) return 0;
  const double i = std::trunc((y - from) / d * stripes);
  if (!(i > 0)) return 0;
  return i > stripes - 1 ? stripes - 1 : static_cast<int>(i);
}
int reference_nearest(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (!(v < 1e9)) return 1000000000;
  return static_cast<int>(std::nearbyint(v));
}
void reference_column(std::vector<uint8_t>& column, double from, double to, int first, int last, int stripes,
                      const std::array<bool, 33>& texture, uint8_t c1, uint8_t c2) {
  for (int y = std::max(first, 0); y <= std::min(last, 199); ++y)
    column[static_cast<std::size_t>(y)] =
        texture[static_cast<std::size_t>(reference_stripe(y, from, to, stripes))] ? c1 : c2;
}

TEST_F(RasterTest, WallColumnsMatchRowByRowStripes) {
  // Random walls of every height, many with stripe boundaries exactly on whole rows (whole foot,
  // height a whole multiple of the stripe count) or a hair beside them, painted by the three wall
  // painters and compared with the row-by-row rule.
  std::mt19937 rng(5);
  const auto real = [&](double lo, double hi) { return lo + (hi - lo) * (rng() % 1000003) / 1000003.0; };
  int checked = 0;
  for (int n = 0; n < 30000; ++n) {
    const int kind = n % 3;
    const int stripes = kind == 1 ? 9 : 33;
    double foot, top;
    switch (rng() % 4) {
      case 0:  // anywhere
        foot = real(-50, 450);
        top = foot - real(0, 3000) * (rng() % 2 ? 1 : 0.01);
        break;
      case 1:  // boundaries on whole rows
        foot = static_cast<int>(rng() % 300) - 20;
        top = foot - stripes * static_cast<double>(rng() % 60);
        break;
      case 2:  // a hair beside whole rows
        foot = static_cast<int>(rng() % 300) - 20 + (rng() % 2 ? 1e-7 : -1e-7) * (rng() % 20);
        top = foot - stripes * static_cast<double>(rng() % 60) + (rng() % 2 ? 1e-9 : -3e-7);
        break;
      default:  // stripe heights near the painters' changes of method (half a row; 1.5 and 8 rows), and thin
                // stripes whose quotients land on whole numbers
        if (rng() % 2) {
          foot = real(0, 300);
          top = foot - stripes * (std::array{1.5, 8.0, 1.0, 2.0, 0.5, 0.75}[rng() % 6] + real(-1e-6, 1e-6));
        } else {
          foot = static_cast<int>(rng() % 250);
          top =
              foot - stripes * std::array{0.1, 0.2, 0.3, 0.7, 1.0 / 3, 0.25, 0.5, 1.1, 1.3, 0.9}[rng() % 10];
        }
        break;
    }
    for (bool& t : texture) t = rng() % 2;
    const uint8_t c1 = 1 + rng() % 100, c2 = 101 + rng() % 100;
    std::ranges::fill(cg.frame_span(), uint8_t{0});
    std::vector<uint8_t> want(200, 0);
    constexpr int X = 7;
    if (kind < 2) {
      if (foot - top < 0.1) {
        const int r = reference_nearest(foot);
        if (r >= 0 && r < 200) want[static_cast<std::size_t>(r)] = c1;
      }
      reference_column(want, foot, top, reference_nearest(top), reference_nearest(foot), stripes, texture, c1,
                       c2);
      if (kind == 0)
        ras.bVertLine1(X, foot, top, c1, c2);
      else
        ras.bVertLine2(X, foot, top, c1, c2);
    } else {
      // bVertLine3: top first, then foot, no lower than the low wall in front allows.
      ras.buf.set_wall(X, real(100, 130));
      const int limit = reference_nearest(100 + 2 * (100 - ras.buf.Walls()[X]) - 1.6);
      if (foot - top < 0.1) {
        const int r = reference_nearest(top);
        if (r >= 0 && r < 200) want[static_cast<std::size_t>(r)] = c1;
      }
      reference_column(want, foot, top, reference_nearest(top), std::min(reference_nearest(foot), limit), 33,
                       texture, c1, c2);
      ras.bVertLine3(X, top, foot, c1, c2);
    }
    for (int y = 0; y < 200; ++y) {
      ASSERT_EQ(px(X, y), want[static_cast<std::size_t>(y)])
          << "case " << n << " row " << y << " foot " << foot << " top " << top << " stripes " << stripes;
      checked += want[static_cast<std::size_t>(y)] != 0;
    }
    ASSERT_EQ(painted(), std::ranges::count_if(want, [](uint8_t c) { return c != 0; })) << "case " << n;
  }
  EXPECT_GT(checked, 100000);
}

}  // namespace

namespace {

// A column of a painted wall frame as the three wall painters draw it straight into the frame:
// the nearest wall from its foot up, then the part of a high wall above a low one.
void reference_walls(Raster& ras, int x, double h, uint8_t He) {
  const auto& b = ras.buf;
  if (b.Walls()[x] > h) {
    const double f = b.Walls()[x];
    const double top = (b.H()[x] ? h + He * (h - f) : h + 2 * (h - f)) - 0.6;
    if (b.H()[x])
      ras.bVertLine1(x, f, top, kestrun::wall_colour(f), kestrun::wall_stripe_colour(f));
    else
      ras.bVertLine2(x, f, top, kestrun::wall_colour(f), kestrun::wall_stripe_colour(f));
  }
  if (b.HWalls()[x] < h && !b.H()[x]) {
    const double f2 = h + (h - b.HWalls()[x]) / He;
    ras.bVertLine3(x, b.HWalls()[x] - 0.6, f2, kestrun::wall_colour(f2), kestrun::wall_stripe_colour(f2));
  }
}

}  // namespace

TEST_F(RasterTest, ChWallsPaintsWhatTheColumnPaintersPaint) {
  // ChWalls composes its columns through a scratch frame; over a random background, with walls
  // of every depth (none, far, filling the column, beyond the frame), high walls rising above
  // low ones and their tops at the row where the two meet, every pixel must be what the column
  // painters give drawing straight into the frame.
  std::mt19937 rng(11);
  const auto real = [&](double lo, double hi) { return lo + (hi - lo) * (rng() % 1000003) / 1000003.0; };
  std::vector<uint8_t> background(64000), want(64000);
  for (int n = 0; n < 300; ++n) {
    for (bool& t : texture) t = rng() % 3 < 2;
    for (uint8_t& c : background) c = static_cast<uint8_t>(rng());
    auto& b = ras.buf;
    b.clear(100);
    for (int x = 0; x < 320; ++x) {
      if (rng() % 8 == 0) continue;  // no wall
      const double f = std::array{real(100, 104), real(100, 130), real(130, 400), real(400, 5000),
                                  100.5 + static_cast<int>(rng() % 40) / 2.0}[rng() % 5];
      b.set_wall(x, f);
      b.set_high(x, rng() % 3 == 0);
      if (b.H()[x]) {
        b.set_hwall(x, 100 + 10 * (100 - f));
      } else if (rng() % 2) {
        // A high wall behind: its top above the low wall's, or at the very row the two meet.
        const double low_top = 100 + 2 * (100 - f);
        b.set_hwall(
            x, rng() % 4 == 0 ? low_top - static_cast<int>(rng() % 3) : std::min(low_top, real(-3000, 100)));
        if (rng() % 5 == 0) b.set_wall(x, 100);  // the high wall alone
      } else {
        b.set_hwall(x, 100 + 2 * (100 - f));
      }
    }
    std::ranges::copy(background, cg.frame_span().begin());
    for (int x = 0; x < 320; ++x) reference_walls(ras, x, 100, 10);
    std::ranges::copy(cg.frame_span(), want.begin());
    std::ranges::copy(background, cg.frame_span().begin());
    ras.ChWalls();
    for (int i = 0; i < 64000; ++i)
      ASSERT_EQ(cg.frame_span()[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)])
          << "case " << n << " column " << i % 320 << " row " << i / 320 << " foot " << b.Walls()[i % 320]
          << " high top " << b.HWalls()[i % 320] << " high " << b.H()[i % 320];
  }
}

namespace {

// A column's value for the column buffer tests: one in `one_in` not a number, +infinity or
// -infinity each, the others whole rows around a horizon at 100.
double column_value(std::mt19937& rng, unsigned one_in) {
  switch (rng() % one_in) {
    case 0:
      return std::nan("");
    case 1:
      return std::numeric_limits<double>::infinity();
    case 2:
      return -std::numeric_limits<double>::infinity();
    default:
      return 90.0 + static_cast<int>(rng() % 40);
  }
}

}  // namespace

TEST(ColumnBufferTest, BlockSummariesAnswerAsEveryColumn) {
  // The hidden-wall tests read whole blocks of columns through summaries kept by the setters:
  // after any run of writes (a column raised or lowered, one not a number, an infinity) they must
  // answer for every range of columns as reading each column does.
  std::mt19937 rng(5);
  kestrun::ColumnBuffer b;
  b.clear(100);
  const auto value = [&] { return column_value(rng, 16); };
  for (int n = 0; n < 2000; ++n) {
    for (int w = static_cast<int>(rng() % 6); w > 0; --w) {
      const int k = static_cast<int>(rng() % 320);
      if (rng() % 2)
        b.set_wall(k, value());
      else
        b.set_hwall(k, value());
    }
    if (rng() % 200 == 0) b.clear(100 + rng() % 3);
    int c1 = static_cast<int>(rng() % 320), c2 = static_cast<int>(rng() % 320);
    if (c1 > c2) std::swap(c1, c2);
    const double bound = 95.0 + static_cast<int>(rng() % 30);
    bool at_least = true, at_most = true;
    for (int k = c1; k <= c2; ++k) {
      at_least = at_least && bound <= b.Walls()[k];
      at_most = at_most && b.HWalls()[k] <= bound;
    }
    ASSERT_EQ(b.walls_at_least(c1, c2, bound), at_least) << n << " " << c1 << ".." << c2;
    ASSERT_EQ(b.tops_at_most(c1, c2, bound), at_most) << n << " " << c1 << ".." << c2;
  }
}

TEST(ColumnBufferTest, InfiniteAndNotANumberBoundsAnswerAsEveryColumn) {
  // The summaries count a column that is not a number as an infinity; a bound that is itself
  // infinite or not a number must still answer as reading each column does.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  struct Case {
    double column;  // written into column 100 of a buffer cleared at 100
    double bound;
  };
  const Case cases[] = {
      {nan, -kInf}, {nan, kInf},   {nan, nan},  {nan, 100},   {-kInf, -kInf}, {-kInf, kInf},
      {kInf, kInf}, {kInf, -kInf}, {kInf, 100}, {-kInf, 100}, {100, nan},     {100, kInf},
  };
  for (const Case& c : cases) {
    kestrun::ColumnBuffer b;
    b.clear(100);
    b.set_wall(100, c.column);
    b.set_hwall(100, c.column);
    for (const auto& [c1, c2] : {std::pair{100, 100}, {96, 103}, {90, 110}, {0, 319}, {60, 200}}) {
      bool at_least = true, at_most = true;
      for (int k = c1; k <= c2; ++k) {
        at_least = at_least && c.bound <= b.Walls()[k];
        at_most = at_most && b.HWalls()[k] <= c.bound;
      }
      EXPECT_EQ(b.walls_at_least(c1, c2, c.bound), at_least)
          << c.column << " " << c.bound << " " << c1 << ".." << c2;
      EXPECT_EQ(b.tops_at_most(c1, c2, c.bound), at_most)
          << c.column << " " << c.bound << " " << c1 << ".." << c2;
    }
  }
}

TEST(ColumnBufferTest, BehindAnswersAsEveryColumn) {
  // behind() tests feet and tops in one pass through the block summaries and answers from what
  // its last passing reads found until the next write: between rare writes (long stretches of
  // reads, then one write, as in a view of many hidden walls) every range, short and long, must
  // answer as reading each column does, the tops only where asked for.
  std::mt19937 rng(11);
  kestrun::ColumnBuffer b;
  b.clear(100);
  const auto value = [&] { return column_value(rng, 24); };
  struct {
    int c1, c2;
    double lo, hi;
  } passed{0, 319, 100, 100};
  for (int n = 0; n < 20000; ++n) {
    if (rng() % 60 == 0) {
      // A run of columns, through the setters or marked once and put (as a wall's walk writes).
      const int k = static_cast<int>(rng() % 319), w = 1 + static_cast<int>(rng() % std::min(40, 319 - k));
      const unsigned how = rng() % 4;  // marked and put, or feet, tops or both through the setters
      if (how == 0) b.mark(k, k + w);
      for (int i = k; i <= k + w; ++i) {
        if (how == 0) {
          b.put_wall(i, value());
          b.put_hwall(i, value());
        }
        if (how & 1) b.set_wall(i, value());
        if (how & 2) b.set_hwall(i, value());
      }
    }
    if (rng() % 300 == 0) b.clear(95 + rng() % 10);
    int c1 = static_cast<int>(rng() % 320), c2 = static_cast<int>(rng() % 320);
    if (rng() % 2) c1 = static_cast<int>(rng() % 40), c2 = 319 - static_cast<int>(rng() % 40);  // long runs
    double lo = 90.0 + static_cast<int>(rng() % 30), hi = 100.0 + static_cast<int>(rng() % 30);
    if (rng() % 4 != 0) {
      // Near the last read that passed: each end a column in or out, each bound a hair or a row
      // either way, or the least foot or highest top of the range exactly.
      const double nudge[] = {-1, -1e-9, 0, 1e-9, 1};
      c1 = std::clamp(passed.c1 + static_cast<int>(rng() % 3) - 1, 0, 319);
      c2 = std::clamp(passed.c2 + static_cast<int>(rng() % 3) - 1, 0, 319);
      lo = passed.lo + nudge[rng() % 5];
      hi = passed.hi + nudge[rng() % 5];
    }
    if (c1 > c2) std::swap(c1, c2);
    if (rng() % 4 == 0) {
      lo = *std::min_element(b.Walls().begin() + c1, b.Walls().begin() + c2 + 1);
      hi = *std::max_element(b.HWalls().begin() + c1, b.HWalls().begin() + c2 + 1);
    }
    const bool with_tops = rng() % 4 != 0;
    bool expected = true;
    for (int k = c1; k <= c2; ++k)
      expected = expected && lo <= b.Walls()[k] && (!with_tops || b.HWalls()[k] <= hi);
    if (expected) passed = {c1, c2, lo, with_tops ? hi : passed.hi};
    ASSERT_EQ(b.behind(c1, c2, lo, with_tops, hi), expected) << n << " " << c1 << ".." << c2;
  }
}
