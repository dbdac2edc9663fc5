// The text console of the image editor: 80 columns of 25 or 50 rows, a current attribute, a
// cursor at 1-based cells, clearing and writing code page 866 text into the PC's text cells.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/pc.h"

namespace pc {

class Console {
 public:
  static constexpr uint16_t kColour80 = 3;   // the colour text mode, 80 columns
  static constexpr uint16_t kFont8x8 = 256;  // added to kColour80: the 8x8 font, 50 rows
  static constexpr int kColumns = 80;

  explicit Console(Pc& pc) : pc_(pc) {}

  // kColour80 or kColour80 + kFont8x8: sets the mode (clearing the screen) and puts the cursor
  // home. The number is kept for last_mode().
  void text_mode(uint16_t mode);
  uint16_t last_mode() const { return last_mode_; }
  int rows() const { return pc_.text_rows(); }

  // The attribute of every later write and clear: low 4 bits foreground, high 4 background.
  void set_attribute(uint8_t attr) { attr_ = attr; }
  uint8_t attribute() const { return attr_; }

  // Every cell a blank in the current attribute, cursor to (1, 1).
  void clear();
  // A cell outside the screen leaves the cursor where it was.
  void goto_xy(int x, int y);
  int where_x() const { return x_; }
  int where_y() const { return y_; }
  // Each byte is shown as its glyph (no control codes) at the cursor, which moves right and on
  // to the next row after column 80. The screen never scrolls: what would go past the last cell
  // is dropped, so a write can never move the rest of the screen.
  void write(std::string_view text);
  void write_char(uint8_t ch);

 private:
  void place_cursor();

  Pc& pc_;
  uint16_t last_mode_ = kColour80;
  uint8_t attr_ = 7;
  int x_ = 1, y_ = 1;
  bool past_end_ = false;  // the last cell was written: the cursor rests on it
};

}  // namespace pc
