// The first-person view on small tracks made for each rule: what a wall straight ahead fills,
// what hides what, the opponent's bus, bad numbers; the cells that find what is near; routes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kestrun_later/autopilot.h"
#include "kestrun_later/palette16.h"
#include "kestrun_later/view3d.h"

namespace {

using namespace kestrun_later;

// The finish is moved 4000 m from the eye's usual place on both axes, so what is drawn for it
// cannot enter the pixel counts below.
later::TTrack track_of(std::vector<later::TSegment> segments) {
  later::TTrack t = later::NewTrack();
  t.Segments = std::move(segments);
  t.Finish = {9000, 9000, 9010, 9010};  // out of sight
  return t;
}

// A whole 640 by 480 screen, one colour index a byte, row after row; the view covers only its
// first kViewHeight rows. at() checks no bounds, so callers keep x within 0..639 and y within
// 0..479.
struct Frame {
  std::vector<uint8_t> page = std::vector<uint8_t>(640 * 480, 0);
  uint8_t at(int x, int y) const {
    return page[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
  }
  // Either shade counts, so the tests do not depend on how a wall's direction picks its colour.
  bool wall(int x, int y) const { return at(x, y) == kWall || at(x, y) == kWallShade; }
};

// The eye at (5000, 5000) looking along +x.
Frame draw(const later::TTrack& t, std::vector<ViewBus> buses = {}, Eye eye = {5000, 5000, 0}) {
  Frame f;
  // A new WorldView for each frame: nothing cached for one track can leak into the next picture.
  WorldView v;
  v.draw(f.page, t, eye, buses);
  return f;
}

TEST(View, AWallStraightAheadFillsItsColumnsFromTopToFoot) {
  // A low wall across the view 20 m ahead: foot at row 150 + 350 * 1.5 / 20, top 350 * 1.5 / 20 above.
  const Frame f = draw(track_of({{5020, 4900, 5020, 5100, later::kWall}}));
  // With the figures above, the foot falls at 150 + 26.25 = 176.25 and the top at 150 - 26.25 =
  // 123.75. The checks stay about two rows off both edges, so rounding by a row does not matter.
  const double foot = kHorizon + kFocal * kEyeHeight / 20,
               top = kHorizon - kFocal * (kLowWallHeight - kEyeHeight) / 20;
  // At 20 m the screen's half width spans 320 * 20 / 350, about 18 m, and the wall reaches 100 m
  // to each side, so even the outermost columns must show it.
  for (const int x : {0, 320, 639}) {
    EXPECT_TRUE(f.wall(x, static_cast<int>(top) + 2)) << x;
    EXPECT_TRUE(f.wall(x, static_cast<int>(foot) - 2)) << x;
    EXPECT_EQ(f.at(x, static_cast<int>(top) - 2), kSky) << x;
    EXPECT_NE(f.at(x, static_cast<int>(foot) + 2), kWall) << x;
  }
}

TEST(View, NothingBehindTheEyeOrBeyondSight) {
  // One wall is 20 m behind the eye, the other 500 m ahead. High walls are used because they rise
  // above eye level: if drawn at all, they would cross the row just above the horizon, even from
  // far away.
  for (const later::TSegment& s : {later::TSegment{4980, 4900, 4980, 5100, later::kHWall},
                                   later::TSegment{5000 + 500, 4900, 5500, 5100, later::kHWall}}) {
    const Frame f = draw(track_of({s}));
    for (int x = 0; x < 640; x += 7) EXPECT_FALSE(f.wall(x, kHorizon - 1)) << x;
  }
}

TEST(View, AHighWallRisesAboveANearerLowWall) {
  const Frame f =
      draw(track_of({{5020, 4900, 5020, 5100, later::kWall}, {5040, 4900, 5040, 5100, later::kHWall}}));
  // The low wall's top is at row 123 and the high one's, 40 m away, at row 66. Row 94, halfway,
  // can therefore only be filled by the farther wall.
  const int low_top = static_cast<int>(kHorizon - kFocal * (kLowWallHeight - kEyeHeight) / 20);
  const int high_top = static_cast<int>(kHorizon - kFocal * (11 - kEyeHeight) / 40);
  EXPECT_TRUE(f.wall(320, (low_top + high_top) / 2));
  EXPECT_EQ(f.at(320, high_top - 3), kSky);
}

TEST(View, AGroundLineShowsInFrontOfAWallAndNotBehindIt) {
  // Ground lines across the view at 10 m (in front of the wall at 20 m) and at 30 m (behind it).
  const Frame front =
      draw(track_of({{5020, 4900, 5020, 5100, later::kWall}, {5010, 4900, 5010, 5100, later::kFlat}}));
  // The line at 30 m would fall on row 150 + 17.5, between the wall's top (123) and foot (176), so
  // the wall has to cover it. The line at 10 m falls near row 203, below the foot.
  const Frame behind =
      draw(track_of({{5020, 4900, 5020, 5100, later::kWall}, {5030, 4900, 5030, 5100, later::kFlat}}));
  const int row10 = static_cast<int>(std::lround(kHorizon + kFocal * kEyeHeight / 10));
  // Exactly one of three rows may hold the line: its place may be off by a row, its thickness may
  // not.
  int seen = 0;
  for (int y = row10 - 1; y <= row10 + 1; ++y) seen += front.at(320, y) == kGroundLine;
  EXPECT_EQ(seen, 1);
  for (int y = 0; y < kViewHeight; ++y) EXPECT_NE(behind.at(320, y), kGroundLine) << y;
}

TEST(View, TheOpponentIsDrawnAheadAndNotAroundTheEye) {
  const later::TTrack t = track_of({});
  const Frame ahead = draw(t, {ViewBus{5030, 5000, 0, 5, 1}});
  const Frame around = draw(t, {ViewBus{5000, 5000, 0, 5, 1}});
  int yellow_ahead = 0, yellow_around = 0;
  for (std::size_t i = 0; i < 640u * kViewHeight; ++i) {
    yellow_ahead += ahead.page[i] == kYellow;
    yellow_around += around.page[i] == kYellow;
  }
  EXPECT_GT(yellow_ahead, 100);
  EXPECT_EQ(yellow_around, 0);
}

TEST(View, BadNumbersDrawTheBackgroundOnly) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const later::TTrack t = track_of({{5020, 4900, 5020, 5100, later::kWall}});
  // The last eye is finite but far too large for an integer, so a check for NaN and infinity alone
  // would not keep it out of a conversion to a cell or pixel number.
  for (const Eye& eye :
       {Eye{nan, 5000, 0}, Eye{5000, inf, 0}, Eye{5000, 5000, nan}, Eye{1e300, -1e300, 1e10}}) {
    const Frame f = draw(t, {ViewBus{nan, nan, nan, 5, 1}}, eye);
    EXPECT_EQ(f.at(320, 10), kSky);
  }
}

TEST(View, TheCellsFindEverySegmentNearAndUpdateWithTheTrack) {
  later::TTrack t = track_of({});
  for (int i = 0; i < 4096; ++i) {
    // Multiplying and wrapping scatters the segments the same way on each run: i = 300 gives x =
    // 1101, y = 7302.
    const int x = (i * 37) % 9999, y = (i * 91) % 9999;
    t.Segments.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<int16_t>(std::min(x + 300, 9999)), static_cast<int16_t>(y),
                          later::kWall});
  }
  TrackCells cells;
  std::vector<uint16_t> segs, objs;
  cells.near(t, 5000, 5000, 400, segs, objs);
  // Marking by index lets the cells list extra or repeated segments; only a missing one fails.
  std::vector<bool> listed(t.Segments.size());
  for (const uint16_t i : segs) listed[i] = true;
  for (std::size_t i = 0; i < t.Segments.size(); ++i) {
    const later::TSegment& s = t.Segments[i];
    // Near means touching the square 4600..5400, not having an end in its middle: a segment from x
    // = 4350 to 4650 counts. Y1 is enough for the other axis, since these segments have Y1 equal
    // to Y2.
    const bool near = std::max<int>(s.X1, s.X2) >= 4600 && std::min<int>(s.X1, s.X2) <= 5400 &&
                      s.Y1 >= 4600 && s.Y1 <= 5400;
    if (near) {
      EXPECT_TRUE(listed[i]) << i;
    }
  }
  // The same cells and output vectors are used again on the shortened track. An index kept from
  // the first call would point past the end of Segments.
  t.Segments.resize(1);
  cells.near(t, 5000, 5000, 400, segs, objs);
  for (const uint16_t i : segs) EXPECT_LT(i, 1u);
}

