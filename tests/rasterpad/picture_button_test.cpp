// A picture painted in the editor shows on a picture-caption button of the game's menu widgets:
// every cell one pixel of the 16-colour screen in its colour, the picture centred on the button.
#include <gtest/gtest.h>

#include "graph/graph.h"
#include "kestrun/buttons2.h"
#include "mouse/mouse.h"
#include "pc/headless/headless_backend.h"
#include "session.h"

namespace rasterpad_test {
namespace {

TEST(PictureButtonTest, APicturePaintedHereShowsOnAMenuButton) {
  testing_support::TempDir dir;
  // Paint a 4 x 3 picture: colour k on the cell k of the rows (1, 2 .. 12 left to right, top to
  // bottom), wrapping at 16 back to black; then save it.
  Script s;
  s.settle().move(21, 21).press().move(5, 4).wait(2).release().wait(1);
  std::vector<int> cells;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) {
      const int colour = ((r - 1) * 4 + c) * 5 % 16;  // every step of 5 reaches a new colour
      cells.push_back(colour);
    }
  int sel = 0;
  for (int i = 0; i < 12; ++i) {
    while (sel != cells[static_cast<std::size_t>(i)]) {
      s.click(80, 2);
      sel = (sel + 1) % 16;
    }
    s.click(i % 4 + 1, i / 4 + 1);
  }
  s.click(79, 48).key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"pic.im"}), 0);
  ASSERT_EQ(dir.read("pic.im"), picture(4, 3, cells));

  // The menu screen: a button with the caption "@pic.im" on (200, 100)-(229, 121).
  auto pc = pc::headless::make_test_pc(dir.path());
  ASSERT_NE(pc, nullptr);
  graph::Graph graph(*pc);
  mouse::Mouse mouse(*pc);
  graph.initgraph(graph::VgaHi);
  const kestrun::Widgets w{*pc, graph, mouse};
  const kestrun::Button b = kestrun::make_button("@pic.im", 200, 100, 229, 121);
  kestrun::Showbutton(w, b);
  const auto frame = pc->render();
  // Cell (row i, column j) at ((x1 + x2 - W) div 2 + j, (y1 + y2 - H) div 2 + i).
  const int left = (200 + 229 - 4) / 2, top = (100 + 121 - 3) / 2;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) {
      const int colour = cells[static_cast<std::size_t>((i - 1) * 4 + (j - 1))];
      const int x = left + j, y = top + i;
      EXPECT_EQ(pc->planar_page(0)[static_cast<std::size_t>(y * 640 + x)], colour)
          << "cell " << j << "," << i;
      EXPECT_EQ(frame.pixels[static_cast<std::size_t>(y * frame.width + x)],
                kTextRgb[static_cast<std::size_t>(colour)])
          << "cell " << j << "," << i;
    }
}

}  // namespace
}  // namespace rasterpad_test
