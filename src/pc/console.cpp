// The text console over the PC's text cells.
#include "pc/console.h"

namespace pc {

void Console::text_mode(uint16_t mode) {
  pc_.bios_set_mode(kModeText80);
  if (mode & kFont8x8) pc_.load_8x8_font();
  last_mode_ = mode;
  x_ = y_ = 1;
  past_end_ = false;
  place_cursor();
}

void Console::clear() {
  // Character in the low byte, attribute in the high one: attribute 7 gives 0x0720.
  const uint16_t blank = static_cast<uint16_t>(' ' | attr_ << 8);
  for (auto& cell : pc_.text_cells()) cell = blank;
  x_ = y_ = 1;
  past_end_ = false;
  place_cursor();
}

void Console::goto_xy(int x, int y) {
  if (x < 1 || x > kColumns || y < 1 || y > rows()) return;
  x_ = x;
  y_ = y;
  past_end_ = false;
  place_cursor();
}

void Console::write_char(uint8_t ch) {
  if (past_end_ || y_ > rows()) return;
  const auto cells = pc_.text_cells();
  // Row 2, column 80 is cell 1 * 80 + 79 = 159.
  cells[static_cast<std::size_t>((y_ - 1) * kColumns + (x_ - 1))] = static_cast<uint16_t>(ch | attr_ << 8);
  if (x_ < kColumns) {
    ++x_;
  } else if (y_ < rows()) {
    x_ = 1;
    ++y_;
  } else {
    // Only text_mode, clear or a goto_xy inside the screen lifts this; until then further
    // characters are dropped.
    past_end_ = true;
  }
  place_cursor();
}

void Console::write(std::string_view text) {
  for (const char c : text) write_char(static_cast<uint8_t>(c));
}

void Console::place_cursor() {
  // Cells count from 1 here but from 0 in the PC; the cursor's visibility is passed back
  // unchanged.
  pc_.set_text_cursor(x_ - 1, y_ - 1, pc_.text_cursor().visible);
}

}  // namespace pc
