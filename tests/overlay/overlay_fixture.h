// A race frame on a headless PC for the overlay tests, with a font that makes texts readable
// back from the frame: the glyph of character N has N as its top row and nothing below, so the
// eight pixels of a cell's top row spell the character's code.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace overlay_test {

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string font(2048, '\0');
    for (int n = 0; n < 256; ++n) font[static_cast<std::size_t>(n) * 8] = static_cast<char>(n);
    dir.write("codes.fnt", font);
    cg.bInitGraph();
    cg.bReadCharTable("codes.fnt");
    clear();
    game->tekbus.x = 5000;
    game->tekbus.y = 5000;
  }
  void clear() { std::ranges::fill(cg.frame_span(), uint8_t{0}); }
  uint8_t px(int x, int y) const { return cg.bGetPixel(x, y); }
  int count(uint8_t colour) { return static_cast<int>(std::ranges::count(cg.frame_span(), colour)); }
  // The n characters written at (x, y) in `colour`, read from the top rows of their cells.
  std::string text_at(int x, int y, int n, uint8_t colour) const {
    std::string s;
    for (int i = 0; i < n; ++i) {
      unsigned code = 0;
      for (int k = 0; k < 8; ++k) code = code << 1 | (px(x + 8 * i + k, y) == colour ? 1u : 0u);
      s.push_back(static_cast<char>(code));
    }
    return s;
  }
  // Pixels of `colour` on row y from column x1 to x2.
  int count_row(uint8_t colour, int y, int x1, int x2) const {
    int n = 0;
    for (int x = x1; x <= x2; ++x) n += px(x, y) == colour;
    return n;
  }

  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  kestrun::ColGraph cg{*pc};
  std::unique_ptr<kestrun::Game> game = std::make_unique<kestrun::Game>();
};

}  // namespace overlay_test
