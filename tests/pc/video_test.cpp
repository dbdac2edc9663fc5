// Video modes, DAC ports, render of each mode and the screen-changed test.
#include <gtest/gtest.h>

#include "fake_backend.h"
#include "pc/glyphs.h"

namespace {

using pc_test::FakeHost;
using pc_test::make_fake_pc;

struct VideoTest : ::testing::Test {
  FakeHost host;
  std::unique_ptr<pc::Pc> pc = make_fake_pc(host);

  // Port 0x3C8 selects the entry, and three writes to 0x3C9 then fill it in the order red, green,
  // blue, each from 0 to 63.
  void set_dac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc->outp(0x3C8, index);
    pc->outp(0x3C9, r);
    pc->outp(0x3C9, g);
    pc->outp(0x3C9, b);
  }
  // Pixels are stored row by row as 0xRRGGBB. The position is not checked, so x and y must lie
  // inside the frame.
  uint32_t pixel(const pc::RgbFrame& f, int x, int y) {
    return f.pixels[static_cast<std::size_t>(y * f.width + x)];
  }
};

TEST_F(VideoTest, StartsInColourTextAndReportsTheModeSet) {
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeText80);
  EXPECT_EQ(pc->text_rows(), 25);
  for (uint8_t mode : {pc::kMode13h, pc::kModeEga640x350, pc::kModeVga640x480, pc::kModeText80}) {
    pc->bios_set_mode(mode);
    EXPECT_EQ(pc->bios_get_mode(), mode);
  }
  pc->bios_set_mode(0x6A);  // a mode this adapter lacks changes nothing
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeText80);
}

// Each part sets the mode that is already active, so a mode set has to clear memory even when the
// mode number stays the same.
TEST_F(VideoTest, SettingAModeClearsMemoryAndResetsThePalette) {
  pc->bios_set_mode(pc::kMode13h);
  pc->mode13_memory()[123] = 77;
  set_dac(1, 5, 6, 7);
  pc->bios_set_mode(pc::kMode13h);
  EXPECT_EQ(pc->mode13_memory()[123], 0);
  EXPECT_EQ(pc->dac_entry(1), (std::array<uint8_t, 3>{0, 0, 42}));
  EXPECT_EQ(pc->dac_entry(40), (std::array<uint8_t, 3>{63, 0, 0}));    // the first hue circle's red
  EXPECT_EQ(pc->dac_entry(31), (std::array<uint8_t, 3>{63, 63, 63}));  // top of the grey ramp

  pc->bios_set_mode(pc::kModeEga640x350);
  // The last pixel of the second page is used, so clearing only page 0 or only part of a page
  // would show.
  pc->planar_page(1)[640 * 349 + 639] = 9;
  pc->set_visual_page(1);
  pc->bios_set_mode(pc::kModeEga640x350);
  EXPECT_EQ(pc->planar_page(1)[640 * 349 + 639], 0);
  EXPECT_EQ(pc->visual_page(), 0);

  pc->bios_set_mode(pc::kModeText80);
  pc->load_8x8_font();
  pc->text_cells()[80 * 49 + 79] = 0x1F41;
  pc->bios_set_mode(pc::kModeText80);
  EXPECT_EQ(pc->text_rows(), 25);
  // The cell at row 50, column 80 exists only with the 8x8 font, and the mode set went back to 25
  // rows, so the font is loaded again before the cell can be read.
  pc->load_8x8_font();
  EXPECT_EQ(pc->text_cells()[80 * 49 + 79], 0x0720);  // blank, light grey on black
}

TEST_F(VideoTest, MemorySizesFollowTheMode) {
  // The machine is still in text mode here, yet the mode 13h memory already has its full 320 * 200
  // bytes.
  EXPECT_EQ(pc->mode13_memory().size(), 64000u);
  EXPECT_EQ(pc->text_cells().size(), 80u * 25);
  pc->load_8x8_font();
  EXPECT_EQ(pc->text_cells().size(), 80u * 50);
  pc->bios_set_mode(pc::kModeEga640x350);
  EXPECT_EQ(pc->planar_height(), 350);
  EXPECT_EQ(pc->planar_page(0).size(), 640u * 350);
  EXPECT_EQ(pc->planar_page(1).size(), 640u * 350);
  // A page the mode does not have comes back as an empty span, so callers can test for it before
  // they index.
  EXPECT_TRUE(pc->planar_page(2).empty());
  pc->bios_set_mode(pc::kModeVga640x480);
  EXPECT_EQ(pc->planar_height(), 480);
  EXPECT_EQ(pc->planar_page(0).size(), 640u * 480);
  EXPECT_TRUE(pc->planar_page(1).empty());  // one page only
  // Selecting a page the mode lacks is ignored, and page 0 stays on view.
  pc->set_visual_page(1);
  EXPECT_EQ(pc->visual_page(), 0);
}