// Many scenery objects at every distance and angle, with walls between them and an arch ahead.
later::TTrack crowded_track() {
  later::TTrack t = track_of({{5030, 4980, 5030, 4995, later::kWall},
                              {5060, 5005, 5060, 5030, later::kHWall},
                              {5015, 4990, 5015, 5010, later::kArc}});
  t.Mods.Count = 3;
  for (std::size_t m = 0; m < 3; ++m) {
    t.Mods.Models[m].Count = later::kMaxModelLines;
    for (int j = 0; j < later::kMaxModelLines; ++j)
      t.Mods.Models[m].Lines[static_cast<std::size_t>(j)] = {static_cast<uint8_t>(j * 37 + m),
                                                             static_cast<uint8_t>(j * 23),
                                                             static_cast<uint8_t>(j * 11 + 0x1F)};
  }
  // Model numbers run from 1 to 3, though Models is indexed from 0. The objects stand from x =
  // 5003 to 5401 in a strip 30 m wide, close enough together to overlap in the view, where the
  // drawing order shows.
  for (int i = 0; i < 200; ++i)
    t.Objects.push_back({static_cast<uint8_t>(i % 3 + 1), static_cast<int16_t>(5003 + i * 2),
                         static_cast<int16_t>(4985 + (i * 7) % 30), i * 0.37});
  return t;
}

