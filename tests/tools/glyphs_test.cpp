// The last row of code page 866 in both text-mode fonts and in the game's font file: Є є Ї ї Ў ў
// ° ∙ · √ № ¤ ■ and the no-break space, not code page 437's ≥ ≤ ⌠ ⌡ ÷ ≈ ⁿ ². Each letter is the
// letter it is built on (С с I i У у) plus its mark, and a few rows of each sign are checked.
#include "pc/glyphs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

struct Font {
  const char* name;
  std::span<const uint8_t> bytes;
  int height;
  uint8_t row(int code, int r) const { return bytes[static_cast<std::size_t>(code * height + r)]; }
  int pixels(int code, int from, int to) const {
    int n = 0;
    for (int r = from; r < to; ++r) n += std::popcount(row(code, r));
    return n;
  }
};

std::vector<uint8_t> game_font_file() {
  const std::string path = std::string(KESTRUN_DATA_DIR) + "/stand8x8.fnt";
  std::vector<uint8_t> bytes(4096);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return bytes;
}

std::vector<Font> fonts(const std::vector<uint8_t>& file) {
  return {{"8x8", pc::glyphs8x8(), 8}, {"8x16", pc::glyphs8x16(), 16}, {"stand8x8.fnt", file, 8}};
}

TEST(Cp866Glyphs, TheSmallLettersAreTheirBaseLetterWithTheMarkAdded) {
  // In the 8x8 font (our drawings in the font's own design): Є є keep С с whole and add the bar
  // inside them, ї ў keep i у below the mark (ї's two dots replace i's one).
  const auto file = game_font_file();
  ASSERT_EQ(file.size(), 2048u) << "the game's font is built with the data";
  struct Case {
    int code, base;
    const char* what;
  };
  const Case cases[] = {{0xF2, 0x91, "Є"}, {0xF3, 0xE1, "є"}, {0xF5, 0x69, "ї"}, {0xF7, 0xE3, "ў"}};
  for (const Font& f : fonts(file)) {
    if (f.height != 8) continue;
    for (const Case& c : cases) {
      int added = 0, lost = 0;
      for (int r = 0; r < 8; ++r) {
        added += std::popcount(static_cast<uint8_t>(f.row(c.code, r) & ~f.row(c.base, r)));
        lost += std::popcount(static_cast<uint8_t>(f.row(c.base, r) & ~f.row(c.code, r)));
      }
      EXPECT_EQ(lost, c.code == 0xF5 ? 2 : 0) << f.name << " " << c.what;
      EXPECT_GE(added, 2) << f.name << " " << c.what << " has its mark";
    }
  }
}

TEST(Cp866Glyphs, EveryCodeOfTheLastRowHasItsShape) {
  const auto file = game_font_file();
  ASSERT_EQ(file.size(), 2048u);
  struct Rows {
    int code;
    const char* what;
    int row1, bits1, row2, bits2;
  };
  // Two telling rows of each glyph, bit 7 the leftmost pixel.
  const Rows small[] = {
      {0xF2, "Є", 3, 0b01111100, 1, 0b01100110}, {0xF3, "є", 4, 0b01111000, 2, 0b00111100},
      {0xF4, "Ї", 0, 0b01001000, 2, 0b01111000}, {0xF5, "ї", 0, 0b01001000, 2, 0b01110000},
      {0xF6, "Ў", 0, 0b01000010, 1, 0b00111100}, {0xF7, "ў", 0, 0b00100100, 1, 0b00011000},
      {0xF8, "°", 1, 0b00111000, 2, 0b01101100}, {0xF9, "∙", 4, 0b00011000, 3, 0},
      {0xFA, "·", 3, 0b00111000, 2, 0},          {0xFB, "√", 0, 0b00000011, 4, 0b11001100},
      {0xFC, "№", 5, 0b10010111, 2, 0b11010101}, {0xFD, "¤", 3, 0b01000100, 1, 0b11000110},
      {0xFE, "■", 2, 0b01111100, 5, 0b01111100}, {0xFF, "no-break space", 0, 0, 4, 0},
  };
  const Rows tall[] = {
      {0xF2, "Є", 5, 0b11001000, 6, 0b11111000},  {0xF3, "є", 8, 0b11111000, 5, 0b01111100},
      {0xF4, "Ї", 0, 0b01100110, 2, 0b00111100},  {0xF5, "ї", 3, 0b01101100, 5, 0b00111000},
      {0xF6, "Ў", 0, 0b01101100, 1, 0b00111000},  {0xF7, "ў", 3, 0b01101100, 4, 0b00111000},
      {0xF8, "°", 1, 0b00111000, 2, 0b01101100},  {0xF9, "∙", 7, 0b00011000, 8, 0b00011000},
      {0xFA, "·", 8, 0b00011000, 7, 0},           {0xFB, "√", 1, 0b00001111, 8, 0b01101100},
      {0xFC, "№", 2, 0b11001111, 6, 0b11111111},  {0xFD, "¤", 4, 0b01111100, 3, 0b11000110},
      {0xFE, "■", 4, 0b01111100, 10, 0b01111100}, {0xFF, "no-break space", 0, 0, 8, 0},
  };
  for (const Font& f : fonts(file)) {
    for (const Rows& g : f.height == 8 ? std::span<const Rows>(small) : std::span<const Rows>(tall)) {
      EXPECT_EQ(f.row(g.code, g.row1), g.bits1) << f.name << " " << g.what << " row " << g.row1;
      EXPECT_EQ(f.row(g.code, g.row2), g.bits2) << f.name << " " << g.what << " row " << g.row2;
    }
    EXPECT_EQ(f.pixels(0xFF, 0, f.height), 0) << f.name << " the no-break space is blank";
  }
}

}  // namespace
