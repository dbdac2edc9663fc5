// Tests of the first-person view: rows, columns and colours of walls, arches, ground lines, stars,
// scenery, ghost and finish worked out by hand from the projection rules (horizon 100, vertical
// factor 2000, horizontal factor 175, eye height 0.1, the eye 0.5 ahead of the bus).
#include "kestrun/render/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace {

using kestrun::Lines;
using kestrun::SegmentKind;

Lines seg(SegmentKind kind, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  return {kestrun::with_kind(x1, kind), y1, x2, y2};
}

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A font whose every glyph is a full 8x8 block, so the message rows are easy to find.
    dir.write("stand8x8.fnt", std::string(2048, '\xff'));
    cg.bInitGraph();
    cg.bReadCharTable("stand8x8.fnt");
    clear();
    game->Texture.fill(true);
    game->IsStars = false;
    game->track.qcolors = true;
    game->track.iscolor = true;
  }
  void clear() { std::ranges::fill(cg.frame_span(), uint8_t{0}); }
  uint8_t px(int x, int y) const { return cg.bGetPixel(x, y); }
  int count(uint8_t colour) { return static_cast<int>(std::ranges::count(cg.frame_span(), colour)); }
  void add(const Lines& l) { game->track.lin[game->track.col++] = l; }
  // Draws the frame with the eye at (ex, ey) for the heading Alpha.
  void show_from_eye(double ex, double ey, double Alpha = 0) {
    kestrun::DrawWorld(*game, cg, ex + 0.5 * std::sin(Alpha), ey - 0.5 * std::cos(Alpha), Alpha);
  }

  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  kestrun::ColGraph cg{*pc};
  std::unique_ptr<kestrun::Game> game = std::make_unique<kestrun::Game>();
};

TEST_F(ViewTest, LowWallAtDepthTwentyAndTwo) {
  add(seg(SegmentKind::LowWall, 4990, 5100, 5010, 5100));
  // Depth 20: foot row 110, top 100 + 2 * (100 - 110) - 0.6 = 79.4; ends at columns
  // 160 -+ 175 * 10 / 20 = 72.5 and 247.5, rounded to 72 and 248; wall colour 125 + 30.
  show_from_eye(5000, 5080);
  EXPECT_EQ(px(160, 78), 0);
  EXPECT_EQ(px(160, 79), 155);
  EXPECT_EQ(px(160, 110), 155);
  EXPECT_EQ(px(160, 111), 0);
  EXPECT_EQ(px(71, 100), 0);
  EXPECT_EQ(px(72, 100), 155);
  EXPECT_EQ(px(248, 100), 155);
  EXPECT_EQ(px(249, 100), 0);
  // Depth 2: foot row 200, top about -100: the whole frame is wall, in the nearest colour.
  clear();
  show_from_eye(5000, 5098);
  EXPECT_EQ(count(199), 64000);
}

TEST_F(ViewTest, HeadingTurnsTheViewAroundTheEye) {
  // The heading a looks along (-sin a, cos a). For each heading, a low wall 26 ahead of the eye
  // whose ends lie 1 and 12 to the side that the sideways coordinate (u - eyeX) * cos a +
  // (w - eyeY) * sin a counts negative: its columns are 160 + 175 * 1 / 26 = 166.7 (167) to
  // 160 + 175 * 12 / 26 = 240.8 (241), foot row 100 + 0.1 / 26 * 2000 = 107.69 (108), top
  // 100 + 2 * (100 - 107.69) - 0.6 = 84.02 (84), wall colour 125 + trunc(3 * 7.69) = 148.
  struct Case {
    double Alpha;
    uint16_t x1, y1, x2, y2;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {0, 4999, 5026, 4988, 5026},           // looking along +y: the wall's ends at x - 1, x - 12
      {pi / 2, 4974, 4999, 4974, 4988},      // along -x
      {pi, 5001, 4974, 5012, 4974},          // along -y
      {3 * pi / 2, 5026, 5001, 5026, 5012},  // along +x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Alpha);
    game->track.col = 0;
    add(seg(SegmentKind::LowWall, c.x1, c.y1, c.x2, c.y2));
    clear();
    show_from_eye(5000, 5000, c.Alpha);
    EXPECT_EQ(px(166, 100), 0);
    EXPECT_EQ(px(167, 100), 148);
    EXPECT_EQ(px(241, 100), 148);
    EXPECT_EQ(px(242, 100), 0);
    EXPECT_EQ(px(200, 83), 0);
    EXPECT_EQ(px(200, 84), 148);
    EXPECT_EQ(px(200, 108), 148);
    EXPECT_EQ(px(200, 109), 0);
    EXPECT_EQ(count(148), (241 - 167 + 1) * (108 - 84 + 1));
  }
}

