// Stroke text: glyph geometry at sizes 4 and 7, textwidth agreeing with what is drawn, the
// justification rules, Cyrillic letters and characters the font lacks.
#include <array>
#include <string>
#include <vector>

#include "graph/stroke_font.h"
#include "graph_fixture.h"
#include "text/cp866.h"

namespace graph_test {
namespace {

using namespace text::literals;

class TextTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    open();
    g_->settextstyle(graph::SmallFont, graph::HorizDir, 4);
  }
  std::set<Pixel> draw(int x, int y, std::string_view s) {
    g_->cleardevice();
    g_->outtextxy(x, y, s);
    return lit();
  }
};

// "H" of the Latin font: margins -11..11, stems at -7 and 7, cap line 21 units above the
// baseline, bar 11 units above it. Size 4 scales by 4/14, size 7 by 7/14 (ties to even). The
// body (textheight) adds the descent, 4 units: 1 row at size 4, 2 at size 7.
TEST_F(TextTest, CapitalHAtSizes4And7) {
  struct Case {
    int size, advance, left_stem, right_stem, rows, bar_row, body;
  };
  for (const Case c : {Case{4, 6, 1, 5, 7, 3, 8}, Case{7, 11, 2, 9, 11, 4, 13}}) {
    g_->settextstyle(graph::SmallFont, graph::HorizDir, c.size);
    EXPECT_EQ(g_->textwidth("H"), c.advance);
    EXPECT_EQ(g_->textheight("H"), c.body);
    std::set<Pixel> expected;
    for (int r = 0; r < c.rows; ++r)
      expected.insert({100 + c.left_stem, 200 + r}), expected.insert({100 + c.right_stem, 200 + r});
    for (int x = c.left_stem; x <= c.right_stem; ++x) expected.insert({100 + x, 200 + c.bar_row});
    EXPECT_EQ(draw(100, 200, "H"), expected) << "size " << c.size;
  }
}

TEST_F(TextTest, SizesScaleBySizeOver4) {
  // Advances of "o" (19 units) and the space (16 units): nearest(units * size / 14).
  const std::vector<std::pair<int, std::pair<int, int>>> cases = {
      {1, {1, 1}}, {2, {3, 2}}, {4, {5, 5}}, {7, {10, 8}}, {10, {14, 11}}};
  for (const auto& [size, widths] : cases) {
    g_->settextstyle(graph::TriplexFont, graph::HorizDir, size);
    EXPECT_EQ(g_->textwidth("o"), widths.first) << size;
    EXPECT_EQ(g_->textwidth(" "), widths.second) << size;
  }
  g_->settextstyle(graph::SmallFont, graph::HorizDir, 0);  // clamped to 1
  EXPECT_EQ(g_->gettextsize(), 1);
  g_->settextstyle(graph::SmallFont, graph::HorizDir, 25);
  EXPECT_EQ(g_->gettextsize(), 10);
}

// What menus rely on: character k of a text is drawn exactly at x + textwidth(first k
// characters), the whole text stays inside [x, x + textwidth), and the ink reaches close to
// both ends of that box.
TEST_F(TextTest, TextwidthAgreesWithTheDrawnText) {
  const std::array<std::string_view, 7> texts = {"Kestrun V 1.09"_cp,
                                                 "Вариант 320X200"_cp,
                                                 "Управление:"_cp,
                                                 "Выйти&в&систему"_cp,
                                                 "Кнопки A - Z (или G - B) предназначены для переключения"_cp,
                                                 "ЁЙёйЩщЮюЖж"_cp,
                                                 "WiW"_cp};
  for (const int size : {4, 7}) {
    g_->settextstyle(graph::SmallFont, graph::HorizDir, size);
    for (const auto s : texts) {
      const int width = g_->textwidth(s);
      std::set<Pixel> pieces;
      int sum = 0;
      for (size_t k = 0; k < s.size(); ++k) {
        for (const auto& p : draw(10 + sum, 100, s.substr(k, 1))) pieces.insert(p);
        sum += g_->textwidth(s.substr(k, 1));
      }
      EXPECT_EQ(sum, width);
      const auto whole = draw(10, 100, s);
      EXPECT_EQ(whole, pieces) << "size " << size << ": " << text::to_utf8(s);
      const Box b = ink();
      EXPECT_GE(b.x1, 10);
      EXPECT_LT(b.x2, 10 + width);
      EXPECT_LE(b.x1, 10 + 3 * size / 4 + 1);
      EXPECT_GE(b.x2, 10 + width - 1 - 3 * size / 4 - 1);
    }
  }
}

