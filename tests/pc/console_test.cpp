// The text console: 50-row mode, clearing in the current attribute, 1-based cursor cells, writing
// with the wrap after column 80 and no scrolling at the last cell.
#include "pc/console.h"

#include <gtest/gtest.h>

#include "fake_backend.h"

namespace {

using pc_test::FakeHost;
using pc_test::make_fake_pc;

struct ConsoleTest : ::testing::Test {
  FakeHost host;
  std::unique_ptr<pc::Pc> pc = make_fake_pc(host);
  pc::Console con{*pc};

  uint16_t cell(int x, int y) { return pc->text_cells()[static_cast<std::size_t>((y - 1) * 80 + (x - 1))]; }
};

TEST_F(ConsoleTest, ModeWithThe8x8FlagGivesFiftyRows) {
  pc->bios_set_mode(pc::kMode13h);
  con.text_mode(pc::Console::kColour80 + pc::Console::kFont8x8);
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeText80);
  EXPECT_EQ(con.rows(), 50);
  EXPECT_EQ(con.last_mode(), 259);
  con.text_mode(pc::Console::kColour80);
  EXPECT_EQ(con.rows(), 25);
  EXPECT_EQ(con.last_mode(), 3);
}

TEST_F(ConsoleTest, ClearFillsBlanksInTheAttributeAndHomesTheCursor) {
  con.text_mode(259);
  con.goto_xy(10, 10);
  con.set_attribute(0);
  con.clear();
  EXPECT_EQ(cell(1, 1), 0x0020);
  EXPECT_EQ(cell(80, 50), 0x0020);
  EXPECT_EQ(con.where_x(), 1);
  EXPECT_EQ(con.where_y(), 1);
  con.set_attribute(0x4F);
  con.clear();
  EXPECT_EQ(cell(40, 25), 0x4F20);
}

TEST_F(ConsoleTest, WritesAtTheCursorAndWrapsAfterColumn80) {
  con.text_mode(259);
  con.set_attribute(4);
  con.goto_xy(79, 48);
  con.write("F2");
  EXPECT_EQ(cell(79, 48), 'F' | 4 << 8);
  EXPECT_EQ(cell(80, 48), '2' | 4 << 8);
  EXPECT_EQ(con.where_x(), 1);  // past column 80: the next row
  EXPECT_EQ(con.where_y(), 49);
  con.set_attribute(15);
  con.write("\xDB\x10");  // bytes are glyphs, CP866 block and triangle
  EXPECT_EQ(cell(1, 49), 0xDB | 15 << 8);
  EXPECT_EQ(cell(2, 49), 0x10 | 15 << 8);
  EXPECT_EQ(con.where_x(), 3);
  EXPECT_EQ(pc->text_cursor().column, 2);  // the PC's cursor is 0-based
  EXPECT_EQ(pc->text_cursor().row, 48);
}

TEST_F(ConsoleTest, OutsideCellsAndTheLastCell) {
  con.text_mode(259);
  con.goto_xy(5, 6);
  for (const auto& [x, y] : {std::pair{0, 1}, std::pair{81, 1}, std::pair{1, 0}, std::pair{1, 51}}) {
    con.goto_xy(x, y);
    EXPECT_EQ(con.where_x(), 5);
    EXPECT_EQ(con.where_y(), 6);
  }
  con.set_attribute(7);
  con.goto_xy(1, 1);
  con.write("top");
  // The last cell takes one character; the rest is dropped and the screen does not scroll.
  con.goto_xy(80, 50);
  EXPECT_EQ(pc->text_cursor().column, 79);
  EXPECT_EQ(pc->text_cursor().row, 49);
  con.write("XYZ");
  EXPECT_EQ(cell(80, 50), 'X' | 7 << 8);
  EXPECT_EQ(cell(1, 1), 't' | 7 << 8);
  EXPECT_EQ(cell(1, 50), 0x0720);
  EXPECT_EQ(con.where_x(), 80);
  EXPECT_EQ(con.where_y(), 50);
  con.goto_xy(1, 50);
  con.write("a");
  EXPECT_EQ(cell(1, 50), 'a' | 7 << 8);
}

}  // namespace
