// The in-race minimap and the overlay: pixels worked out from the map rule (column
// 160 + floor(dx / 4), row 100 + dy / 4 truncated, shown below an axis distance of 400), the dial
// geometry (centres (210, 172) and (275, 172), needle tips 21 x 17 and tails 6 x 5), and the
// texts at their places, read back through a font that spells character codes.
#include "kestrun/hud/overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "formats/track.h"
#include "kestrun/hud/minimap.h"
#include "kestrun/race/show_world.h"
#include "kestrun/render/view.h"
#include "overlay_fixture.h"
#include "text/cp866.h"
#include "text/i18n.h"

namespace {

using kestrun::Lines;
using kestrun::MapPoint;
using kestrun::SegmentKind;
using overlay_test::OverlayTest;

constexpr uint8_t kSegment = 15, kStart = 10, kFinish = 3, kGhost = 14, kBus = 4, kTrail = 13;

TEST(MapPoint, ColumnFloorsRowTruncates) {
  const kestrun::Game game;
  struct Case {
    double x, y;
    MapPoint p;
  };
  const Case cases[] = {
      {4990, 5000, {157, 100}},      // 10 to the left: floor(-10 / 4) = -3
      {5000, 4990, {160, 98}},       // 10 above: -10 div 4 = -2
      {5010, 5010, {162, 102}},      // right and below
      {4999, 4999, {159, 100}},      // floor(-1 / 4) = -1, but -1 div 4 = 0
      {4996, 4996, {159, 99}},       // -4: both -1
      {4995, 4995, {158, 99}},       // -5: floor -2, div -1
      {5003, 5003, {160, 100}},      // 3: both 0
      {4999.5, 5000.5, {160, 100}},  // the offsets round to the even 0 first
      {4998.5, 5001.5, {159, 100}},  // -1.5 -> -2 -> -1; 1.5 -> 2 -> 0
      {5399, 5399, {259, 199}},     {4601, 4601, {60, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kestrun::map_point(game, 5000, 5000, c.x, c.y), c.p) << c.x << " " << c.y;
}

TEST(MapPoint, NearMeansAxisDistanceBelowFourHundred) {
  EXPECT_TRUE(kestrun::near_bus(5000, 5000, 5399, 5000));
  EXPECT_TRUE(kestrun::near_bus(5000, 5000, 4800, 5199));
  EXPECT_FALSE(kestrun::near_bus(5000, 5000, 5400, 5000));
  EXPECT_FALSE(kestrun::near_bus(5000, 5000, 4800, 4800));
  EXPECT_DOUBLE_EQ(kestrun::rasst(1, 2, 4, -2), 7);
}

TEST_F(OverlayTest, SegmentsWithOneEndNearAreDrawnWhateverTheirKind) {
  kestrun::Track& t = game->track;
  t.startx = t.starty = 0;  // start and finish far away
  // A low wall with one end 200 + 199 = 399 away: from (210, 149) to (310, 149).
  t.lin[0] = {kestrun::with_kind(5200, SegmentKind::LowWall), 5199, 5600, 5199};
  // An arch whose ends are 400 and 500 away: not shown (it would be column 110, rows 25..50).
  t.lin[1] = {kestrun::with_kind(4800, SegmentKind::Arch), 4800, 4800, 4700};
  // A ground line beside the bus, from (150, 100) to (150, 125).
  t.lin[2] = {4960, 5000, 4960, 5100};
  t.col = 3;
  kestrun::create1minimap(*game, cg, 0);
  EXPECT_EQ(count_row(kSegment, 149, 210, 310), 101);
  EXPECT_EQ(px(209, 149), 0);
  EXPECT_EQ(px(311, 149), 0);
  for (int y = 20; y <= 55; ++y) EXPECT_EQ(px(110, y), 0) << y;
  EXPECT_EQ(px(150, 100), kSegment);
  EXPECT_EQ(px(150, 125), kSegment);
  EXPECT_EQ(count(kSegment), 101 + 26);
}

TEST_F(OverlayTest, StartAndFinishWhenNear) {
  kestrun::Track& t = game->track;
  t.startx = 5100, t.starty = 5100;  // 200 away: circle around (185, 125)
  t.tpr = {4990, 4960, 5010, 4970};  // corners map to (157, 90) and (162, 93): -30 div 4 = -7
  kestrun::create1minimap(*game, cg, 0);
  EXPECT_EQ(px(187, 125), kStart);
  EXPECT_EQ(px(185, 123), kStart);
  EXPECT_EQ(count(kStart), 12);  // the radius-2 circle's pixels
  EXPECT_EQ(count(kFinish), 6 * 4);
  EXPECT_EQ(px(157, 90), kFinish);
  EXPECT_EQ(px(162, 93), kFinish);

  // One near corner is enough: the bar runs to the far corner's point, clipped to the frame.
  clear();
  t.startx = 5300;  // 300 + 100 = 400: not near
  t.tpr = {3000, 3000, 5010, 5010};
  kestrun::create1minimap(*game, cg, 0);
  EXPECT_EQ(count(kStart), 0);
  // Columns 0..162, rows 0..102, less the bus drawn over it: its circle (12 pixels) and the two
  // pixels of its heading line inside the circle.
  EXPECT_EQ(count(kFinish), 163 * 103 - 14);

  clear();
  t.tpr = {3000, 3000, 5400, 5000};  // both corners 400 or more away
  kestrun::create1minimap(*game, cg, 0);
  EXPECT_EQ(count(kFinish), 0);
}

TEST_F(OverlayTest, GhostOfTheRecordRun) {
  game->isrec = true;
  game->rectime = 10;
  for (int s = 1; s < 10; ++s) game->koord[s] = {0, 0, static_cast<uint16_t>((5000 + 10 * s) * 6), 5000 * 6};
  struct Case {
    bool isrec;
    double time;
    int cx;  // centre column of the ghost's circle on row 100, or 0 for none
  };
  const Case cases[] = {
      {true, 3.5, 168},  // half-way between 5030 and 5040: dx 35, floor(8.75) = 8
      {true, 1.0, 0},    // only after the first second
      {true, 1.5, 163},  // 5015: dx 15 -> 3
      {true, 20, 182},   // after the record's last second it stays at second 9: 5090
      {false, 3.5, 0},   // no record loaded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    clear();
    game->isrec = c.isrec;
    game->time = c.time;
    kestrun::create1minimap(*game, cg, 0);
    if (c.cx == 0) {
      EXPECT_EQ(count(kGhost), 0);
      continue;
    }
    EXPECT_EQ(px(c.cx + 3, 100), kGhost);
    EXPECT_EQ(px(c.cx, 103), kGhost);
    EXPECT_EQ(px(c.cx, 97), kGhost);
    EXPECT_EQ(px(c.cx, 100), 0);
  }
  // A ghost 400 or more away is not shown.
  clear();
  for (int s = 1; s < 10; ++s) game->koord[s] = {0, 0, 5300 * 6, 5100 * 6};
  game->isrec = true;
  game->time = 5;
  kestrun::create1minimap(*game, cg, 0);
  EXPECT_EQ(count(kGhost), 0);
}

TEST_F(OverlayTest, BusAndHeading) {
  struct Case {
    double aa;
    int ex, ey;  // end of the heading line; the next pixel beyond it stays clear
    int bx, by;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {0, 160, 108, 160, 109},       // 100 + 7.5 = 107.5 -> 108 (to even)
      {pi, 160, 92, 160, 91},        // 92.5 -> 92
      {pi / 2, 145, 100, 144, 100},  // 160 - 15
      {3 * pi / 2, 175, 100, 176, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aa);
    clear();
    kestrun::create1minimap(*game, cg, c.aa);
    EXPECT_EQ(px(c.ex, c.ey), kBus);
    EXPECT_EQ(px(c.bx, c.by), 0);
    EXPECT_EQ(px(160, 100), kBus);  // the line's start, in the circle's middle
  }
  // The circle of radius 2 around (160, 100).
  clear();
  game->horizont = 100;
  kestrun::create1minimap(*game, cg, 0);
  EXPECT_EQ(px(162, 100), kBus);
  EXPECT_EQ(px(158, 100), kBus);
  EXPECT_EQ(px(160, 98), kBus);
}

TEST_F(OverlayTest, TrailOnlyWithMapModeTwoAfterOneSecond) {
  // The run's own path: 40 m a second eastwards from the bus, so second s maps to column
  // 160 + 10 s on row 100.
  for (int s = 0; s <= 5; ++s) game->koord[s] = {static_cast<uint16_t>((5000 + 40 * s) * 6), 5000 * 6, 0, 0};
  struct Case {
    uint8_t ismap;
    double time;
    int pixels;  // of the trail, all on row 100 from column 160
  };
  const Case cases[] = {
      {1, 3.5, 0}, {2, 0.9, 0}, {2, 1.0, 11}, {2, 1.9, 11}, {2, 3.5, 31}, {0, 3.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.ismap} << " " << c.time);
    clear();
    game->ismap = c.ismap;
    game->time = c.time;
    kestrun::DrawOverlay(*game, cg, 0);
    EXPECT_EQ(count(kTrail), c.pixels);
    EXPECT_EQ(count_row(kTrail, 100, 160, 160 + c.pixels - 1), c.pixels);
  }
}

TEST_F(OverlayTest, MinimapOnlyWhenSwitchedOn) {
  game->ispribor = false;
  game->ismap = 0;
  kestrun::DrawOverlay(*game, cg, 0);
  EXPECT_EQ(px(162, 100), 0);
  game->ismap = 1;
  kestrun::DrawOverlay(*game, cg, 0);
  EXPECT_EQ(px(162, 100), kBus);
}

TEST_F(OverlayTest, DialsNeedlesAndScales) {
  struct Pixel {
    int x, y;
    uint8_t colour;
  };
  struct Case {
    double speed, oborot;
    std::vector<Pixel> pixels;
  };
  const Case cases[] = {
      // Speed 0: a = -0.8, tip (210 - 15, 172 + 12), tail (210 + 4, 172 - 4). Revs 1000: a = 1,
      // tip (275 - 11, 172 - 14), tail (275 + 3, 172 + 4).
      {0, 1000, {{195, 184, 4}, {214, 168, 4}, {264, 158, 4}, {278, 176, 4}}},
      // Speed 20: a = 0, tip (189, 172) on the centre row, tail (216, 172). Revs 500: a = 0.
      {20, 500, {{189, 172, 4}, {216, 172, 4}, {254, 172, 4}, {281, 172, 4}}},
      // Reversing at -1 km/h shows as 1 km/h: a = -0.76, tip (210 - 15, 172 + 12), tail
      // (210 + 4, 172 - 3). Revs 0: a = -1, tip (264, 186), tail (278, 168).
      {-1, 0, {{195, 184, 4}, {214, 169, 4}, {264, 186, 4}, {278, 168, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    clear();
    game->tekbus.speed = c.speed;
    game->tekbus.oborot = c.oborot;
    kestrun::DrawOverlay(*game, cg, 0);
    for (const Pixel& p : c.pixels) EXPECT_EQ(px(p.x, p.y), p.colour) << p.x << "," << p.y;
    // Outlines: half-axes 30 and 25 around both centres.
    for (const int cx : {210, 275}) {
      EXPECT_EQ(px(cx - 30, 172), 15);
      EXPECT_EQ(px(cx + 30, 172), 15);
      EXPECT_EQ(px(cx, 147), 15);
      EXPECT_EQ(px(cx, 197), 15);
    }
    // Speed marks: i = 0 at a = -0.8, i = 7 at a = 2, i = 12 at a = 4; rev mark i = 5 at a = 4.
    EXPECT_EQ(px(195, 186), 15);
    EXPECT_EQ(px(219, 154), 15);
    EXPECT_EQ(px(224, 187), 15);
    EXPECT_EQ(px(289, 185), 15);
  }
  // The rev mark at 0 (a = -1) is at (264, 186), where the needle at 0 revs ends.
  clear();
  game->tekbus.oborot = 1000;
  kestrun::DrawOverlay(*game, cg, 0);
  EXPECT_EQ(px(264, 186), 15);
  // The needles alone are in colour 4: (214, 168)-(195, 184) has 20 pixels (x-major), (278, 176)-
  // (264, 158) 19 (y-major).
  EXPECT_EQ(count(4), 20 + 19);
}

TEST_F(OverlayTest, NumbersInPlaceOfTheDials) {
  game->ispribor = false;
  struct Case {
    double speed, oborot;
    std::string speed_text, oborot_text;
  };
  const Case cases[] = {
      {7.4, 1234.5, "07", "1234"},  // 1234.5 rounds to the even 1234
      {-1, 0, "0-1", "00"},
      {99.5, 2500, "100", "2500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    clear();
    game->tekbus.speed = c.speed;
    game->tekbus.oborot = c.oborot;
    kestrun::DrawOverlay(*game, cg, 0);
    EXPECT_EQ(text_at(200, 179, static_cast<int>(c.speed_text.size()), 15), c.speed_text);
    EXPECT_EQ(text_at(200, 189, static_cast<int>(c.oborot_text.size()), 15), c.oborot_text);
    EXPECT_EQ(px(180, 172), 0);  // no dial
  }
}

TEST_F(OverlayTest, ClockTexts) {
  struct Case {
    double time;
    std::string text;
  };
  const Case cases[] = {
      {65.4, "01.05"}, {600, "10.00"}, {0, "00.00"},    {59.5, "01.00"},  // 59.5 -> 60
      {0.5, "00.00"},  {1.5, "00.02"}, {2000, "33.20"}, {119.49, "01.59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kestrun::clock_text(c.time), c.text) << c.time;
    clear();
    game->time = c.time;
    kestrun::DrawOverlay(*game, cg, 0);
    EXPECT_EQ(text_at(280, 189, 5, 10), c.text) << c.time;
  }
}

TEST_F(OverlayTest, ViewDistanceNoticeWhileTheTimerRuns) {
  game->ispribor = false;
  game->timer = 0;
  kestrun::DrawOverlay(*game, cg, 0);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(px(x, 10), 0) << x;
  for (uint8_t r = 0; r < 4; ++r) {
    clear();
    game->timer = 40;
    game->rassto = r;
    kestrun::DrawOverlay(*game, cg, 0);
    const std::string expected = text::tr(kestrun::Strings[r]);
    EXPECT_EQ(text_at(10, 10, static_cast<int>(expected.size()), 15), expected);
  }
  // A view setting out of its range shows nothing instead of reading past the table.
  clear();
  game->rassto = 9;
  kestrun::DrawOverlay(*game, cg, 0);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(px(x, 10), 0) << x;
}

TEST_F(OverlayTest, DarkTextColoursOnABrightBackground) {
  game->Wht = 3;
  game->Grn = 8;
  game->time = 65.4;
  kestrun::DrawOverlay(*game, cg, 0);
  EXPECT_EQ(text_at(280, 189, 5, 8), "01.05");
  EXPECT_EQ(px(180, 172), 3);
}

TEST_F(OverlayTest, DrawnInOrderMapThenDialsThenTexts) {
  // A wall on the map through the speed needle's tip (195, 184): map row 184 is 336 below the bus.
  game->ismap = 1;
  game->track.lin[0] = {4960, 5336, 5360, 5336};
  game->track.col = 1;
  game->track.startx = game->track.starty = 0;
  kestrun::DrawOverlay(*game, cg, 0);
  EXPECT_EQ(px(170, 184), kSegment);
  EXPECT_EQ(px(195, 184), 4);  // the needle over the map
}

TEST_F(OverlayTest, OverlayAlsoOverTheOldFormatMessage) {
  game->time = 65.4;
  game->ispribor = false;
  const std::string_view message = "Устаревший формат карты. "_cp;
  for (const bool current : {false, true}) {
    SCOPED_TRACE(current);
    clear();
    game->track.qcolors = current;
    game->track.iscolor = current;
    kestrun::ShowWorld(*game, cg, 5000, 5000, 0);
    EXPECT_EQ(text_at(280, 189, 5, 10), "01.05");
    EXPECT_EQ(text_at(200, 189, 2, 15), "00");
    EXPECT_EQ(text_at(5, 5, static_cast<int>(message.size()), 5) == message, !current);
  }
}

TEST_F(OverlayTest, WildStateNeverDrawsOutsideTheFrame) {
  // Values no race produces: the overlay bounds every index and converts every number safely
  // (the sanitizer build checks the memory side).
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double values[] = {nan, inf, -inf, 1e300, -1e300, 1e9, -5, 0};
  game->isrec = true;
  game->ismap = 2;
  game->timer = 1;
  game->rassto = 200;
  game->rectime = 65535;
  game->track.col = 65535;
  game->YY5 = 0;
  for (const double v : values) {
    game->time = v;
    game->tekbus.x = v;
    game->tekbus.speed = v;
    game->tekbus.oborot = v;
    uint16_t second = 0;
    kestrun::DrawOverlay(*game, cg, second, v);
    EXPECT_LE(second, 2000);
  }
}

}  // namespace