// After every third byte the index moves on to the next entry, so a run of colours needs only one
// index write. 0xFF keeps its low six bits and becomes 63.
TEST_F(VideoTest, DacWriteAndReadAutoIncrement) {
  pc->outp(0x3C8, 10);
  for (uint8_t v : {1, 2, 3, 4, 5, 0xFF}) pc->outp(0x3C9, v);  // two entries; values keep 6 bits
  EXPECT_EQ(pc->dac_entry(10), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(pc->dac_entry(11), (std::array<uint8_t, 3>{4, 5, 63}));
  // Reading has an index port of its own, 0x3C7, and steps through the entries in the same way.
  pc->outp(0x3C7, 10);
  std::vector<int> read;
  for (int i = 0; i < 6; ++i) read.push_back(pc->inp(0x3C9));
  EXPECT_EQ(read, (std::vector<int>{1, 2, 3, 4, 5, 63}));
  // The index wraps from 255 to 0.
  pc->outp(0x3C8, 255);
  for (uint8_t v : {7, 8, 9, 10, 11, 12}) pc->outp(0x3C9, v);
  EXPECT_EQ(pc->dac_entry(255), (std::array<uint8_t, 3>{7, 8, 9}));
  EXPECT_EQ(pc->dac_entry(0), (std::array<uint8_t, 3>{10, 11, 12}));
}

TEST_F(VideoTest, RenderOfMode13hScalesTheDac) {
  pc->bios_set_mode(pc::kMode13h);
  set_dac(200, 63, 0, 21);
  // The memory holds one byte per pixel, row by row, so this is the pixel at x = 5, y = 7.
  pc->mode13_memory()[7 * 320 + 5] = 200;
  const auto f = pc->render();
  ASSERT_EQ(f.width, 320);
  ASSERT_EQ(f.height, 200);
  EXPECT_EQ(pixel(f, 5, 7), 0xFF0055u);  // 21 * 255 / 63 = 85
  EXPECT_EQ(pixel(f, 6, 7), 0x000000u);
  // 320 by 200 would be 1.6 to 1 with square pixels. The frame carries the 4:3 shape of the
  // monitor separately, for whoever displays it.
  EXPECT_DOUBLE_EQ(f.display_aspect, 4.0 / 3.0);
}

TEST_F(VideoTest, RenderOfThePlanarModesShowsTheVisualPageInEgaColours) {
  pc->bios_set_mode(pc::kModeEga640x350);
  // A planar page is seen as one byte per pixel holding a colour number. The two pages get
  // different colours at the same place, so the picture tells which page was rendered.
  pc->planar_page(0)[10] = 14;
  pc->planar_page(1)[10] = 4;
  auto f = pc->render();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 350);
  EXPECT_EQ(pixel(f, 10, 0), 0xFFFF55u);  // yellow (63, 63, 21)
  pc->set_visual_page(1);
  f = pc->render();
  // The scaling is v * 255 / 63, so 42 becomes 170, or 0xAA.
  EXPECT_EQ(pixel(f, 10, 0), 0xAA0000u);  // red (42, 0, 0)

  pc->bios_set_mode(pc::kModeVga640x480);
  pc->planar_page(0)[479 * 640 + 639] = 6;
  f = pc->render();
  ASSERT_EQ(f.height, 480);
  EXPECT_EQ(pixel(f, 639, 479), 0xAA5500u);  // brown (42, 21, 0)
}

