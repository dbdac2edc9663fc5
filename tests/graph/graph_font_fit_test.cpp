// The stroke font fits the boxes menus draw around their text: every one of the 256 codes, at
// every size, inks only its own text box, and at size 4 a list entry stays off its outline rows
// and a typed name stays inside the rectangle the line editor erases.
#include <string>

#include "graph_fixture.h"

namespace graph_test {
namespace {

class FontFitTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    open();
  }
  // The ink of code c drawn alone at (x, y) with the given justification.
  Box ink_of(int c, int x, int y, int vert) {
    const char ch = static_cast<char>(c);
    g_->cleardevice();
    g_->settextjustify(graph::LeftText, vert);
    g_->outtextxy(x, y, {&ch, 1});
    return ink();
  }
  static std::string every_code() {
    std::string s;
    for (int c = 0; c < 256; ++c) s.push_back(static_cast<char>(c));
    return s;
  }
};

TEST_F(FontFitTest, EveryCodeInksOnlyItsTextBoxAtEverySize) {
  for (int size = 1; size <= 10; ++size) {
    g_->settextstyle(graph::SmallFont, graph::HorizDir, size);
    const int h = g_->textheight("H");
    for (int c = 0; c < 256; ++c) {
      const Box b = ink_of(c, 100, 100, graph::TopText);
      if (b.empty()) continue;
      const char ch = static_cast<char>(c);
      EXPECT_GE(b.y1, 100) << "code " << c << " size " << size;
      EXPECT_LE(b.y2, 100 + h - 1) << "code " << c << " size " << size;
      EXPECT_GE(b.x1, 100) << "code " << c << " size " << size;
      EXPECT_LT(b.x2, 100 + g_->textwidth({&ch, 1})) << "code " << c << " size " << size;
    }
  }
}

// The start menu draws entry i of its track list centred on row 10i - 6 from column 2 and an
// outline from (1, 10i - 9) to (textwidth + 3, 10i): the text has rows 10i - 8 .. 10i - 1.
TEST_F(FontFitTest, ListEntriesStayOffTheirOutlineRows) {
  g_->settextstyle(graph::SmallFont, graph::HorizDir, 4);
  for (const int i : {1, 7, 40}) {
    for (int c = 0; c < 256; ++c) {
      const Box b = ink_of(c, 2, 10 * i - 6, graph::CenterText);
      if (b.empty()) continue;
      EXPECT_GE(b.y1, 10 * i - 8) << "code " << c;
      EXPECT_LE(b.y2, 10 * i - 1) << "code " << c;
      EXPECT_GE(b.x1, 2) << "code " << c;
    }
    // All codes in one line, as a long name would be.
    g_->cleardevice();
    g_->outtextxy(2, 10 * i - 6, every_code());
    const Box b = ink();
    EXPECT_EQ(b.y1, 10 * i - 8);
    EXPECT_EQ(b.y2, 10 * i - 1);
    EXPECT_LE(b.x2, 2 + g_->textwidth(every_code()) - 1);
  }
}

// The line editor at (x, y) draws its text centred on row y + 2 and erases it with a bar from
// (x, y - 1) to (x + textwidth, y + textheight); its caret runs from row y to y + 7.
TEST_F(FontFitTest, TypedTextStaysInsideTheEditorsEraseRectangle) {
  g_->settextstyle(graph::SmallFont, graph::HorizDir, 4);
  const int x = 500, y = 226;
  const int h = g_->textheight("H");
  EXPECT_EQ(h, 8);
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const Box b = ink_of(c, x, y + 2, graph::CenterText);
    if (b.empty()) continue;
    EXPECT_GE(b.y1, y) << "code " << c;  // not above the caret's first row
    EXPECT_LE(b.y2, y + 7) << "code " << c;
    EXPECT_GE(b.x1, x) << "code " << c;
    EXPECT_LE(b.x2, x + g_->textwidth({&ch, 1})) << "code " << c;
    // Erasing leaves nothing.
    g_->setfillstyle(graph::SolidFill, 0);
    g_->bar(x, y - 1, x + g_->textwidth({&ch, 1}), y + h);
    EXPECT_TRUE(lit().empty()) << "code " << c;
  }
}

// A one-line caption centred in a 15-pixel button (the menu's bus and option buttons) keeps a
// free row to the frame above and below.
TEST_F(FontFitTest, CaptionsCentredInSmallButtonsKeepOffTheFrame) {
  g_->settextstyle(graph::SmallFont, graph::HorizDir, 4);
  const int y1 = 80, y2 = 94, centre = (y1 + y2) / 2;
  for (int c = 0; c < 256; ++c) {
    const Box b = ink_of(c, 390, centre, graph::CenterText);
    if (b.empty()) continue;
    EXPECT_GT(b.y1, y1 + 1) << "code " << c;
    EXPECT_LT(b.y2, y2 - 1) << "code " << c;
  }
}

}  // namespace
}  // namespace graph_test