TEST(View, ObjectsSharedAmongHelperThreadsDrawTheFrameOneThreadDraws) {
  const later::TTrack t = crowded_track();
  for (const Eye eye :
       {Eye{5000, 5000, 0}, Eye{5000, 5000, 0.4}, Eye{5100, 5010, 3.0}, Eye{5050, 4999, 1.2}}) {
    Frame alone, shared, again;
    WorldView one, helped;
    one.set_object_threads(1);
    helped.set_object_threads(4);
    one.draw(alone.page, t, eye);
    helped.draw(shared.page, t, eye);
    helped.draw(again.page, t, eye);  // the layers are left clear for the next frame
    // The whole page is compared, so a stray write below the view fails too.
    EXPECT_EQ(alone.page, shared.page) << eye.X << " " << eye.Angle;
    EXPECT_EQ(alone.page, again.page) << eye.X << " " << eye.Angle;
    int scenery = 0;
    for (int y = 0; y < kViewHeight; ++y)
      for (int x = 0; x < kViewWidth; ++x) scenery += alone.at(x, y) == kScenery;
    // Without this the comparisons would also hold for frames showing no objects.
    EXPECT_GT(scenery, 100) << "the objects are in sight";
  }
}

TEST(Route, ParseTellsTheLineOfAMistake) {
  std::string error;
  EXPECT_TRUE(parse_route("# a route\n1 2\n\n3 4 # end\n", error));
  // Lines count from 1. A third number, a missing one and "nan" are each refused, and so is a
  // route of a single point, which has no line to blame.
  const std::vector<std::pair<const char*, const char*>> bad = {{"1 2\nx 4\n", "route line 2"},
                                                                {"1 2\n3\n", "route line 2"},
                                                                {"1 2 3\n4 5\n", "route line 1"},
                                                                {"1 2\n", "two points"},
                                                                {"1 nan\n2 3\n", "route line 1"}};
  for (const auto& [text, message] : bad) {
    EXPECT_FALSE(parse_route(text, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