TEST_F(ViewTest, NearTestAndNearPlaneCut) {
  add(seg(SegmentKind::LowWall, 4990, 5100, 5010, 5100));
  // A heading turned so that the ends lie at depths 0.18 and 0.15: neither is deeper than 0.2.
  const double a = std::asin(0.0015);
  show_from_eye(5000, 5100 - 0.165 / std::cos(a), a);
  EXPECT_EQ(count(0), 64000);

  // Along the view: ends at depths 0.05 and 5.05, 0.01 to the side. The near end moves to depth
  // 0.1, column 160 - 175 * 0.01 / 0.1 = 142.5 (142); uncut it would be at column 125.
  game->track.col = 0;
  add(seg(SegmentKind::LowWall, 5000, 5100, 5000, 5105));
  clear();
  show_from_eye(4999.99, 5099.95);
  EXPECT_EQ(px(141, 100), 0);
  EXPECT_EQ(px(130, 100), 0);
  for (int y = 0; y < 200; ++y) ASSERT_EQ(px(142, y), 199) << y;
  EXPECT_EQ(px(150, 100), 199);
  // The far end: foot 100 + 200 / 5.05 = 139.6, top 20.2.
  EXPECT_EQ(px(160, 19), 0);
  EXPECT_EQ(px(160, 20), 199);
  EXPECT_EQ(px(160, 140), 199);
  EXPECT_EQ(px(160, 141), 0);
}

TEST_F(ViewTest, ViewRangeOfFiftyMetres) {
  struct Case {
    uint8_t rassto;
    uint16_t distance;
    uint8_t colour;  // at column 170, row 100
  };
  // Nearer end straight ahead at the given sum of axis distances; the wall at depth 49 has its
  // foot at row 104.08 (colour 125 + 12), at depth 51 at row 103.92 (colour 125 + 11).
  const Case cases[] = {{0, 49, 137}, {0, 51, 0}, {3, 51, 136}, {1, 51, 136}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.rassto) << " " << c.distance);
    game->rassto = c.rassto;
    game->track.col = 0;
    add(seg(SegmentKind::LowWall, 5000, 5000 + c.distance, 4990, 5000 + c.distance));
    clear();
    show_from_eye(5000, 5000);
    EXPECT_EQ(px(170, 100), c.colour);
  }
}

TEST_F(ViewTest, WallsListedAfterAGroundLineAreNotPainted) {
  const Lines ground = seg(SegmentKind::Ground, 4990, 5020, 5010, 5020);  // row 110, colour 110
  const Lines wall = seg(SegmentKind::LowWall, 4990, 5040, 5010, 5040);   // rows 89..105, colour 140
  add(ground);
  add(wall);
  show_from_eye(5000, 5000);
  EXPECT_EQ(px(160, 110), 110);
  EXPECT_EQ(px(160, 95), 0);

  game->track.col = 0;
  add(wall);
  add(ground);
  clear();
  show_from_eye(5000, 5000);
  EXPECT_EQ(px(160, 110), 110);
  EXPECT_EQ(px(160, 95), 140);
}

TEST_F(ViewTest, StarsOnlyOnNightAndEveningSkies) {
  game->IsStars = true;
  game->Stars.fill({0, 350});  // straight ahead, row 50
  // An eighth of a half turn to the right: column 160 + nearest(175 tan(pi / 8)) = 232.
  game->Stars[1] = {2048, 350};
  for (uint8_t sky = 1; sky <= 4; ++sky) {
    SCOPED_TRACE(int(sky));
    game->ScC = sky;
    clear();
    show_from_eye(5000, 5000);
    const uint8_t expected = (sky == 1 || sky == 4) ? 15 : 0;
    EXPECT_EQ(px(160, 50), expected);
    EXPECT_EQ(px(232, 50), expected);
    EXPECT_EQ(count(15), expected ? 2 : 0);
  }
  game->ScC = 1;
  game->IsStars = false;
  clear();
  show_from_eye(5000, 5000);
  EXPECT_EQ(count(15), 0);
}

