// A picture painted in the editor shows on the picture-caption buttons of the game's menu widgets
// (640x480) and of the model editor's widgets (640x350): every cell one pixel of the 16-colour
// screen in its colour, the picture centred on the button.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graph/graph.h"
#include "kestrun/menu/buttons2.h"
#include "mouse/mouse.h"
#include "pc/headless/headless_backend.h"
#include "session.h"
#include "wireframer/buttons.h"

namespace rasterpad_test {
namespace {

// Paints a 4 x 3 picture in the editor, cell k (1..12, left to right, top to bottom) in colour
// 5k mod 16 (twelve different colours, none black), and saves it as pic.im.
std::vector<int> paint_picture(const testing_support::TempDir& dir) {
  std::vector<int> cells;
  for (int k = 1; k <= 12; ++k) cells.push_back(k * 5 % 16);
  Script s;
  s.settle().move(21, 21).press().move(5, 4).wait(2).release().wait(1);
  int sel = 0;
  for (int i = 0; i < 12; ++i) {
    for (; sel != cells[static_cast<std::size_t>(i)]; sel = (sel + 1) % 16) s.click(80, 2);
    s.click(i % 4 + 1, i / 4 + 1);
  }
  s.click(79, 48).key("Esc").wait(3).quit();
  EXPECT_EQ(run_rasterpad(dir, s, {"pic.im"}), 0);
  EXPECT_EQ(dir.read("pic.im"), picture(4, 3, cells));
  return cells;
}

// Cell (row i, column j) of a W x H picture on a button (x1, y1)-(x2, y2) is the pixel
// ((x1 + x2 - W) div 2 + j, (y1 + y2 - H) div 2 + i), in the cell's colour.
void expect_picture(pc::Pc& pc, int page_height, const std::vector<int>& cells, int x1, int y1, int x2,
                    int y2) {
  const auto frame = pc.render();
  ASSERT_EQ(frame.height, page_height);
  const int left = (x1 + x2 - 4) / 2, top = (y1 + y2 - 3) / 2;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) {
      const int colour = cells[static_cast<std::size_t>((i - 1) * 4 + (j - 1))];
      const int x = left + j, y = top + i;
      EXPECT_EQ(pc.planar_page(0)[static_cast<std::size_t>(y * 640 + x)], colour) << "cell " << j << "," << i;
      EXPECT_EQ(frame.pixels[static_cast<std::size_t>(y * frame.width + x)],
                kTextRgb[static_cast<std::size_t>(colour)])
          << "cell " << j << "," << i;
    }
  // Around the picture the button's face stays black.
  EXPECT_EQ(pc.planar_page(0)[static_cast<std::size_t>(top * 640 + left + 1)], 0);
  EXPECT_EQ(pc.planar_page(0)[static_cast<std::size_t>((top + 4) * 640 + left + 4)], 0);
}

// The picture painted, and a headless PC in its directory for the other program's widgets.
class PictureButtonTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  const std::vector<int> cells = paint_picture(dir);
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  graph::Graph graph{*pc};
  mouse::Mouse mouse{*pc};
};

TEST_F(PictureButtonTest, APicturePaintedHereShowsOnAMenuButton) {
  graph.initgraph(graph::VgaHi);
  const kestrun::Widgets w{*pc, graph, mouse};
  kestrun::Showbutton(w, kestrun::make_button("@pic.im", 200, 100, 229, 121));
  expect_picture(*pc, 480, cells, 200, 100, 229, 121);
}

TEST_F(PictureButtonTest, APicturePaintedHereShowsOnAModelEditorButton) {
  graph.initgraph(graph::VgaMed);
  wireframer::Devices dev{*pc, graph, mouse};
  wireframer::Showbutton(dev, wireframer::Button{"@pic.im", 500, 300, 541, 331});
  expect_picture(*pc, 350, cells, 500, 300, 541, 331);
}

}  // namespace
}  // namespace rasterpad_test
