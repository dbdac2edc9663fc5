// The in-race map's segments against their plain rule: a segment is drawn when one of its ends
// lies less than 400 m from the bus (the sum of the axis distances), as a line between the ends'
// map points, each point worked out from the offset to the bus rounded on its own. The map takes
// shortcuts (the bus rounded once for every end, a list of segments kept while the bus stays in a
// square); these tests put the bus on and beside half metres and the ends on and beside the
// 400-m edge, and move the bus and change the track between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "formats/track.h"
#include "kestrun/hud/hud_cache.h"
#include "kestrun/hud/minimap.h"
#include "overlay_fixture.h"

namespace {

using kestrun::Lines;
using overlay_test::OverlayTest;

constexpr uint8_t kSegment = 15;

class MapSegments : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    game->ismap = 1;
    game->isrec = false;
    game->track.startx = game->track.starty = 0;  // start and finish far from every bus below
    game->track.tpr = {0, 0, 0, 0};
  }

  // The frame create1minimap draws for the bus at (bx, by), and the one of the plain rule; the
  // pixels of the bus mark (drawn over the segments) are left out of both.
  void expect_plain_rule(double bx, double by, const char* what) {
    game->tekbus.x = bx;
    game->tekbus.y = by;
    const kestrun::Track& t = game->track;
    clear();
    kestrun::create1minimap(*game, cg, *cache, 0);
    const std::vector<uint8_t> got(cg.frame_span().begin(), cg.frame_span().end());
    clear();
    for (int i = 0; i < t.col; ++i) {
      const Lines& l = t.lin[static_cast<std::size_t>(i)];
      const double x1 = kestrun::x1_of(l), y1 = l.Y1, x2 = l.X2, y2 = l.Y2;
      if (kestrun::near_bus(bx, by, x1, y1) || kestrun::near_bus(bx, by, x2, y2)) {
        const kestrun::MapPoint a = kestrun::map_point(*game, bx, by, x1, y1),
                                b = kestrun::map_point(*game, bx, by, x2, y2);
        cg.bLine(a.x, a.y, b.x, b.y, kSegment);
      }
    }
    const std::vector<uint8_t> want(cg.frame_span().begin(), cg.frame_span().end());
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (bus_mark[i]) continue;
      ASSERT_EQ(got[i] == kSegment, want[i] == kSegment)
          << what << ": bus " << bx << " " << by << ", column " << i % 320 << " row " << i / 320;
    }
  }

  // The pixels of the bus mark alone (heading 0).
  void mark_bus() {
    const uint16_t col = game->track.col;
    game->track.col = 0;
    clear();
    kestrun::create1minimap(*game, cg, *cache, 0);
    for (std::size_t i = 0; i < bus_mark.size(); ++i) bus_mark[i] = cg.frame_span()[i] != 0;
    game->track.col = col;
  }

  std::vector<bool> bus_mark = std::vector<bool>(64000);
  // The map's parts kept from frame to frame, as a race keeps them.
  std::unique_ptr<kestrun::HudCache> cache = std::make_unique<kestrun::HudCache>();
};

uint16_t metres(double v) {
  return static_cast<uint16_t>(std::clamp(v, 0.0, 9999.0));
}

TEST_F(MapSegments, DrawAsThePlainRuleOnHalfMetresAndAtTheEdge) {
  std::mt19937 rng(17);
  const auto real = [&](double lo, double hi) { return lo + (hi - lo) * (rng() % 1000003) / 1000003.0; };
  // Fractions of the bus's metre: ties, a hair either side of them and of the shortcut's margin,
  // whole metres and anything.
  const double hair = 1.0 / 1048576;
  const double fractions[] = {0.5,
                              -0.5,
                              0.5 - hair,
                              0.5 - hair * 1.0001,
                              0.5 - hair * 0.9999,
                              -0.5 + hair,
                              0.5 + 1e-12,
                              0.5 - 1e-12,
                              0.0,
                              0.25,
                              -0.499999,
                              0.4999999,
                              std::nextafter(0.5, 0.0),
                              std::nextafter(0.5, 1.0)};
  mark_bus();
  for (int round = 0; round < 400; ++round) {
    const double cx = 2000 + static_cast<int>(rng() % 6000), cy = 2000 + static_cast<int>(rng() % 6000);
    const double bx = cx + fractions[rng() % std::size(fractions)],
                 by = cy + (rng() % 3 == 0 ? real(-0.5, 0.5) : fractions[rng() % std::size(fractions)]);
    // Ends at axis distances of 396 to 404 in every direction, and anywhere around.
    kestrun::Track& t = game->track;
    t.col = 60;
    for (int i = 0; i < t.col; ++i) {
      const auto end = [&](uint16_t& x, uint16_t& y) {
        const double d = rng() % 4 == 0 ? real(0, 800) : 396 + static_cast<int>(rng() % 9);
        const double along = real(0, d), sx = rng() % 2 ? 1 : -1, sy = rng() % 2 ? 1 : -1;
        x = metres(std::round(cx + sx * along));
        y = metres(std::round(cy + sy * (d - along)));
      };
      Lines& l = t.lin[static_cast<std::size_t>(i)];
      uint16_t x1 = 0;
      end(x1, l.Y1);
      end(l.X2, l.Y2);
      l.X1 = kestrun::with_kind(x1, static_cast<kestrun::SegmentKind>(rng() % 4));
    }
    expect_plain_rule(bx, by, "random track");
  }
}