TEST_F(ViewTest, StarsTurnWithTheHeading) {
  // d = X * pi / 16384 - Alpha: with Alpha = pi / 8 the star at azimuth 2048 is straight ahead
  // (column 160) and the one at azimuth 0 at column 160 + nearest(175 * tan(-pi / 8)) = 88; one a
  // quarter turn away (cos d = 0) is not drawn.
  game->IsStars = true;
  game->Stars.fill({8192 + 2048, 350});
  game->Stars[0] = {2048, 350};
  game->Stars[1] = {0, 420};
  show_from_eye(5000, 5000, std::numbers::pi / 8);
  EXPECT_EQ(px(160, 50), 15);
  EXPECT_EQ(px(88, 60), 15);
  EXPECT_EQ(count(15), 2);
}

TEST_F(ViewTest, StarsMovedBetweenFramesOfOneHeadingShowWhereTheyAreNow) {
  // The same heading twice, the stars moved between the frames: column 160, then 232.
  game->IsStars = true;
  game->Stars.fill({0, 350});
  show_from_eye(5000, 5000);
  EXPECT_EQ(px(160, 50), 15);
  game->Stars.fill({2048, 350});
  clear();
  show_from_eye(5000, 5000);
  EXPECT_EQ(px(232, 50), 15);
  EXPECT_EQ(count(15), 1);
}

TEST_F(ViewTest, StarsAtTheSidesAndAcrossTheTurnAreDrawnWhereTheirAngleFalls) {
  // Stars on both sides of a heading near 0, across the wrap of the azimuth (negative values
  // and values near 32767 are the same directions), at and past the sides of the frame: each
  // on a row of its own, drawn at 160 + nearest(175 tan d) while cos d > 0.7 and that column is
  // in the frame. Two headings, and the field's azimuths changed under the second.
  game->IsStars = true;
  const std::array<int16_t, 14> azimuths{0,     3,    -3,    32765, -32768, 32767, 3700,
                                         -3700, 3850, -3850, 3890,  28900,  29000, 12000};
  for (const double Alpha : {0.001, -0.0005}) {
    for (const int shift : {0, 7}) {
      SCOPED_TRACE(Alpha + shift);
      game->Stars.fill({16384, 350});  // behind: never drawn
      for (std::size_t i = 0; i < azimuths.size(); ++i)
        game->Stars[i] = {static_cast<int16_t>(azimuths[i] + shift), static_cast<int16_t>(7 * (10 + i))};
      clear();
      show_from_eye(5000, 5000, Alpha);
      int drawn = 0;
      for (std::size_t i = 0; i < azimuths.size(); ++i) {
        const double d = game->Stars[i].X * std::numbers::pi / 16384 - Alpha;
        const double column = 160 + std::nearbyint(175 * std::sin(d) / std::cos(d));
        if (std::cos(d) > 0.7 && column >= 0 && column < 320) {
          EXPECT_EQ(px(static_cast<int>(column), static_cast<int>(10 + i)), 15) << game->Stars[i].X;
          ++drawn;
        }
      }
      EXPECT_EQ(count(15), drawn);
    }
  }
}

TEST_F(ViewTest, StarRowIsTheHeightDividedBySevenWholly) {
  // Heights 349, 350 and 356 all give row 50 (whole division: 356 / 7 = 50.86 would round to
  // 51), 357 gives row 51. Each star straight ahead in its own frame: column 160.
  game->IsStars = true;
  game->ScC = 1;
  struct Case {
    int16_t height;
    int row;
  };
  for (const Case& c : {Case{349, 49}, Case{350, 50}, Case{356, 50}, Case{357, 51}}) {
    SCOPED_TRACE(c.height);
    game->Stars.fill({0, c.height});
    clear();
    show_from_eye(5000, 5000);
    EXPECT_EQ(px(160, c.row), 15);
    EXPECT_EQ(count(15), 1);
  }
}