TEST_F(TextTest, EveryGlyphStaysInsideItsAdvance) {
  for (const int size : {1, 4, 7, 10}) {
    g_->settextstyle(graph::SmallFont, graph::HorizDir, size);
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      const std::string_view s(&ch, 1);
      draw(100, 100, s);
      const Box b = ink();
      if (b.empty()) continue;
      EXPECT_GE(b.x1, 100) << c << " size " << size;
      EXPECT_LT(b.x2, 100 + g_->textwidth(s)) << c << " size " << size;
    }
  }
}

// The text box is textwidth x textheight: cap line at its top, the descenders' end at its bottom.
// Top puts the cap line on y, Center the small letters' top, Bottom the baseline.
TEST_F(TextTest, JustificationPlacesTheTextBox) {
  struct Size {
    int size, cap_rows, x_line;  // x_line: rows from the cap line down to the small letters' top
  };
  for (const Size z : {Size{4, 7, 2}, Size{7, 11, 3}}) {
    g_->settextstyle(graph::SmallFont, graph::HorizDir, z.size);
    const std::string_view s = "HEH"_cp;  // capitals fill the box from the cap line to the baseline
    const int w = g_->textwidth(s);
    g_->settextjustify(graph::LeftText, graph::TopText);
    draw(300, 200, s);
    const Box base = ink();
    ASSERT_EQ(base.y1, 200);
    ASSERT_EQ(base.y2, 200 + z.cap_rows - 1);
    draw(300, 200, "gjp|");  // the lowest ink is the box's bottom row
    ASSERT_EQ(ink().y2, 200 + g_->textheight(s) - 1);
    for (const int horiz : {graph::LeftText, graph::CenterText, graph::RightText}) {
      for (const int vert : {graph::BottomText, graph::CenterText, graph::TopText}) {
        g_->settextjustify(horiz, vert);
        draw(300, 200, s);
        const int dx = horiz == graph::LeftText ? 0 : horiz == graph::CenterText ? -(w / 2) : -w;
        const int dy = vert == graph::TopText ? 0 : vert == graph::CenterText ? -z.x_line : -(z.cap_rows - 1);
        EXPECT_EQ(ink(), (Box{base.x1 + dx, base.y1 + dy, base.x2 + dx, base.y2 + dy}))
            << "size " << z.size << " justify " << horiz << "," << vert;
      }
    }
  }
  // Centred vertically at size 4: the capitals start 2 rows above y, the small letters on y.
  g_->settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g_->settextjustify(graph::LeftText, graph::CenterText);
  draw(2, 14, "H");
  EXPECT_EQ(ink(), (Box{3, 12, 7, 18}));
  draw(2, 14, "x");
  EXPECT_EQ(ink().y1, 14);
  EXPECT_EQ(ink().y2, 18);
}

TEST_F(TextTest, TextIsClippedByTheViewPortAndOffsetByIt) {
  g_->setviewport(50, 40, 59, 99, true);
  draw(0, 0, "HHHH");  // 24 pixels wide, the port is 10
  const Box b = ink();
  EXPECT_EQ(b.x1, 51);
  EXPECT_LE(b.x2, 59);
  EXPECT_EQ(b.y1, 40);
  g_->setviewport(50, 40, 59, 99, false);
  draw(0, 0, "HHHH");
  EXPECT_EQ(ink().x2, 50 + 18 + 5);
}

TEST_F(TextTest, CyrillicLettersAreDrawnAndDistinct) {
  // Every letter of CP866 80..AF, E0..F1 has a glyph, and no two letters look the same.
  std::vector<std::set<Pixel>> seen;
  for (int c = 0x80; c <= 0xF1; ++c) {
    if (c >= 0xB0 && c < 0xE0) continue;
    EXPECT_TRUE(graph::font::glyphs()[static_cast<size_t>(c)].present) << c;
    const char ch = static_cast<char>(c);
    g_->settextstyle(graph::SmallFont, graph::HorizDir, 7);
    const auto px = draw(100, 100, {&ch, 1});
    EXPECT_FALSE(px.empty()) << c;
    for (const auto& other : seen) EXPECT_NE(px, other) << std::hex << c;
    seen.push_back(px);
  }
}

