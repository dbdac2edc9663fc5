// EX_crt, the dialog kit of the picture editor: text at a cell in the kit's attribute, framed
// boxes, the centred yes/no question and message, the file-name editor, the tick wait, and the
// registry of active texts (labels the mouse can click) that the chooser and the editor share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "mouse/mouse.h"
#include "pc/console.h"
#include "pc/pc.h"

namespace rasterpad {

class ExCrt {
 public:
  static constexpr int kMaxActive = 80;    // entries of the registry
  static constexpr int kLabelLength = 12;  // a label is kept cut to this many characters

  // One entry of the registry: where a label starts and its first 12 characters.
  struct writing {
    int16_t x = 0, y = 0;
    std::string s;
  };

  ExCrt(pc::Pc& pc, pc::Console& console, mouse::Mouse& mouse);

  // Console attribute := attr, cursor to (x, y), write; the cursor stays after the text.
  void writexy(int x, int y, std::string_view text);
  // The same, with the cursor and the console attribute given back afterwards.
  void writexyh(int x, int y, std::string_view text);
  // A double-line frame with a blank inside; corners in any order; nothing when flat.
  void dbar(int x1, int y1, int x2, int y2);
  void setattr(uint8_t a) { attr = a; }
  // Edits a new name at (x, y) until Enter with a non-empty name; stores it in `out`. A close
  // ends it with `out` unchanged.
  void readfname(int x, int y, std::string& out);
  int32_t time();
  // The question `st` in a red box; true for Y, false for N (Latin or Cyrillic, any case).
  bool confirm();
  // One or two lines in a red box, kept until Enter (or a close).
  void msg(std::string_view s1, std::string_view s2);
  // Waits for `i` changes of the tick count.
  void wait(uint16_t i);
  static std::string upstring(std::string_view s);
  void clear() { count = 0; }
  // Writes `s` and registers it; false (and nothing written) when the registry is full.
  bool writeact(int16_t x, int16_t y, std::string_view s);
  // The left button is down on an active text labelled `s` (any label when `s` is empty).
  bool pressed(std::string_view s);

  // A character readfname takes into a name.
  static bool accepted(uint8_t key);

  // Module state, public like the module's variables: the programs assign attr and st directly.
  uint8_t attr = 15;
  std::string st;
  uint8_t maxlenf = 8;
  int32_t t = 0;
  std::array<writing, kMaxActive> w{};
  int16_t count = 0;
  // The window asked the program to end (a key read here or by the program): the name editor and
  // the message give way, and the screens leave for the exit. Whoever answers it clears it.
  bool closing = false;

 private:
  // 12 in the 50-line mode, else 0: the dialogs' rows move with the screen's height.
  int dialog_offset() const;
  // A dialog line centred on column 41 in its row.
  void centred(int row, std::string_view line);
  void discard_keys();
  // A blocking read of one key; the second code of a two-code key goes to `second`.
  uint8_t read_key(uint8_t& second);

  pc::Pc& pc_;
  pc::Console& con_;
  mouse::Mouse& mouse_;
};

}  // namespace rasterpad
