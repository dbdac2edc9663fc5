// Modes, defaults, pages and closing: initgraph remembers the BIOS mode and closegraph restores it.
#include "graph_fixture.h"

namespace graph_test {
namespace {

// These tests follow a Graph from its initial state through initgraph, page changes and
// closegraph, checking both its own getters and the state of the PC beneath it. The mode active
// before the first initgraph is the one closegraph must bring back. Drawing and getpixel work on
// the active page, while the visual page is chosen separately.
TEST_F(GraphTest, DefaultsAfterInitgraphIn640x480) {
  open(graph::VgaHi);
  EXPECT_EQ(pc_->bios_get_mode(), pc::kModeVga640x480);
  EXPECT_EQ(g_->getmaxx(), 639);
  EXPECT_EQ(g_->getmaxy(), 479);
  EXPECT_EQ(g_->getcolor(), 15);
  EXPECT_EQ(g_->getfillpattern(), graph::SolidFill);
  EXPECT_EQ(g_->getfillcolor(), g_->getmaxcolor());
  EXPECT_EQ(g_->gettexthoriz(), graph::LeftText);
  EXPECT_EQ(g_->gettextvert(), graph::TopText);
  EXPECT_EQ(g_->gettextfont(), graph::DefaultFont);
  EXPECT_EQ(g_->gettextsize(), 1);
  // Size 1 of the default font is the stroke font at size 4.
  const int default_width = g_->textwidth("Kestrun");
  g_->settextstyle(graph::SmallFont, graph::HorizDir, 4);
  EXPECT_EQ(g_->textwidth("Kestrun"), default_width);
  EXPECT_TRUE(lit().empty());
}

TEST_F(GraphTest, ClosegraphRestoresTheModeThatWasActive) {
  for (const uint8_t before : {pc::kModeText80, pc::kMode13h}) {
    for (const auto mode : {graph::VgaHi, graph::VgaMed}) {
      pc_->bios_set_mode(before);
      open(mode);
      // The second open below comes while graphics are still active; if it saved the current mode,
      // closegraph would return to a graphics mode instead of the one set before.
      EXPECT_EQ(pc_->bios_get_mode(), mode == graph::VgaHi ? pc::kModeVga640x480 : pc::kModeEga640x350);
      // Switching modes without closing keeps the mode remembered first.
      open(mode == graph::VgaHi ? graph::VgaMed : graph::VgaHi);
      g_->closegraph();
      EXPECT_EQ(pc_->bios_get_mode(), before);
      EXPECT_FALSE(g_->is_open());
    }
  }
}

TEST_F(GraphTest, DrawingWhileClosedDoesNothing) {
  g_->putpixel(1, 1, 4);
  g_->bar(0, 0, 10, 10);
  g_->outtextxy(0, 0, "abc");
  // While closed, getpixel answers 0 instead of reading page memory.
  EXPECT_EQ(g_->getpixel(1, 1), 0);
  open();
  g_->closegraph();
  g_->line(0, 0, 639, 479);
  // The PC was in text mode before open(), and the line drawn after closing must not bring
  // graphics back.
  EXPECT_EQ(pc_->bios_get_mode(), pc::kModeText80);
}

TEST_F(GraphTest, ActiveAndVisualPagesIn640x350) {
  open(graph::VgaMed);
  EXPECT_EQ(g_->getmaxy(), 349);
  g_->setactivepage(1);
  g_->putpixel(10, 20, 9);
  // No fill style was set, so the bar uses the defaults, a solid fill in colour 15.
  g_->bar(100, 100, 101, 349);  // the last row of page 1
  EXPECT_EQ(at(10, 20, 1), 9);
  EXPECT_EQ(at(10, 20, 0), 0);
  EXPECT_EQ(at(101, 349, 1), 15);
  EXPECT_EQ(pc_->visual_page(), 0) << "drawing on the hidden page does not show it";
  // Page 0 is still the one shown, so the 9 proves that getpixel reads the active page. Further
  // down the roles are swapped: page 1 is shown, page 0 is active and the answer is 0.
  EXPECT_EQ(g_->getpixel(10, 20), 9);
  g_->setvisualpage(1);
  EXPECT_EQ(pc_->visual_page(), 1);
  g_->setactivepage(0);
  EXPECT_EQ(g_->getpixel(10, 20), 0);
  g_->cleardevice();  // clears page 0 only
  EXPECT_EQ(at(10, 20, 1), 9);
  g_->setactivepage(1);
  g_->cleardevice();
  EXPECT_TRUE(lit(1).empty());
}

TEST_F(GraphTest, The640x480ModeHasOnePage) {
  open(graph::VgaHi);
  // Both requests for page 1 are ignored, so the pixel drawn below must land on page 0.
  g_->setactivepage(1);
  g_->setvisualpage(1);
  EXPECT_EQ(g_->getactivepage(), 0);
  EXPECT_EQ(pc_->visual_page(), 0);
  g_->putpixel(639, 479, 2);
  EXPECT_EQ(at(639, 479), 2);
}

}  // namespace
}  // namespace graph_test