TEST_F(MapSegments, FollowTheBusAndTheTrackFromFrameToFrame) {
  // A grid of segments every 40 m, wider than the map shows; the bus drives across it in steps
  // of a few decimetres, goes up to 24 m and more from where it was, jumps, stands, and the track
  // changes under it.
  kestrun::Track& t = game->track;
  t.col = 0;
  for (int gx = 0; gx < 50; ++gx)
    for (int gy = 0; gy < 50; ++gy) {
      const auto x = static_cast<uint16_t>(4000 + 40 * gx), y = static_cast<uint16_t>(4000 + 40 * gy);
      t.lin[t.col++] = {x, y, static_cast<uint16_t>(x + 13), static_cast<uint16_t>(y + 7)};
    }
  mark_bus();
  struct Step {
    double dx, dy;
    int change;  // 0: none; 1: a segment moved; 2: one segment fewer; 3: one more
  };
  const Step steps[] = {
      {0.4, 0, 0},   {0.4, 0, 0},   {0, 0, 1},    {0, 0, 0},  {-0.37, 0.3, 0}, {12, 0, 0},    {11.5, 0, 0},
      {0, 0, 0},     {0, -23.7, 0}, {0, 0, 2},    {25, 0, 0}, {0, -25, 2},     {0.5, 0.5, 0}, {0, 0, 0},
      {0, 0, 3},     {3, 1, 0},     {0, 0, 0},    {0, 0, 1},  {-80, 40, 0},    {0.2, 0, 0},   {0, 0, 0},
      {-20, -20, 0}, {0, 0, 2},     {23.9, 0, 0}, {0, 0, 0},  {0.2, 0, 0},     {0, 0, 3},     {0, 0, 0},
  };
  double bx = 4990.3, by = 5001.1;
  for (std::size_t n = 0; n < std::size(steps); ++n) {
    bx += steps[n].dx;
    by += steps[n].dy;
    switch (steps[n].change) {
      case 1:
        t.lin[static_cast<std::size_t>(n * 7)].X2 = static_cast<uint16_t>(std::round(bx) + 150);
        break;
      case 2:
        --t.col;
        break;
      case 3:
        t.lin[t.col++] = {static_cast<uint16_t>(bx - 100), static_cast<uint16_t>(by),
                          static_cast<uint16_t>(bx + 100), static_cast<uint16_t>(by + 50)};
        break;
      default:
        break;
    }
    SCOPED_TRACE(n);
    expect_plain_rule(bx, by, "step");
  }
  // A random walk of steps up to 8 m along each axis, so that the kept list's square meets the
  // 400-m edge at every offset.
  std::mt19937 rng(23);
  for (int n = 0; n < 300; ++n) {
    bx = std::clamp(bx + (static_cast<int>(rng() % 1601) - 800) / 100.0, 4600.0, 5600.0);
    by = std::clamp(by + (static_cast<int>(rng() % 1601) - 800) / 100.0, 4600.0, 5600.0);
    SCOPED_TRACE(n);
    expect_plain_rule(bx, by, "walk");
  }
}

TEST_F(MapSegments, BusNotFiniteOrFarAway) {
  kestrun::Track& t = game->track;
  t.col = 3;
  t.lin[0] = {100, 100, 900, 900};
  t.lin[1] = {9000, 9000, 9999, 9999};
  t.lin[2] = {5000, 5000, 5100, 5000};
  mark_bus();
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const double buses[][2] = {{nan, 5000},       {5000, nan},   {inf, 5000},      {-inf, -inf},
                             {1048576.5, 5000}, {5000, 1e300}, {5000.5, 5000.5}, {5000, 5000}};
  for (const auto& b : buses) expect_plain_rule(b[0], b[1], "odd bus");
}

}  // namespace
