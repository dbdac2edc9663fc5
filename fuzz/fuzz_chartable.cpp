// Fuzz target for the race screen's character table: a font file of any length and content is
// read into the table, then text is drawn with it at positions taken from the input. The table
// must hold exactly the file's first 2048 bytes (blank past a short file) and every glyph bit
// set must land on its own pixel, clipped to the frame, without touching anything else.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kestrun/render/colgraph.h"
#include "race_screen.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

using Screen = fuzz_support::RaceScreen;

int16_t word_at(const uint8_t* data, std::size_t size, std::size_t at) {
  if (at + 1 >= size) return 0;
  return static_cast<int16_t>(data[at] | data[at + 1] << 8);
}

// Draws `text` at (x, y) on a frame cleared to 0 and checks the text's rows against the table,
// a row of expected pixels at a time; every other row must still be 0 (compared in one piece
// above and one below the text).
void draw_and_check(kestrun::ColGraph& cg, int x, int y, const std::string& text, uint8_t colour) {
  static const std::array<uint8_t, 320 * 200> zero{};
  uint8_t* frame = cg.frame();
  std::memset(frame, 0, zero.size());  // cleared directly: the frame's own bar is not under test
  cg.bFillTextXY(x, y, text, colour);
  const auto table = cg.char_table();
  const std::size_t shown = std::min<std::size_t>(text.size(), 255);
  const long top = std::clamp<long>(y, 0, 200), bottom = std::clamp<long>(long{y} + 8, 0, 200);
  check(std::memcmp(frame, zero.data(), static_cast<std::size_t>(top) * 320) == 0);
  check(std::memcmp(frame + bottom * 320, zero.data(), static_cast<std::size_t>(200 - bottom) * 320) == 0);
  // The characters that reach the frame: those whose cell overlaps columns 0..319.
  const long first = x >= 0 ? 0 : (-long{x}) / 8;
  const long last = std::min<long>(static_cast<long>(shown), (319 - long{x}) / 8 + 1);
  for (long py = top; py < bottom; ++py) {
    std::array<uint8_t, 320> want{};
    const long dy = py - y;
    for (long i = first; i < last; ++i) {
      const uint8_t bits =
          table[static_cast<uint8_t>(text[static_cast<std::size_t>(i)]) * 8u + static_cast<std::size_t>(dy)];
      for (long b = 0; b < 8; ++b) {
        const long px = long{x} + i * 8 + b;
        if (px >= 0 && px < 320 && (bits & (0x80 >> b))) want[static_cast<std::size_t>(px)] = colour;
      }
    }
    check(std::memcmp(frame + py * 320, want.data(), want.size()) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Screen screen;
  kestrun::ColGraph& cg = screen.cg;
  fuzz_support::put("FONT.FNT", std::span(data, size));
  cg.bReadCharTable("FONT.FNT");
  const auto table = cg.char_table();
  check(table.size() == kestrun::CharsSize);
  const std::size_t held = std::min<std::size_t>(size, kestrun::CharsSize);
  check(std::equal(data, data + held, table.begin()));
  check(std::all_of(table.begin() + static_cast<std::ptrdiff_t>(held), table.end(),
                    [](uint8_t b) { return b == 0; }));

  // Every character once, then a text and a position from the input, then the corners and far
  // off the frame (the text runs in from the left and top).
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<char>(i);
  const uint8_t colour = size > 0 ? static_cast<uint8_t>(data[0] | 1) : 15;
  draw_and_check(cg, 0, 0, all.substr(0, 40), colour);
  draw_and_check(cg, 0, 100, all.substr(200), colour);
  const std::string from_input(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 300));
  draw_and_check(cg, word_at(data, size, 0), word_at(data, size, 2), from_input, colour);
  draw_and_check(cg, word_at(data, size, 4) % 330 - 8, word_at(data, size, 6) % 210 - 8, from_input, colour);
  for (const auto& [x, y] : {std::pair{-7, -7}, {315, 195}, {-2047, 50}, {-32768, 32767}, {32767, -32768}})
    draw_and_check(cg, x, y, all, colour);
  return 0;
}
