// Reading the editor's 80x50 text screen back from a shot: the PNG's pixels, cell by cell,
// compared with the 8x8 glyph of the expected character in the 16 text colours.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/glyphs.h"
#include "support/png_pixels.h"

namespace rasterpad_test {

// The text palette: 0 black, 1 blue, ..., 6 brown, ..., 15 white.
inline constexpr std::array<uint32_t, 16> kTextRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Screen : testing_support::Pixels {
  // The cell (column, row), 1-based, shows `ch` in the attribute's colours.
  bool cell_is(int column, int row, uint8_t ch, uint8_t attr) const {
    const uint32_t fg = kTextRgb[attr & 15], bg = kTextRgb[(attr >> 4) & 7];
    for (int line = 0; line < 8; ++line) {
      const uint8_t bits = pc::glyphs8x8()[static_cast<std::size_t>(ch * 8 + line)];
      for (int k = 0; k < 8; ++k)
        if (at((column - 1) * 8 + k, (row - 1) * 8 + line) != ((bits & (0x80 >> k)) ? fg : bg)) return false;
    }
    return true;
  }

  // The cell is one colour all over (a full block in it, or a blank on it).
  std::optional<uint32_t> solid(int column, int row) const {
    const uint32_t first = at((column - 1) * 8, (row - 1) * 8);
    for (int line = 0; line < 8; ++line)
      for (int k = 0; k < 8; ++k)
        if (at((column - 1) * 8 + k, (row - 1) * 8 + line) != first) return std::nullopt;
    return first;
  }

  // The text of `length` cells from (column, row): each cell's character is the glyph whose
  // set pixels are exactly the cell's pixels that differ from its background; '?' for none.
  // A cell of one colour reads as a blank.
  std::string text(int column, int row, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c) {
      const uint32_t bg = at((c - 1) * 8 + 7, (row - 1) * 8 + 7);  // no glyph of text sets this pixel
      char found = '?';
      for (int ch = 32; ch < 256 && found == '?'; ++ch) {
        bool match = true;
        for (int line = 0; line < 8 && match; ++line) {
          const uint8_t bits = pc::glyphs8x8()[static_cast<std::size_t>(ch * 8 + line)];
          for (int k = 0; k < 8 && match; ++k)
            match = ((bits & (0x80 >> k)) != 0) == (at((c - 1) * 8 + k, (row - 1) * 8 + line) != bg);
        }
        if (match) found = static_cast<char>(ch);
      }
      out.push_back(found);
    }
    return out;
  }
};

inline std::optional<Screen> read_screen(const std::filesystem::path& file) {
  auto image = testing_support::read_png(file);
  if (!image || image->width != 640 || image->height != 400) return std::nullopt;
  return Screen{std::move(*image)};
}

}  // namespace rasterpad_test
