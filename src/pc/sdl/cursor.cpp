// The mouse cursor drawn at presentation (cursor.h).
#include "pc/sdl/cursor.h"

#include <array>
#include <string_view>

#include "pc/sdl/layout.h"

namespace pc::sdl {

namespace {

// 'X' outline, '.' inside, ' ' transparent; the tip is the top left pixel.
constexpr std::array<std::string_view, 16> kArrow = {
    "X               ", "XX              ", "X.X             ", "X..X            ",
    "X...X           ", "X....X          ", "X.....X         ", "X......X        ",
    "X.......X       ", "X........X      ", "X.....XXXXX     ", "X..X..X         ",
    "X.X X..X        ", "XX  X..X        ", "X    X..X       ", "     XXXX       "};

constexpr uint32_t kOutline = 0x000000;
constexpr uint32_t kInside = 0xFFFFFF;

}  // namespace

// Clips pixel by pixel, so the tip may lie close to an edge, or outside the frame, with only part
// of the arrow drawn.
void draw_arrow(RgbFrame& frame, int x, int y) {
  for (int r = 0; r < 16; ++r) {
    const int py = y + r;
    if (py < 0 || py >= frame.height) continue;
    for (int c = 0; c < 16; ++c) {
      const int px = x + c;
      const char m = kArrow[r][c];
      if (px < 0 || px >= frame.width || m == ' ') continue;
      frame.pixels[static_cast<size_t>(py) * frame.width + px] = m == 'X' ? kOutline : kInside;
    }
  }
}

void draw_text_cursor(RgbFrame& frame, int column, int row, int columns, int rows, uint32_t rgb) {
  // Refuses an empty grid, which would divide by zero below, and any cell outside the grid, since
  // the loops write without clipping.
  if (columns <= 0 || rows <= 0 || column < 0 || row < 0 || column >= columns || row >= rows) return;
  const int cell_w = frame.width / columns;
  const int cell_h = frame.height / rows;
  for (int y = (row + 1) * cell_h - 2; y < (row + 1) * cell_h; ++y)
    for (int x = column * cell_w; x < (column + 1) * cell_w; ++x)
      frame.pixels[static_cast<size_t>(y) * frame.width + x] = rgb;
}

// The exclusive or flips the 24 colour bits and leaves the top byte alone, so inverting the same
// cell twice restores the picture.
void invert_cell(RgbFrame& frame, int column, int row, int columns, int rows) {
  if (columns <= 0 || rows <= 0 || column < 0 || row < 0 || column >= columns || row >= rows) return;
  const int cell_w = frame.width / columns;
  const int cell_h = frame.height / rows;
  for (int y = row * cell_h; y < (row + 1) * cell_h; ++y)
    for (int x = column * cell_w; x < (column + 1) * cell_w; ++x)
      frame.pixels[static_cast<size_t>(y) * frame.width + x] ^= 0xFFFFFF;
}

// Checks sizes and position once for the drawing functions, which index the pixels by width and
// height and do not look at how many there are.
void composite_cursor(RgbFrame& frame, const CursorPlace& place) {
  if (place.screen_width <= 0 || place.screen_height <= 0 || frame.width <= 0 || frame.height <= 0) return;
  if (frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height) return;
  if (place.driver_x < 0 || place.driver_y < 0 || place.driver_x >= place.screen_width ||
      place.driver_y >= place.screen_height)
    return;  // a range wider than the screen puts the cursor off it
  if (place.text_mode) {
    // Multiplies before dividing to keep the precision: with a 640x200 driver screen and 80x25
    // cells, position (100, 50) falls in column 100 * 80 / 640 = 12 and row 50 * 25 / 200 = 6. As
    // the position is below the screen size, the cell is always inside the grid.
    invert_cell(frame, place.driver_x * place.text_columns / place.screen_width,
                place.driver_y * place.text_rows / place.screen_height, place.text_columns, place.text_rows);
  } else {
    // The driver's units need not be the frame's pixels: mode 13h counts 640 across a picture 320
    // wide, so the tip is converted before drawing.
    const Point tip = driver_to_frame(place.driver_x, place.driver_y, place.screen_width, place.screen_height,
                                      frame.width, frame.height);
    draw_arrow(frame, tip.x, tip.y);
  }
}

}  // namespace pc::sdl
