// The clipped primitives of the race screen: pixels, runs, bars, Bresenham lines, circles,
// ellipses and 8x8 text, against point sets worked out by hand from the drawing rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colgraph_fixture.h"

namespace colgraph_test {
namespace {

TEST_F(ColGraphTest, PixelsOutsideTheFrameAreDropped) {
  for (const auto& [x, y] :
       std::vector<Point>{{320, 0}, {-1, 5}, {0, 200}, {5, -1}, {-40000, 70000}, {70000, 3}})
    cg.bPutPixel(x, y, 7);
  EXPECT_TRUE(pixels_of(7).empty());
  cg.bPutPixel(319, 199, 7);
  cg.bPutPixel(5, 3, 8);
  EXPECT_EQ(cg.frame()[63999], 7);
  EXPECT_EQ(cg.frame()[3 * 320 + 5], 8);
  EXPECT_EQ(cg.bGetPixel(319, 199), 7);
  EXPECT_EQ(cg.bGetPixel(5, 3), 8);
  // Outside the frame the read gives 0.
  cg.bBar(0, 0, 319, 199, 9);
  EXPECT_EQ(cg.bGetPixel(320, 0), 0);
  EXPECT_EQ(cg.bGetPixel(-1, 0), 0);
  EXPECT_EQ(cg.bGetPixel(0, 200), 0);
  EXPECT_EQ(cg.bGetPixel(0, -1), 0);
}

TEST_F(ColGraphTest, RunsClipOnceAndTakeEitherOrder) {
  cg.bVertLine(10, 250, -40, 1);
  Points col10;
  for (int y = 0; y < 200; ++y) col10.insert({10, y});
  EXPECT_EQ(pixels_of(1), col10);

  cg.bVertLine(11, 200, 300, 2);
  cg.bVertLine(12, -300, -1, 2);
  cg.bVertLine(320, 0, 199, 2);
  cg.bVertLine(-1, 0, 199, 2);
  cg.bHorLine(0, 319, 200, 2);
  cg.bHorLine(0, 319, -1, 2);
  cg.bHorLine(320, 900, 5, 2);
  cg.bHorLine(-900, -1, 5, 2);
  EXPECT_TRUE(pixels_of(2).empty());

  cg.bHorLine(400, -3, 5, 3);
  EXPECT_EQ(pixels_of(3).size(), 320u);
  cg.bHorLine(7, 4, 6, 4);
  EXPECT_EQ(pixels_of(4), (Points{{4, 6}, {5, 6}, {6, 6}, {7, 6}}));
}

TEST_F(ColGraphTest, BarAndRectangle) {
  cg.bBar(5, 0, 2, 9, 1);
  Points bar;
  for (int x = 2; x <= 5; ++x)
    for (int y = 0; y <= 9; ++y) bar.insert({x, y});
  EXPECT_EQ(pixels_of(1), bar);

  cg.bBar(-100000, 20, 100000, 21, 2);  // far outside on both sides: two whole rows
  EXPECT_EQ(pixels_of(2).size(), 640u);

  cg.bRectangle(13, 30, 10, 32, 3);
  EXPECT_EQ(pixels_of(3), (Points{{10, 30},
                                  {11, 30},
                                  {12, 30},
                                  {13, 30},
                                  {10, 32},
                                  {11, 32},
                                  {12, 32},
                                  {13, 32},
                                  {10, 31},
                                  {13, 31}}));
}

TEST_F(ColGraphTest, BresenhamLines) {
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  };
  const Case cases[] = {
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      // Drawn backwards the error term breaks the other way.
      {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {6, 6, 6, 6, {{6, 6}}},
      {-2, -2, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {-5, 0, -1, 100, {}},
      {318, 197, 322, 201, {{318, 197}, {319, 198}}},
  };
  for (const auto& c : cases) {
    cg.bBar(0, 0, 319, 199, 0);
    cg.bLine(c.x1, c.y1, c.x2, c.y2, 5);
    EXPECT_EQ(pixels_of(5), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
  cg.bBar(0, 0, 319, 199, 0);
  cg.bLine(-40000, 100, 40000, 100, 6);
  EXPECT_EQ(pixels_of(6).size(), 320u);
}

TEST_F(ColGraphTest, Circles) {
  cg.bCircle(50, 60, 0, 1);
  EXPECT_EQ(pixels_of(1), (Points{{50, 60}}));

  // Radius 3: the octant walk gives (0,3), (1,3), (2,2) and their mirror images.
  cg.bCircle(100, 100, 3, 2);
  Points r3;
  for (const auto& [a, b] : std::vector<Point>{{0, 3}, {1, 3}, {2, 2}})
    for (const int sx : {-1, 1})
      for (const int sy : {-1, 1}) {
        r3.insert({100 + sx * a, 100 + sy * b});
        r3.insert({100 + sx * b, 100 + sy * a});
      }
  EXPECT_EQ(r3.size(), 16u);
  EXPECT_EQ(pixels_of(2), r3);

  cg.bCircle(0, 0, 5, 3);  // clipped at the corner: only the quarter inside
  for (const auto& [x, y] : pixels_of(3)) {
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
  }
  EXPECT_TRUE(pixels_of(3).count({5, 0}) && pixels_of(3).count({0, 5}));
  cg.bCircle(-50, 100, 10, 4);  // wholly outside
  cg.bCircle(100, 100, -3, 4);  // a negative radius draws nothing
  EXPECT_TRUE(pixels_of(4).empty());
}

TEST_F(ColGraphTest, Ellipses) {
  cg.bEllipse(160, 100, 30, 10, 1);
  EXPECT_EQ(extent_of(1), (std::pair{61, 21}));
  EXPECT_TRUE(pixels_of(1).count({130, 100}) && pixels_of(1).count({190, 100}));
  EXPECT_TRUE(pixels_of(1).count({160, 90}) && pixels_of(1).count({160, 110}));

  cg.bEllipse(160, 100, 10, 30, 2);
  EXPECT_EQ(extent_of(2), (std::pair{21, 61}));

  cg.bEllipse(50, 50, 10, 10, 3);
  cg.bCircle(250, 50, 10, 4);
  Points shifted;
  for (const auto& [x, y] : pixels_of(4)) shifted.insert({x - 200, y});
  EXPECT_EQ(pixels_of(3), shifted);

  // Both half-axes 0 would divide 0 by 0; it is the centre point.
  cg.bEllipse(20, 150, 0, 0, 5);
  EXPECT_EQ(pixels_of(5), (Points{{20, 150}}));
  // One half-axis 0: a flat run through the centre.
  cg.bEllipse(100, 150, 4, 0, 6);
  EXPECT_EQ(pixels_of(6), (Points{{96, 150},
                                  {97, 150},
                                  {98, 150},
                                  {99, 150},
                                  {100, 150},
                                  {101, 150},
                                  {102, 150},
                                  {103, 150},
                                  {104, 150}}));
}

// The scaled coordinate is nearest(v * f) with ties to the even neighbour, on the exact ratio.
TEST_F(ColGraphTest, EllipseScalingRoundsTiesToEven) {
  // Half-axes 4 and 2: the radius-4 walk gives (x, y) = (0,4), (1,4), (2,3), (3,3); with f = 1/2
  // the points are (x, nearest(y/2)) and (y, nearest(x/2)): 3/2 gives 2, 1/2 gives 0, so
  // (4, 1) never appears.
  const std::vector<Point> quarter{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 0}, {3, 1}};
  const auto mirrored = [&](int cx, int cy, bool transposed) {
    Points out;
    for (auto [a, b] : quarter) {
      if (transposed) std::swap(a, b);
      for (const int sx : {-1, 1})
        for (const int sy : {-1, 1}) out.insert({cx + sx * a, cy + sy * b});
    }
    return out;
  };
  cg.bEllipse(50, 50, 4, 2, 1);
  EXPECT_EQ(pixels_of(1), mirrored(50, 50, false));
  cg.bEllipse(150, 50, 2, 4, 2);
  EXPECT_EQ(pixels_of(2), mirrored(150, 50, true));

  // Half-axes 28 and 10: the radius-28 walk passes (18, 21), and 21 * 10 / 28 is exactly 7.5,
  // so the point lands on row 8 from the centre (a binary 10/28 factor would give 7).
  cg.bEllipse(100, 120, 28, 10, 3);
  const Points p = pixels_of(3);
  for (const auto& [x, y] : std::vector<Point>{{118, 128}, {82, 128}, {118, 112}, {82, 112}})
    EXPECT_TRUE(p.count({x, y})) << x << "," << y;
  EXPECT_FALSE(p.count({118, 127}));
  EXPECT_FALSE(p.count({118, 113}));
}

class ColGraphTextTest : public ColGraphTest {
 protected:
  void SetUp() override {
    ColGraphTest::SetUp();
    std::string font(2048, '\0');
    font['A' * 8 + 0] = '\x80';  // top left
    font['A' * 8 + 7] = '\x01';  // bottom right
    for (int r = 0; r < 8; ++r) font['B' * 8 + r] = '\xFF';
    font[0xE0 * 8 + 3] = '\x18';  // a CP866 letter above 127
    dir.write("stand8x8.fnt", font);
    cg.bReadCharTable("stand8x8.fnt");
    cg.bBar(0, 0, 319, 199, 9);
  }
};

TEST_F(ColGraphTextTest, PlacementAndTransparency) {
  cg.bFillTextXY(0, 0, "AB", 4);
  Points expected{{0, 0}, {7, 7}};
  for (int x = 8; x < 16; ++x)
    for (int y = 0; y < 8; ++y) expected.insert({x, y});
  EXPECT_EQ(pixels_of(4), expected);
  EXPECT_EQ(pixels_of(9).size(), 64000u - expected.size());  // clear bits leave the background

  cg.bFillTextXY(100, 50, "CA", 5);  // 'C' has an empty glyph
  EXPECT_EQ(pixels_of(5), (Points{{108, 50}, {115, 57}}));

  cg.bFillTextXY(-4, -4, "B", 6);
  EXPECT_EQ(pixels_of(6).size(), 16u);
  EXPECT_EQ(extent_of(6), (std::pair{4, 4}));

  cg.bFillTextXY(200, 100, "\xE0", 7);
  EXPECT_EQ(pixels_of(7), (Points{{203, 103}, {204, 103}}));

  cg.bFillTextXY(10, 10, "", 8);
  cg.bFillTextXY(316, 196, "BBBB", 8);
  EXPECT_EQ(pixels_of(8).size(), 16u);
}

TEST_F(ColGraphTest, FontFileMissingShortLongAndAnyCase) {
  const auto table = [&] { return std::vector<uint8_t>(cg.char_table().begin(), cg.char_table().end()); };
  cg.bReadCharTable("stand8x8.fnt");  // missing: the table stays as it was, blank after init
  EXPECT_EQ(table(), std::vector<uint8_t>(2048, 0));

  dir.write("short.fnt", std::string(10, '\xAA'));
  cg.bReadCharTable("short.fnt");
  std::vector<uint8_t> expected(2048, 0);
  std::fill(expected.begin(), expected.begin() + 10, 0xAA);
  EXPECT_EQ(table(), expected);

  std::string longer(3000, '\0');
  for (std::size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<char>(i * 7);
  dir.write("stand8x8.fnt", longer);
  cg.bReadCharTable("STAND8X8.FNT");
  for (std::size_t i = 0; i < 2048; ++i) expected[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(table(), expected);

  cg.bReadCharTable("gone.fnt");
  EXPECT_EQ(table(), expected);
}

}  // namespace
}  // namespace colgraph_test
