// The wireframe view: the transform and projection of the start view, the near cut of segments,
// the bounds of Where, CorLine's far bound and its circle for a point, SqrDist's three cases, the
// deletion scan, and the view keys' limits and rotation wrap.
#include "wireframer/wireframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench.h"

namespace wireframer_test {
namespace {

using models::T3DPoint;
using wireframer::PointType;
using wireframer::Wireframe;

constexpr int kSegmentColour = graph::LightGreen;  // the cursor plane's dots are white

struct ViewBench : Bench {
  ViewBench() {
    view.reset();
    port();
  }
  void port() { view.SetPort(160, 0, 639, 349, true); }
  // Shows a one-model set of `lines` in the segment colour on a clear screen.
  void show(const std::vector<T3DPoint>& lines) {
    graph.setviewport(0, 0, 639, 349, false);
    clear();
    port();
    graph.setcolor(kSegmentColour);
    models::TMap map;
    map.Count = 1;
    map.Models[0].Count = static_cast<uint8_t>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) map.Models[0].Lines[i] = lines[i];
    view.Show(map);
  }
  int segment_pixels() const { return count(0, 0, 639, 349, kSegmentColour); }
  Wireframe view{graph};
};

TEST(Projection, StartViewPutsGridPointSevenEightSevenAt228And166) {
  ViewBench b;
  EXPECT_EQ(b.view.Cx, 239);
  EXPECT_EQ(b.view.Cy, 174);
  const auto c = b.view.transform(7, 8, 7);
  EXPECT_DOUBLE_EQ(static_cast<double>(c.X), -0.5);
  EXPECT_DOUBLE_EQ(static_cast<double>(c.Y), 10.5);
  EXPECT_DOUBLE_EQ(static_cast<double>(c.Z), -0.5);
  EXPECT_NEAR(static_cast<double>(b.view.screen_x(c)), 227.619, 0.001);
  EXPECT_NEAR(static_cast<double>(b.view.screen_y(c)), 165.714, 0.001);
  PointType P;
  ASSERT_TRUE(b.view.Where(7, 8, 7, P));
  EXPECT_EQ(P.X, 228);
  EXPECT_EQ(P.Y, 166);
  // As a stored point (equal nibbles) it is a circle of radius 2 around (160 + 228, 166).
  b.show({T3DPoint{7 * 17, 8 * 17, 7 * 17}});
  for (const auto& [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
    EXPECT_EQ(b.px(388 + dx, 166 + dy), kSegmentColour) << dx << "," << dy;
  EXPECT_NE(b.px(388, 166), kSegmentColour);
  EXPECT_LE(b.segment_pixels(), 16);
}

TEST(Projection, SegmentIsALineBetweenItsProjectedEnds) {
  ViewBench b;
  // (2, 8, 3) to (10, 8, 3): depth 10.5, row 174 * (1 - 4.5 / 10.5) = 99.43, columns
  // 160 + 239 * (1 - 5.5 / 10.5) = 273.8 and 160 + 239 * (1 + 2.5 / 10.5) = 455.9.
  b.show({T3DPoint::from_ends(2, 8, 3, 10, 8, 3)});
  for (int x = 274; x <= 456; ++x) ASSERT_NE(b.px(x, 99), 0) << x;
  EXPECT_EQ(b.px(273, 99), 0);
  EXPECT_EQ(b.px(457, 99), 0);
  // The cursor plane's dots of x = 2..10, z = 3 lie on the line, drawn over it in white.
  EXPECT_EQ(b.count(274, 99, 456, 99, graph::White), 9);
  EXPECT_EQ(b.segment_pixels(), 183 - 9);
  // All 256 dots of level 8 are in the view, e.g. (0, 8, 0) at 160 + 239 * (1 - 7.5 / 10.5) =
  // 228.3 and 174 * (1 - 7.5 / 10.5) = 49.7.
  EXPECT_EQ(b.px(228, 50), graph::White);
  EXPECT_EQ(b.count(0, 0, 639, 349, graph::White), 256);
}

TEST(Projection, NearCutAndBehindTheViewer) {
  // Depths set through the turn's cosine c with no sine and ShiftY = -5: a segment along the
  // depth axis from y = 0 to y = 15 has its ends at 5 - 7.5 c and 5 + 7.5 c. At x = 12 the
  // sideways offset is 4.5 c, at z = 7 the height -0.5.
  const auto depth_view = [](ViewBench& b, long double near_depth) {
    b.view.SinRot = 0;
    b.view.CosRot = (5 - near_depth) / 7.5L;
    b.view.ShiftY = -5;
  };
  const T3DPoint seg = T3DPoint::from_ends(12, 0, 7, 12, 15, 7);  // start near, end far
  const T3DPoint rev = T3DPoint::from_ends(12, 15, 7, 12, 0, 7);  // end near, start far
  for (const T3DPoint s : {seg, rev}) {
    SCOPED_TRACE(s == seg ? "start near" : "end near");
    ViewBench b;
    // Near end at 0.05, far at 9.95, offset 2.97: the far end at 160 + 239 * (1 + 2.97 / 9.95) =
    // 470.3, row 174 * (1 - 0.5 / 9.95) = 165.3. Uncut, the near end's column 239 * 60.4 = 14435
    // would pass the 10000 bound and drop the line; moved to depth 0.1 it is 7409, drawn.
    depth_view(b, 0.05L);
    b.show({s});
    EXPECT_EQ(b.px(470, 165), kSegmentColour);
    EXPECT_GT(b.segment_pixels(), 100);
    // Near end at 0.15 is not moved: far end at 160 + 239 * (1 + 2.91 / 9.85) = 469.6, row 165.2.
    depth_view(b, 0.15L);
    b.show({s});
    EXPECT_EQ(b.px(470, 165), kSegmentColour);
    // Near end behind the viewer (-1), far at 11 with offset 3.6: cut at depth 0.1, the line runs
    // from (160 + 239 * (1 + 3.6 / 11), 174 * (1 - 0.5 / 11)) = (477.2, 166.1) up to the right.
    // Uncut it would run left through the view to (-461, 261).
    depth_view(b, -1);
    b.show({s});
    EXPECT_EQ(b.px(477, 166), kSegmentColour);
    EXPECT_EQ(b.count(0, 0, 476, 349, kSegmentColour), 0);
    EXPECT_GT(b.count(477, 0, 639, 166, kSegmentColour), 100);
  }
  // Both ends behind (depth -3 everywhere): nothing, though the projection would land at
  // (160 + 239, 174 * (1 + 0.5 / 3)) = (399, 203), in the view.
  ViewBench b;
  b.view.SinRot = 0;
  b.view.CosRot = 0;
  b.view.ShiftY = 3;
  b.show({T3DPoint::from_ends(2, 4, 7, 12, 10, 7)});
  EXPECT_EQ(b.segment_pixels(), 0);
}

// Where against the rule worked out here in double precision, for every grid point of a few views:
// visible exactly when the depth is above 0.2 and 0 <= sx < 480, 0 <= sy < 350; the point rounded.
TEST(Where, BoundsOfTheViewPortForEveryGridPoint) {
  ViewBench b;
  struct View {
    int sx, sy, sz, turns;
  };
  const View views[] = {{0, -10, 0, 0}, {0, -5, 0, 3}, {10, -5, -10, 7}, {-10, -20, 10, 20}, {3, -6, 2, 11}};
  int visible = 0, hidden = 0;
  for (const auto& v : views) {
    b.view.ShiftX = static_cast<int8_t>(v.sx);
    b.view.ShiftY = static_cast<int8_t>(v.sy);
    b.view.ShiftZ = static_cast<int8_t>(v.sz);
    b.view.Rotation = v.turns * std::numbers::pi_v<long double> / 12;
    b.view.SetRot();
    const double s = std::sin(v.turns * std::numbers::pi / 12), c = std::cos(v.turns * std::numbers::pi / 12);
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 16; ++y)
        for (int z = 0; z < 16; ++z) {
          const double u = x - 7.5, w = y - 7.5;
          const double X = u * c - w * s - v.sx, Y = u * s + w * c - v.sy, Z = z - 7.5 - v.sz;
          const double px = 239 * (X / Y + 1), py = 174 * (Z / Y + 1);
          const bool near_edge = std::abs(Y - 0.2) < 1e-9 || std::abs(px) < 1e-9 ||
                                 std::abs(px - 480) < 1e-9 || std::abs(py) < 1e-9 ||
                                 std::abs(py - 350) < 1e-9;
          if (near_edge) continue;
          const bool want = Y > 0.2 && px >= 0 && px < 480 && py >= 0 && py < 350;
          PointType P;
          ASSERT_EQ(
              b.view.Where(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z), P),
              want)
              << x << "," << y << "," << z << " view " << v.turns;
          if (want) {
            ++visible;
            EXPECT_EQ(P.X, static_cast<int>(std::nearbyint(px)));
            EXPECT_EQ(P.Y, static_cast<int>(std::nearbyint(py)));
            EXPECT_LE(P.X, 480);  // 479.5 and above would round to 480: none of these is that close
          } else {
            ++hidden;
          }
        }
  }
  EXPECT_GT(visible, 1000);
  EXPECT_GT(hidden, 1000);
}

TEST(Where, ExactEdgesOfASmallPort) {
  // A port of Cx = Cy = 1 makes the edges exact: (15, 7, z) with ShiftX 3, ShiftY -2 has Xc = 4.5
  // and depth 1.5, so sx = 1 * (3 + 1) = 4 = 2 * (Cx + 1): outside; with ShiftX 4 sx = 3.33: inside.
  ViewBench b;
  b.view.SetPort(0, 0, 2, 2, true);
  ASSERT_EQ(b.view.Cx, 1);
  b.view.ShiftY = -2;
  PointType P;
  b.view.ShiftX = 3;
  EXPECT_FALSE(b.view.Where(15, 7, 7, P));
  b.view.ShiftX = 4;
  ASSERT_TRUE(b.view.Where(15, 7, 7, P));
  EXPECT_EQ(P.X, 3);  // Xc 3.5 at depth 1.5: sx 3.33
  // sy: Zc = 4.5 - ShiftZ at depth 1.5; ShiftZ -3 gives Zc 7.5 ... use z = 12: w = 4.5.
  b.view.ShiftX = 0;                        // Xc = 7.5, sx 6: outside; x = 7 gives Xc -0.5, sx 0.67
  EXPECT_FALSE(b.view.Where(7, 7, 12, P));  // sy = 4 exactly
  b.view.ShiftZ = 1;                        // Zc = 3.5, sy = 3.33
  ASSERT_TRUE(b.view.Where(7, 7, 12, P));
  EXPECT_EQ(P.Y, 3);
  // A point at sx exactly 0 is inside; just left of it is not.
  b.view.ShiftZ = 0;
  b.view.ShiftX = 0;
  EXPECT_TRUE(b.view.Where(6, 7, 7, P));  // Xc = -1.5 at depth 1.5: sx = 0
  EXPECT_EQ(P.X, 0);
  EXPECT_FALSE(b.view.Where(5, 7, 7, P));  // Xc = -2.5: sx = -0.67
}

TEST(CorLine, FarBoundRoundingAndPointCircle) {
  ViewBench b;
  b.graph.setviewport(0, 0, 639, 349, true);
  b.graph.setcolor(kSegmentColour);
  struct Case {
    long double x1, y1, x2, y2;
    bool drawn;
  };
  const Case cases[] = {{10, 10, 10000, 10, false}, {10, 10, 9999.4L, 10, true},
                        {-10000, 5, 10, 5, false},  {-9999.4L, 5, 10, 5, true},
                        {10, 10000, 10, 0, false},  {10, -10000.5L, 10, 0, false},
                        {NAN, 5, 10, 5, false},     {100, 100, 100.4L, 100.4L, true}};
  for (const auto& c : cases) {
    b.clear();
    b.view.CorLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(b.segment_pixels() > 0, c.drawn)
        << static_cast<double>(c.x1) << " " << static_cast<double>(c.x2);
  }
  // 100.4 and 100 round to one pixel: a circle of radius 2 around it.
  EXPECT_EQ(b.px(102, 100), kSegmentColour);
  EXPECT_EQ(b.px(100, 98), kSegmentColour);
  EXPECT_EQ(b.px(100, 100), 0);
  // Halves round to even: 10.5 -> 10, 11.5 -> 12.
  b.clear();
  b.view.CorLine(10.5L, 20, 11.5L, 20);
  EXPECT_EQ(b.segment_pixels(), 3);
  EXPECT_EQ(b.px(10, 20), kSegmentColour);
  EXPECT_EQ(b.px(12, 20), kSegmentColour);
}

TEST(SqrDist, NearestEndOrTheLine) {
  const auto P = [](uint8_t x, uint8_t y, uint8_t z) { return T3DPoint{x, y, z}; };
  struct Case {
    T3DPoint p, seg;
    double want;
  };
  const Case cases[] = {
      {P(5, 5, 5), T3DPoint::from_ends(0, 5, 5, 10, 5, 5), 0},
      {P(5, 5, 5), T3DPoint::from_ends(10, 5, 5, 0, 5, 5), 0},
      {P(5, 5, 5), T3DPoint::from_ends(5, 6, 5, 5, 6, 5), 1},    // a point segment
      {P(12, 5, 5), T3DPoint::from_ends(0, 5, 5, 10, 5, 5), 4},  // beyond the end
      {P(12, 5, 5), T3DPoint::from_ends(10, 5, 5, 0, 5, 5), 4},  // beyond the start
      {P(0, 2, 0), T3DPoint::from_ends(0, 0, 0, 2, 2, 0), 2},    // to the line: |(2,2,0) x (0,2,0)|^2 / 8
      {P(0, 1, 0), T3DPoint::from_ends(0, 0, 0, 2, 4, 0), 0.2},  // 4 / 20
      {P(15, 15, 15), T3DPoint::from_ends(0, 0, 0, 0, 0, 0), 675},
      {P(1, 1, 1), T3DPoint::from_ends(0, 0, 0, 15, 15, 15), 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(static_cast<double>(Wireframe::SqrDist(c.p, c.seg)), c.want, 1e-12)
        << int(c.p.X) << "," << int(c.p.Y) << "," << int(c.p.Z);
}

TEST(Deletion, SegmentsWithinTheDistanceGoAndOneMovedIntoTheFreedPlaceWaits) {
  ViewBench b;
  models::T3DModel m;
  const T3DPoint near1 = T3DPoint::from_ends(5, 8, 5, 5, 8, 5);  // through the cursor
  const T3DPoint near2 = T3DPoint::from_ends(0, 8, 5, 10, 8, 5);
  const T3DPoint far = T3DPoint::from_ends(0, 0, 0, 1, 0, 0);
  const T3DPoint edge = T3DPoint::from_ends(5, 7, 5, 7, 11, 5);  // 0.2 exactly from (5, 8, 5): kept
  m.Count = 5;
  m.Lines[0] = far;
  m.Lines[1] = near1;
  m.Lines[2] = near2;
  m.Lines[3] = edge;
  m.Lines[4] = near1;
  const T3DPoint cursor{5, 8, 5};
  b.view.delete_at(m, cursor);
  // m = 2 removes near1, near2 moves to 2 and waits; m = 3 is edge (kept), m = 4 the last near1.
  ASSERT_EQ(m.Count, 3);
  EXPECT_EQ(m.Lines[0], far);
  EXPECT_EQ(m.Lines[1], near2);
  EXPECT_EQ(m.Lines[2], edge);
  b.view.delete_at(m, cursor);
  ASSERT_EQ(m.Count, 2);
  EXPECT_EQ(m.Lines[1], edge);
}

TEST(ViewKeys, LimitsAfterEachStepAndEitherCase) {
  struct Case {
    char key;
    int times;
    int8_t Wireframe::*field;
    int want;
  };
  const Case cases[] = {
      {'q', 12, &Wireframe::ShiftX, 10},  {'A', 25, &Wireframe::ShiftX, -10},
      {'w', 3, &Wireframe::ShiftY, -7},   {'W', 9, &Wireframe::ShiftY, -5},
      {'s', 15, &Wireframe::ShiftY, -20}, {'e', 11, &Wireframe::ShiftZ, 10},
      {'D', 11, &Wireframe::ShiftZ, -10}, {'t', 9, &Wireframe::Level, 15},
      {'G', 9, &Wireframe::Level, 0},     {'g', 3, &Wireframe::Level, 5},
  };
  for (const auto& c : cases) {
    ViewBench b;
    for (int i = 0; i < c.times; ++i) EXPECT_TRUE(b.view.view_key(static_cast<uint8_t>(c.key)));
    EXPECT_EQ(b.view.*c.field, c.want) << c.key;
  }
  ViewBench b;
  for (const char k : {'x', 'z', '1', ' ', 'K'}) EXPECT_FALSE(b.view.view_key(static_cast<uint8_t>(k)));
  // t at 15 and g at 0 change nothing.
  b.view.Level = 15;
  b.view.view_key('t');
  EXPECT_EQ(b.view.Level, 15);
  b.view.Level = 0;
  b.view.view_key('g');
  EXPECT_EQ(b.view.Level, 0);
}

TEST(ViewKeys, RotationWrapsOnlyPastAFullTurnAndReachesSinAndCosAtSetRot) {
  ViewBench b;
  const long double full = 2 * std::numbers::pi_v<long double>;
  b.view.view_key('f');
  EXPECT_NEAR(static_cast<double>(b.view.Rotation), static_cast<double>(full - full / 24), 1e-15);
  EXPECT_DOUBLE_EQ(static_cast<double>(b.view.SinRot), 0);  // not before SetRot
  b.view.SetRot();
  EXPECT_NEAR(static_cast<double>(b.view.SinRot), -std::sin(std::numbers::pi / 12), 1e-15);
  b.view.view_key('r');
  EXPECT_GT(b.view.Rotation, full - 1e-12L);  // back at a full turn, not wrapped to 0
  b.view.view_key('R');
  EXPECT_NEAR(static_cast<double>(b.view.Rotation), static_cast<double>(full / 24), 1e-15);

  // 24 times r from 0 gives the start picture again.
  ViewBench c;
  const std::vector<T3DPoint> house = {T3DPoint::from_ends(2, 4, 3, 12, 4, 3),
                                       T3DPoint::from_ends(2, 12, 9, 12, 4, 14),
                                       T3DPoint::from_ends(7, 7, 7, 7, 7, 7)};
  c.show(house);
  const auto page = c.pc->planar_page(0);
  const std::vector<uint8_t> before(page.begin(), page.end());
  for (int i = 0; i < 24; ++i) {
    c.view.view_key('r');
    c.view.SetRot();
    if (i == 5) {
      c.show(house);
      EXPECT_NE(std::vector<uint8_t>(page.begin(), page.end()), before);
    }
  }
  EXPECT_LT(std::abs(static_cast<double>(c.view.Rotation - full)), 1e-12);
  c.show(house);
  EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.end()), before);
}

TEST(Cursor, GridPointByScreenCellsAndTheSnappedArrow) {
  ViewBench b;
  struct Case {
    int mx, my;
    int gx, gz;
  };
  const Case cases[] = {
      {160, 0, 0, 0}, {189, 21, 0, 0}, {190, 22, 1, 1}, {639, 349, 15, 15}, {400, 200, 8, 9}};
  for (const auto& c : cases) {
    const auto p = b.view.cursor_point(c.mx, c.my);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->X, c.gx);
    EXPECT_EQ(p->Y, 8);
    EXPECT_EQ(p->Z, c.gz);
  }
  EXPECT_FALSE(b.view.cursor_point(159, 100));
  // The arrow at grid (8, 8, 9): 160 + 239 * (1 + 0.5 / 10.5) = 410.4, 174 * (1 + 1.5 / 10.5) = 198.9.
  b.graph.setviewport(0, 0, 639, 349, false);
  b.clear();
  b.view.draw_cursor(400, 200);
  EXPECT_EQ(b.px(410, 199), graph::LightRed);
  EXPECT_EQ(b.px(415, 204), graph::LightRed);
  EXPECT_EQ(b.px(413, 206), graph::LightRed);
  EXPECT_EQ(b.px(400, 200), 0);
  // Left of the view it is at the mouse.
  b.clear();
  b.view.draw_cursor(50, 60);
  EXPECT_EQ(b.px(50, 60), graph::LightRed);
  EXPECT_EQ(b.px(55, 65), graph::LightRed);
  EXPECT_EQ(b.px(53, 67), graph::LightRed);
}

}  // namespace
}  // namespace wireframer_test