TEST_F(VideoTest, RenderOfTextModesUsesAttributeColoursAndTheGlyphs) {
  struct Case {
    bool font8x8;
    int cell_height;
  };
  // Both fonts fill the same 400 lines, 25 rows of 16 or 50 rows of 8, so only the cell height
  // differs between the passes.
  for (const Case c : {Case{false, 16}, Case{true, 8}}) {
    pc->bios_set_mode(pc::kModeText80);
    if (c.font8x8) pc->load_8x8_font();
    // The span is taken after the font is loaded, because the font changes the number of cells
    // from 2000 to 4000.
    auto cells = pc->text_cells();
    // The low byte of a cell is the character and the high byte its attribute: in 0x1E the
    // background is 1 and the foreground 14.
    cells[2 * 80 + 3] = 0xDB | 0x1E << 8;  // full block, yellow on blue
    cells[2 * 80 + 4] = ' ' | 0x9E << 8;   // bit 7 is no blink: background stays blue
    cells[0] = 'A' | 0x0F << 8;
    const auto f = pc->render();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 400);
    const int y = 2 * c.cell_height;
    EXPECT_EQ(pixel(f, 3 * 8, y), 0xFFFF55u);
    // With the check above, this covers two opposite corners of the cell, so a block drawn too
    // small or out of place would show.
    EXPECT_EQ(pixel(f, 3 * 8 + 7, y + c.cell_height - 1), 0xFFFF55u);
    EXPECT_EQ(pixel(f, 4 * 8 + 3, y + 2), 0x0000AAu);
    EXPECT_EQ(pixel(f, 5 * 8, y), 0x000000u);  // blank cell: black background
    // 'A' row by row from the glyph table: set bits white, clear bits black.
    const auto glyphs =
        c.font8x8 ? std::span<const uint8_t>(pc::glyphs8x8()) : std::span<const uint8_t>(pc::glyphs8x16());
    for (int row = 0; row < c.cell_height; ++row)
      for (int k = 0; k < 8; ++k) {
        // A character's rows start at its code times the cell height: 'A' is 65, so its 8x8 rows
        // start at byte 520. The top bit of a row is its leftmost pixel.
        const bool set = glyphs[static_cast<std::size_t>('A' * c.cell_height + row)] & (0x80 >> k);
        EXPECT_EQ(pixel(f, k, row), set ? 0xFFFFFFu : 0u);
      }
  }
}

TEST(Glyphs, AreTheCodePage866Font) {
  // 'A' in the 8x8 font starts with the row ..XX.... and ends blank; 0xDB is the full block.
  const auto g8 = pc::glyphs8x8();
  EXPECT_EQ(g8['A' * 8 + 0], 0x30);
  EXPECT_EQ(g8['A' * 8 + 7], 0x00);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(g8[0xDB * 8 + r], 0xFF);
  const auto g16 = pc::glyphs8x16();
  for (int r = 0; r < 16; ++r) EXPECT_EQ(g16[0xDB * 16 + r], 0xFF);
  // Cyrillic capitals differ from the Latin ones at the same place in the row.
  EXPECT_NE(std::vector<uint8_t>(g8.begin() + 0x80 * 8, g8.begin() + 0x81 * 8),
            std::vector<uint8_t>(g8.begin() + 'A' * 8, g8.begin() + 'B' * 8));
}

// take_screen_changed also consumes the change: after it returns true, the next call returns false
// until the picture differs again. Every step below therefore relies on the one before it having
// cleared the state.
TEST_F(VideoTest, ScreenChangedReportsPixelPaletteAndModeChanges) {
  EXPECT_TRUE(pc->take_screen_changed());  // the first picture is new
  EXPECT_FALSE(pc->take_screen_changed());
  pc->bios_set_mode(pc::kMode13h);
  EXPECT_TRUE(pc->take_screen_changed());
  EXPECT_FALSE(pc->take_screen_changed());
  pc->mode13_memory()[63999] = 1;
  EXPECT_TRUE(pc->take_screen_changed());
  // Entry 1 is the colour of the pixel just written, so this palette change alters the visible
  // picture.
  set_dac(1, 1, 2, 3);
  EXPECT_TRUE(pc->take_screen_changed());
  // What counts is a difference in content, not the fact that memory was written.
  pc->mode13_memory()[63999] = 1;  // the same value again
  EXPECT_FALSE(pc->take_screen_changed());

  pc->bios_set_mode(pc::kModeEga640x350);
  EXPECT_TRUE(pc->take_screen_changed());
  pc->planar_page(1)[0] = 3;  // the hidden page
  EXPECT_FALSE(pc->take_screen_changed());
  // The hidden page now holds a 3 where page 0 holds 0, so switching to it changes the picture
  // without another write to memory.
  pc->set_visual_page(1);
  EXPECT_TRUE(pc->take_screen_changed());
}

}  // namespace