TEST_F(TextTest, SmallLettersSitOnTheBaselineBelowTheCapLine) {
  g_->settextstyle(graph::SmallFont, graph::HorizDir, 7);
  const int cap_rows = 11, body = g_->textheight("H");
  for (const auto s : {"а"_cp, "о"_cp, "э"_cp, "я"_cp, "o"_cp}) {
    draw(100, 100, s);
    const Box b = ink();
    EXPECT_GT(b.y1, 100 + 2) << text::to_utf8(s);  // below the cap line
    EXPECT_EQ(b.y2, 100 + cap_rows - 1) << text::to_utf8(s);
  }
  // Descenders go below the baseline, to the body's end; the accents of Й and Ё stand over a
  // lower letter inside the body, with a free row between them at size 7.
  for (const auto s : {"р"_cp, "у"_cp, "д"_cp, "Щ"_cp, "g"_cp}) {
    draw(100, 100, s);
    EXPECT_GT(ink().y2, 100 + cap_rows - 1) << text::to_utf8(s);
    EXPECT_LE(ink().y2, 100 + body - 1) << text::to_utf8(s);
  }
  for (const auto s : {"Й"_cp, "Ё"_cp}) {
    const auto px = draw(100, 100, s);
    EXPECT_EQ(ink().y1, 100) << text::to_utf8(s);
    EXPECT_EQ(ink().y2, 100 + cap_rows - 1) << text::to_utf8(s);
    bool gap = true;
    for (const auto& [x, y] : px) gap = gap && y != 101;
    EXPECT_TRUE(gap) << text::to_utf8(s);
  }
}

TEST_F(TextTest, MissingCharactersDrawNothingAndAdvanceASpace) {
  for (const int c : {0x00, 0x1F, 0x7F, 0xB0, 0xC4, 0xDB, 0xF2, 0xFE}) {
    const char ch = static_cast<char>(c);
    EXPECT_TRUE(draw(100, 100, {&ch, 1}).empty()) << c;
    EXPECT_EQ(g_->textwidth({&ch, 1}), g_->textwidth(" ")) << c;
  }
  EXPECT_EQ(g_->textwidth("A\xB0"
                          "A"),
            2 * g_->textwidth("A") + g_->textwidth(" "));
}

TEST_F(TextTest, LongestMenuInstructionFitsItsBox) {
  // The menu's instruction lines start at x 142 inside a frame whose right edge is 470.
  EXPECT_LT(142 + g_->textwidth("Кнопки A - Z (или G - B) предназначены для переключения"_cp), 470);
  EXPECT_EQ(g_->textheight("Ш"_cp), 8);
}

}  // namespace
}  // namespace graph_test

namespace graph_test {
namespace {

// At size 4 a round letter keeps both its sides (the right one is not flattened into a stem, which
// made о read as а), and the bars of п, л and П end at their stems instead of overhanging them
// (which made п read as т).
TEST_F(TextTest, SmallLettersKeepTheirShapesAtSize4) {
  for (const auto s : {"o"_cp, "о"_cp, "O"_cp, "О"_cp}) {
    const auto px = draw(100, 100, s);
    const Box b = ink();
    for (const auto& [x, y] : px)
      EXPECT_TRUE(px.count({b.x1 + b.x2 - x, y})) << text::to_utf8(s) << " not mirrored at " << x << "," << y;
    EXPECT_FALSE(px.count({b.x1, b.y1})) << text::to_utf8(s);  // rounded corners
    EXPECT_FALSE(px.count({b.x2, b.y1})) << text::to_utf8(s);
  }
  for (const auto s : {"п"_cp, "л"_cp, "П"_cp}) {
    const auto px = draw(100, 100, s);
    const Box b = ink();
    // The bar's ends sit on stems: the pixels below both ends of the top row are inked.
    int left = b.x2, right = b.x1;
    for (const auto& [x, y] : px)
      if (y == b.y1) left = std::min(left, x), right = std::max(right, x);
    EXPECT_TRUE(px.count({left, b.y1 + 1})) << text::to_utf8(s);
    EXPECT_TRUE(px.count({right, b.y1 + 1})) << text::to_utf8(s);
  }
}

}  // namespace
}  // namespace graph_test