TEST_F(ViewTest, StarsAreDrawnOnTheRowTheyHaveNowAsTheyFallAndTheHeadingTurns) {
  // Frames of one field: the heading turned back and forth (the stars of each window listed
  // again, their rows with them), the heights changed alone, the stars falling. Star 0 straight
  // ahead at heading 0 and star 1 at heading pi / 8 (azimuth 2048), each on its own row; star 2
  // (azimuth -2048, at column 88) only in the window of heading 0.
  game->IsStars = true;
  game->Stars.fill({16384, 350});  // behind: never drawn
  game->Stars[0] = {0, 140};       // row 20
  game->Stars[1] = {2048, 420};    // row 60
  game->Stars[2] = {-2048, 560};   // row 80
  const auto expect_star = [&](double Alpha, int row) {
    const int row0 = game->Stars[0].Y / 7;  // before the frame lets it fall
    clear();
    show_from_eye(5000, 5000, Alpha);
    EXPECT_EQ(px(160, row), 15) << Alpha << " row " << row;
    if (Alpha == 0) {
      EXPECT_EQ(px(88, 80), 15);
      EXPECT_EQ(px(232, 60), 15);
      EXPECT_EQ(count(15), 3);
    } else {
      EXPECT_EQ(px(88, row0), 15);
      EXPECT_EQ(count(15), 2);
    }
  };
  expect_star(0, 20);
  expect_star(std::numbers::pi / 8, 60);
  expect_star(0, 20);
  game->Stars[0].Y = 210;  // row 30, the field's azimuths unchanged
  expect_star(0, 30);
  expect_star(std::numbers::pi / 8, 60);
  game->GrStarFall = true;
  game->Spd.fill(7);  // a row a frame
  for (int frame = 0; frame < 3; ++frame) expect_star(std::numbers::pi / 8, 61 + frame - 1);
  // The last star of the field alone brought into view.
  game->GrStarFall = false;
  game->Stars[kestrun::kStars - 1] = {2048, 280};  // row 40, straight ahead at pi / 8
  clear();
  show_from_eye(5000, 5000, std::numbers::pi / 8);
  EXPECT_EQ(px(160, 40), 15);
  EXPECT_EQ(count(15), 3);
}

TEST_F(ViewTest, StarsStayAboveWallTopsAndFall) {
  game->IsStars = true;
  game->Stars.fill({0, 630});  // row 90, below the top of a wall at depth 20 (79.4)
  add(seg(SegmentKind::LowWall, 4990, 5020, 5010, 5020));
  show_from_eye(5000, 5000);
  EXPECT_EQ(px(160, 90), 155);
  EXPECT_EQ(count(15), 0);

  game->GrStarFall = true;
  game->Spd.fill(20);
  show_from_eye(5000, 5000);
  EXPECT_EQ(game->Stars[0].Y, 650);
  show_from_eye(5000, 5000);
  show_from_eye(5000, 5000);
  EXPECT_EQ(game->Stars[0].Y, 690);
  show_from_eye(5000, 5000);
  EXPECT_EQ(game->Stars[0].Y, 10);  // heights wrap at 700
}

