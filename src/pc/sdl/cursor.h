// The cursors drawn over a copy of the picture at presentation only (never into video memory, so
// no program can read them back): the mouse driver's 16x16 arrow in graphics modes or inverted
// character cell in text modes, and the blinking text cursor of the BIOS.
#pragma once

#include "pc/pc.h"

namespace pc::sdl {

struct CursorPlace {
  bool text_mode = false;
  int text_columns = 80, text_rows = 25;
  int driver_x = 0, driver_y = 0;               // the driver's cursor position
  int screen_width = 640, screen_height = 200;  // the driver's coordinate space of the mode
};

// Draws the cursor into `frame` where the driver's position falls on it.
void composite_cursor(RgbFrame& frame, const CursorPlace& place);

// The arrow with its tip at pixel (x, y): black outline, white inside, clipped to the frame.
void draw_arrow(RgbFrame& frame, int x, int y);

// The BIOS text cursor: the cell's two bottom lines in `rgb` (its character's colour).
void draw_text_cursor(RgbFrame& frame, int column, int row, int columns, int rows, uint32_t rgb);

// Inverts every pixel of the cell (column, row) of a text picture of columns x rows cells.
void invert_cell(RgbFrame& frame, int column, int row, int columns, int rows);

}  // namespace pc::sdl
