// The view port (offset, clipping on and off), bars, rectangles, lines, circles and pixels.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graph_fixture.h"

namespace graph_test {
namespace {

// These tests draw through the graphics library and read the page memory back. Where lit() is
// compared with a set, a stray pixel fails the test just as a missing one does. Drawing calls and
// getpixel take coordinates relative to the view port, while at(), lit() and the expected sets are
// absolute, so a port at (100, 50) shifts each expected point by that much. The helper here builds
// the set for a filled rectangle with both corners included, and reversed corners give an empty
// set.
std::set<Pixel> rect_pixels(int x1, int y1, int x2, int y2) {
  std::set<Pixel> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.insert({x, y});
  return out;
}

// Each primitive is given port coordinates and checked at the absolute place: the line at row 5
// from x 5 to 8 lands on row 55 from 105 to 108. The circle of radius 0 is a single pixel at its
// centre, (50, 50) in the port and (150, 100) on the screen.
TEST_F(GraphTest, ViewPortOffsetsEveryPrimitive) {
  open();
  g_->setviewport(100, 50, 199, 149, true);
  g_->putpixel(0, 0, 4);
  EXPECT_EQ(at(100, 50), 4);
  EXPECT_EQ(g_->getpixel(0, 0), 4);
  g_->setcolor(2);
  g_->line(5, 5, 8, 5);
  for (int x = 105; x <= 108; ++x) EXPECT_EQ(at(x, 55), 2);
  g_->setfillstyle(graph::SolidFill, 3);
  g_->bar(10, 20, 11, 21);
  EXPECT_EQ(at(110, 70), 3);
  EXPECT_EQ(at(111, 71), 3);
  g_->circle(50, 50, 0);
  EXPECT_EQ(at(150, 100), 2);
  // The maxima stay those of the screen.
  EXPECT_EQ(g_->getmaxx(), 639);
}

// The port's edges are inclusive, so columns 100 to 199 and rows 50 to 149 may be inked. Both
// lines start and end outside and must be cut, not dropped.
TEST_F(GraphTest, ClippingOnKeepsDrawingInsideTheViewPort) {
  open();
  g_->setviewport(100, 50, 199, 149, true);
  g_->setcolor(5);
  g_->line(-10, 10, 200, 10);  // runs out on both sides
  g_->line(20, -30, 20, 300);  // and out at top and bottom
  g_->putpixel(150, 10, 6);    // right of the port
  g_->putpixel(-1, 0, 6);
  g_->setfillstyle(graph::SolidFill, 7);
  g_->bar(90, 90, 120, 120);  // overlaps the bottom-right corner
  std::set<Pixel> expected;
  for (int x = 100; x <= 199; ++x) expected.insert({x, 60});
  for (int y = 50; y <= 149; ++y) expected.insert({120, y});
  // The bar would cover (190, 140) to (220, 170); only the 10 by 10 pixels up to the port's corner
  // remain.
  for (const auto& p : rect_pixels(190, 140, 199, 149)) expected.insert(p);
  EXPECT_EQ(lit(), expected);
  EXPECT_EQ(at(195, 145), 7);
}

// Without clipping the port only moves the origin: the first line runs from x 90 to 300, past both
// port edges. The screen is still a hard limit.
TEST_F(GraphTest, ClippingOffDrawsOutsideTheViewPortButNotOffTheScreen) {
  open();
  g_->setviewport(100, 50, 199, 149, false);
  g_->setcolor(5);
  g_->line(-10, 10, 200, 10);
  g_->putpixel(600, 0, 6);        // x 700 is off the screen
  g_->putpixel(-101, 0, 6);       // x -1 too
  g_->line(-200, 420, -50, 420);  // from x -100 to 50, y 470
  std::set<Pixel> expected;
  for (int x = 90; x <= 300; ++x) expected.insert({x, 60});
  for (int x = 0; x <= 50; ++x) expected.insert({x, 470});
  EXPECT_EQ(lit(), expected);
  // Negative port coordinates can be read too: this is the absolute pixel (0, 0), which nothing
  // has drawn on.
  EXPECT_EQ(g_->getpixel(-100, -50), 0);
}

// A rejected call must leave the earlier port whole. Had either bad one been taken, the pixel at
// (0, 0) would land at (600, 10) or (30, 30) instead of (10, 10).
TEST_F(GraphTest, ViewPortThatLeavesTheScreenIsIgnored) {
  open();
  g_->setviewport(10, 10, 20, 20, true);
  g_->setviewport(600, 10, 700, 20, true);  // ignored
  g_->setviewport(30, 30, 20, 40, true);    // reversed: ignored
  g_->putpixel(0, 0, 1);
  EXPECT_EQ(at(10, 10), 1);
}

TEST_F(GraphTest, ClearViewPortClearsOnlyThePort) {
  open();
  g_->setfillstyle(graph::SolidFill, 9);
  g_->bar(0, 0, 639, 479);
  g_->setviewport(10, 20, 19, 29, true);
  g_->clearviewport();
  const auto remaining = lit();
  // The port from (10, 20) to (19, 29) holds 10 by 10 pixels with both corners counted. The four
  // checks below look at its corners and at the neighbours just outside.
  EXPECT_EQ(remaining.size(), 640u * 480u - 100u);
  EXPECT_EQ(at(10, 20), 0);
  EXPECT_EQ(at(19, 29), 0);
  EXPECT_EQ(at(20, 29), 9);
  EXPECT_EQ(at(9, 20), 9);
  g_->cleardevice();  // the whole page, whatever the port
  EXPECT_TRUE(lit().empty());
}

TEST_F(GraphTest, BarFillsWithTheFillColourWithoutOutline) {
  open();
  g_->setcolor(14);
  struct Case {
    int l, t, r, b;
  };
  // The second case gives the corners in reverse and the third is a single pixel. The expected
  // corners are sorted first because rect_pixels returns nothing for reversed ones.
  for (const Case c : {Case{10, 10, 20, 15}, Case{20, 15, 10, 10}, Case{5, 7, 5, 7}}) {
    g_->cleardevice();
    g_->setfillstyle(graph::SolidFill, 3);
    g_->bar(c.l, c.t, c.r, c.b);
    EXPECT_EQ(lit(),
              rect_pixels(std::min(c.l, c.r), std::min(c.t, c.b), std::max(c.l, c.r), std::max(c.t, c.b)));
    EXPECT_EQ(at(std::min(c.l, c.r), std::min(c.t, c.b)), 3) << "no outline in the drawing colour";
  }
}

TEST_F(GraphTest, LaterBarsCoverEarlierOnesAndEmptyFillErases) {
  open();
  g_->setfillstyle(graph::SolidFill, 1);
  g_->bar(0, 0, 9, 9);
  g_->setfillstyle(graph::SolidFill, 2);
  g_->bar(5, 5, 14, 14);
  EXPECT_EQ(at(4, 4), 1);
  EXPECT_EQ(at(5, 5), 2);
  EXPECT_EQ(at(9, 9), 2);
  EXPECT_EQ(at(14, 14), 2);
  // An empty fill paints the background and ignores the colour given with it, so the bar leaves 0
  // rather than 4 and lit() finds nothing.
  g_->setfillstyle(graph::EmptyFill, 4);
  g_->bar(0, 0, 14, 14);
  EXPECT_TRUE(lit().empty());
}

TEST_F(GraphTest, RectangleIsTheOutlineOnly) {
  open();
  g_->setcolor(6);
  g_->rectangle(10, 20, 14, 23);
  std::set<Pixel> expected;
  for (int x = 10; x <= 14; ++x) expected.insert({x, 20}), expected.insert({x, 23});
  for (int y = 20; y <= 23; ++y) expected.insert({10, y}), expected.insert({14, y});
  EXPECT_EQ(lit(), expected);
  EXPECT_EQ(at(12, 21), 0);
}

TEST_F(GraphTest, LinePointsIncludeBothEnds) {
  open();
  struct Case {
    int x1, y1, x2, y2;
    std::vector<Pixel> points;
  };
  // The direction of drawing does not matter to the set, so the upward line from row 5 to row 2 is
  // listed from the top. In the last case x 2 has the ideal row 0.67 and goes to row 1, while x 4
  // has 1.33 and stays there.
  const std::vector<Case> cases = {
      {3, 4, 3, 4, {{3, 4}}},
      {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {2, 5, 2, 2, {{2, 2}, {2, 3}, {2, 4}, {2, 5}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},  // ideal y = x/3
  };
  for (const auto& c : cases) {
    g_->cleardevice();
    // The offset of 100 keeps the cases away from the screen's edge, so a pixel wrongly drawn left
    // of or above a line would still show up in lit().
    g_->line(c.x1 + 100, c.y1 + 100, c.x2 + 100, c.y2 + 100);
    std::set<Pixel> expected;
    for (const auto& [x, y] : c.points) expected.insert({x + 100, y + 100});
    EXPECT_EQ(lit(), expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(GraphTest, ShallowLineHasOnePixelAColumnCloseToTheIdealLine) {
  open();
  g_->line(10, 10, 110, 47);
  const auto px = lit();
  EXPECT_EQ(px.size(), 101u);
  // Columns 10 to 110 make 101 pixels. With the half-row bound this leaves one pixel a column. At
  // x 60 the ideal row is 28.5, so either 28 or 29 passes.
  for (const auto& [x, y] : px) EXPECT_LE(std::abs(10 + (x - 10) * 37.0 / 100 - y), 0.5) << x;
  EXPECT_TRUE(px.count({10, 10}) && px.count({110, 47}));
}

TEST_F(GraphTest, CirclePoints) {
  open();
  // Radius 2, as the model editor draws a point: the midpoint rule's twelve pixels.
  g_->setcolor(12);
  g_->circle(50, 60, 2);
  std::set<Pixel> expected;
  // Mirroring (0, 2) and (2, 0) gives two distinct points each and the other two offsets give four
  // each; the set drops the repeats, leaving twelve.
  for (const auto& [dx, dy] : std::vector<Pixel>{{0, 2}, {2, 0}, {1, 2}, {2, 1}})
    for (const int sx : {-1, 1})
      for (const int sy : {-1, 1}) expected.insert({50 + sx * dx, 60 + sy * dy});
  EXPECT_EQ(lit(), expected);
  EXPECT_EQ(at(52, 61), 12);

  g_->cleardevice();
  g_->circle(50, 60, 0);
  EXPECT_EQ(lit(), (std::set<Pixel>{{50, 60}}));

  // A larger circle: symmetric, touching the four extremes, every pixel within a pixel of r.
  g_->cleardevice();
  g_->circle(200, 200, 40);
  const auto big = lit();
  for (const auto& p : std::vector<Pixel>{{240, 200}, {160, 200}, {200, 240}, {200, 160}})
    EXPECT_TRUE(big.count(p));
  for (const auto& [x, y] : big) {
    EXPECT_LT(std::abs(std::hypot(x - 200, y - 200) - 40), 1.0);
    // Mirrors across the centre column and row (x 190 pairs with 210), then swaps the two offsets
    // from the centre, which together cover all eight octants.
    EXPECT_TRUE(big.count({400 - x, y}) && big.count({x, 400 - y}) &&
                big.count({200 + (y - 200), 200 + (x - 200)}));
  }
}

TEST_F(GraphTest, PutpixelAndGetpixel) {
  open(graph::VgaMed);
  // The last row of this mode is 349, so this is the bottom-right corner of the screen.
  g_->putpixel(639, 349, 13);
  g_->putpixel(0, 350, 13);  // off the screen
  EXPECT_EQ(lit(), (std::set<Pixel>{{639, 349}}));
  EXPECT_EQ(g_->getpixel(639, 349), 13);
  EXPECT_EQ(g_->getpixel(640, 0), 0);
  g_->putpixel(1, 1, 0x1F);  // colours are 0..15
  EXPECT_EQ(at(1, 1), 15);
}

}  // namespace
}  // namespace graph_test