TEST_F(ViewTest, GhostMovesBetweenRecordedSecondsAndStopsAtTheLast) {
  game->isrec = true;
  game->rectime = 10;
  game->koord[3] = {0, 0, 600, 600};
  game->koord[4] = {0, 0, 660, 720};
  game->koord[8] = {0, 0, 60, 120};
  game->koord[9] = {0, 0, 120, 60};
  struct Case {
    double time, x, y;
  };
  const Case cases[] = {
      {3.25, (0.25 * 660 + 0.75 * 600) / 6, (0.25 * 720 + 0.75 * 600) / 6},
      {8.5, 15, 15},
      {9.0, 20, 10},
      {9.9, 20, 10},
      {500, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    game->time = c.time;
    kestrun::SetRacer(*game);
    EXPECT_NEAR(game->racer[0].X1, c.x - 1, 1e-9);
    EXPECT_NEAR(game->racer[0].Y1, c.y - 1, 1e-9);
    EXPECT_NEAR(game->racer[0].X2, c.x + 1, 1e-9);
    EXPECT_NEAR(game->racer[0].Y2, c.y + 1, 1e-9);
    EXPECT_NEAR(game->racer[1].X1, c.x - 1, 1e-9);
    EXPECT_NEAR(game->racer[1].Y1, c.y + 1, 1e-9);
    EXPECT_NEAR(game->racer[1].X2, c.x + 1, 1e-9);
    EXPECT_NEAR(game->racer[1].Y2, c.y - 1, 1e-9);
  }
}

TEST_F(ViewTest, GhostIsDrawnInItsColourOnlyAfterTheFirstSecond) {
  game->isrec = true;
  game->rectime = 10;
  for (auto& k : game->koord) k = {0, 0, 5000 * 6, 5020 * 6};
  game->time = 1.0;
  show_from_eye(5000, 5000);
  EXPECT_EQ(count(14), 0);
  game->time = 2.5;
  show_from_eye(5000, 5000);
  EXPECT_EQ(px(160, 110), 14);  // the cross centre, depth 20
}

TEST_F(ViewTest, ArchPostsAndTheMovedEnd) {
  // Across the view at depth 20: posts at columns 72 and 248, rows 79..110 (colour 155), the bar
  // on row 79 (colour 210).
  add(seg(SegmentKind::Arch, 4990, 5020, 5010, 5020));
  show_from_eye(5000, 5000);
  EXPECT_EQ(px(72, 90), 155);
  EXPECT_EQ(px(248, 90), 155);
  EXPECT_EQ(px(72, 79), 155);
  EXPECT_EQ(px(160, 79), 210);
  EXPECT_EQ(px(160, 90), 0);

  // Along the view with its first end in front of the near plane: only the far end has a post,
  // at column 160 from row 140 up to row 20.
  game->track.col = 0;
  add(seg(SegmentKind::Arch, 5000, 5100, 5000, 5105));
  clear();
  show_from_eye(4999.99, 5099.95);
  for (int y = 20; y <= 140; ++y) ASSERT_EQ(px(160, y), 199) << y;
  EXPECT_EQ(px(160, 141), 0);
  for (int y = 0; y < 200; ++y) ASSERT_EQ(px(142, y), 0) << y;
}

TEST_F(ViewTest, SceneryModelLineAndItsDistanceTest) {
  kestrun::Scenery& sc = game->scenery;
  sc.IsObjects = true;
  sc.Map.Count = 1;
  sc.Map.Models[0].Count = 1;
  // From grid (7, 7, 0), 0.3 above the ground, to (7, 7, 15) on the ground.
  sc.Map.Models[0].Lines[0] = models::T3DPoint::from_ends(7, 7, 0, 7, 7, 15);
  sc.Objects.Count = 1;
  sc.Objects.Points[0] = {1, 5000, 5020, 0};
  // Grid (7, 7) stands at (X - 0.14, Y + 0.14). With the eye 20 in front of it: column 160, rows
  // 100 - 0.2 / 20 * 2000 = 80 to 110, all at ground row 110: model colour 235.
  show_from_eye(4999.86, 5000.14);
  EXPECT_EQ(px(160, 79), 0);
  for (int y = 80; y <= 110; ++y) ASSERT_EQ(px(160, y), 235) << y;
  EXPECT_EQ(px(160, 111), 0);
  EXPECT_EQ(count(235), 31);

  game->isob = false;
  clear();
  show_from_eye(4999.86, 5000.14);
  EXPECT_EQ(count(235), 0);

  // The anchor decides: at 60 units with the 50-metre view nothing is drawn.
  game->isob = true;
  game->rassto = 0;
  clear();
  show_from_eye(4999.86, 4960.14);
  EXPECT_EQ(std::ranges::count_if(cg.frame_span(), [](uint8_t c) { return c >= 225; }), 0);
  game->rassto = 1;
  show_from_eye(4999.86, 4960.14);
  EXPECT_GT(std::ranges::count_if(cg.frame_span(), [](uint8_t c) { return c >= 225; }), 0);
}

TEST_F(ViewTest, SceneryModelTurnedByItsHeading) {
  // Heading byte 64, a quarter turn: sin A = 1, cos A = 0, so grid point (gx, gy) stands at
  // (X + 0.28 * (gy - 7.5), Y + 0.28 * (gx - 7.5)). The vertical line at grid (15, 7) stands at
  // (X - 0.14, Y + 2.1); unturned it would stand at (X + 2.1, Y + 0.14).
  kestrun::Scenery& sc = game->scenery;
  sc.IsObjects = true;
  sc.Map.Count = 1;
  sc.Map.Models[0].Count = 1;
  sc.Map.Models[0].Lines[0] = models::T3DPoint::from_ends(15, 7, 0, 15, 7, 15);
  sc.Objects.Count = 1;
  sc.Objects.Points[0] = {1, 5000, 5000, 64 * std::numbers::pi / 128};
  // Eye 20 before the line, looking along +y: column 160, rows 80 to 110, model colour 235.
  show_from_eye(4999.86, 4982.1);
  for (int y = 80; y <= 110; ++y) ASSERT_EQ(px(160, y), 235) << y;
  EXPECT_EQ(px(160, 79), 0);
  EXPECT_EQ(px(160, 111), 0);
  EXPECT_EQ(count(235), 31);
}

TEST_F(ViewTest, FinishSidesInColourThree) {
  game->track.tpr = {4990, 5020, 5010, 5030};
  game->track.fin = kestrun::finish_sides(game->track.tpr);
  show_from_eye(5000, 5000);
  EXPECT_EQ(px(160, 110), 3);  // near side, depth 20
  EXPECT_EQ(px(160, 107), 3);  // far side, depth 30: row 106.67
  EXPECT_EQ(px(160, 108), 0);
}

TEST_F(ViewTest, OldFormatShowsTheMessageInsteadOfTheWorld) {
  game->track.qcolors = false;
  add(seg(SegmentKind::LowWall, 4990, 5100, 5010, 5100));
  show_from_eye(5000, 5098);
  // Two lines of full-block glyphs in colour 5: 25 characters at (5, 5), 38 at (5, 15).
  EXPECT_EQ(px(5, 5), 5);
  EXPECT_EQ(px(5 + 25 * 8 - 1, 12), 5);
  EXPECT_EQ(px(5 + 25 * 8, 12), 0);
  EXPECT_EQ(px(5 + 38 * 8 - 1, 22), 5);
  EXPECT_EQ(count(5), (25 + 38) * 64);
  EXPECT_EQ(count(199), 0);
}

TEST_F(ViewTest, OldFormatMessageTexts) {
  // A font whose glyph N has the code N in its top row and nothing below: the top pixel row of
  // each character cell spells the character's byte (bit 7 leftmost).
  std::string font(2048, '\0');
  for (int n = 0; n < 256; ++n) font[static_cast<std::size_t>(n) * 8] = static_cast<char>(n);
  dir.write("codes.fnt", font);
  cg.bReadCharTable("codes.fnt");
  game->track.qcolors = false;
  show_from_eye(5000, 5000);
  auto read_text = [&](int x, int y, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
      int code = 0;
      for (int k = 0; k < 8; ++k) code = code * 2 + (px(x + i * 8 + k, y) == 5 ? 1 : 0);
      text.push_back(static_cast<char>(code));
    }
    return text;
  };
  // "Устаревший формат карты. " and "Попробуйте открыть её с помощью Drevan", code page 866.
  EXPECT_EQ(read_text(5, 5, 26), std::string("\x93\xe1\xe2\xa0\xe0\xa5\xa2\xe8\xa8\xa9 "
                                             "\xe4\xae\xe0\xac\xa0\xe2 \xaa\xa0\xe0\xe2\xeb. ") +
                                     std::string(1, '\0'));
  EXPECT_EQ(read_text(5, 15, 39), std::string("\x8f\xae\xaf\xe0\xae\xa1\xe3\xa9\xe2\xa5 "
                                              "\xae\xe2\xaa\xe0\xeb\xe2\xec \xa5\xf1 \xe1 "
                                              "\xaf\xae\xac\xae\xe9\xec\xee Drevan") +
                                      std::string(1, '\0'));
}

}  // namespace

