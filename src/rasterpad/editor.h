// One editing run of the picture editor: the editing state, loading with its checks, the passes
// of painting, erasing, panel buttons and the corner drag, the full redraw, the comparison with
// the file, saving, and leaving with the save question.
#pragma once

#include <cstdint>

#include "rasterpad/picture_file.h"

namespace rasterpad {

class Rasterpad;

class Editor {
 public:
  explicit Editor(Rasterpad& program) : prog_(program) {}

  void run();
  void show();
  bool equals();
  // True when the file now holds the picture; a failure says so in a message and keeps the file
  // as it was.
  bool save();

  // The editing state.
  int16_t x = kNewSize, y = kNewSize;
  ColorGrid color{};
  uint8_t sel = 0;
  bool p = false, p_ = false, r = false;

 private:
  // Loads `selection`; false after the "Error in file " message.
  bool load();
  void pass();
  void panel_buttons();
  void corner_drag();
  void write_block(int column, int row, uint8_t attr);
  void redraw_swatch();

  Rasterpad& prog_;
};

}  // namespace rasterpad