namespace {

// The view on a track read from its file by the race loader, as a race sees it.
TEST(ViewOnLoadedTrack, DrawsTheFileWalls) {
  testing_support::TempDir dir;
  kestrun::Track t;
  t.col = 1;
  t.lin[0] = seg(SegmentKind::LowWall, 4990, 5100, 5010, 5100);
  t.startx = 5000;
  t.starty = 5000;
  t.tpr = {100, 100, 110, 110};
  t.fin = kestrun::finish_sides(t.tpr);
  const std::vector<uint8_t> bytes = kestrun::encode_track(t);
  dir.write("WALL.RC", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

  auto pc = pc::headless::make_test_pc(dir.path());
  kestrun::ColGraph cg(*pc);
  cg.bInitGraph();
  std::ranges::fill(cg.frame_span(), uint8_t{0});
  auto game = std::make_unique<kestrun::Game>();
  game->Texture.fill(true);
  game->IsStars = false;
  auto loaded = kestrun::load_track(pc->dos(), "WALL.RC");
  ASSERT_TRUE(loaded);
  game->track = *loaded;
  kestrun::load_scenery(pc->dos(), game->track, game->scenery);
  EXPECT_FALSE(game->scenery.IsObjects);
  // Eye at (5000, 5080): the wall at depth 20, rows 79..110.
  kestrun::DrawWorld(*game, cg, 5000, 5079.5, 0);
  EXPECT_EQ(cg.bGetPixel(160, 79), 155);
  EXPECT_EQ(cg.bGetPixel(160, 110), 155);
  EXPECT_EQ(cg.bGetPixel(160, 111), 0);
}

}  // namespace

namespace {

// Eyes inside walls, on segment ends, far outside the field, with every height factor: the frame
// is drawn without touching anything outside it (the sanitizer builds watch this).
TEST(ViewRobustness, AnyEyeAndHeightFactor) {
  testing_support::TempDir dir;
  auto pc = pc::headless::make_test_pc(dir.path());
  kestrun::ColGraph cg(*pc);
  cg.bInitGraph();
  auto game = std::make_unique<kestrun::Game>();
  game->track.qcolors = true;
  game->IsStars = true;
  game->GrStarFall = true;
  game->Spd.fill(20);
  game->rassto = 3;
  const SegmentKind kinds[] = {SegmentKind::Ground, SegmentKind::LowWall, SegmentKind::HighWall,
                               SegmentKind::Arch};
  for (int i = 0; i < 40; ++i)
    game->track.lin[game->track.col++] = seg(kinds[(i / 3) % 4], static_cast<uint16_t>(100 + i * 3), 100,
                                             static_cast<uint16_t>(100 + i * 3), 160);
  game->track.lin[game->track.col++] = seg(SegmentKind::LowWall, 0, 0, 9999, 9999);
  kestrun::Scenery& sc = game->scenery;
  sc.IsObjects = true;
  sc.Map.Count = 1;
  sc.Map.Models[0].Count = 30;
  for (int j = 0; j < 30; ++j)
    sc.Map.Models[0].Lines[j] = models::T3DPoint::from_ends(j % 16, 0, 15, 15 - j % 16, 15, 0);
  sc.Objects.Count = 3;
  sc.Objects.Points[0] = {1, 130, 130, 0.5};
  sc.Objects.Points[1] = {7, 140, 130, 0};  // no such model: passed over
  sc.Objects.Points[2] = {1, -32768, 32767, 1};
  game->isrec = true;
  game->rectime = 2000;
  game->time = 1999.9;
  const double eyes[][2] = {{130, 130},     {100, 100},   {130.0001, 100},
                            {-5000, 20000}, {9999, 9999}, {220, 130}};
  for (uint8_t He : {0, 1, 10, 255})
    for (const auto& e : eyes)
      for (int a = 0; a < 16; ++a) {
        game->He = He;
        kestrun::DrawWorld(*game, cg, e[0], e[1], a * std::numbers::pi / 8 + 0.01);
      }
  SUCCEED();
}

}  // namespace
