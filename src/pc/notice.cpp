// A notice drawn over a picture (notice.h).
#include "pc/notice.h"

#include <algorithm>
#include <cstddef>

#include "pc/glyphs.h"

namespace pc {

namespace {

constexpr int kGlyph = 8;
constexpr int kPadding = 4;  // between the edge and the text
constexpr int kMargin = 4;   // between the picture's top and the box
constexpr uint32_t kBox = 0x101010, kEdge = 0x9A9A9A, kInk = 0xFFFFFF;

// The rectangle is half-open: x1 and y1 are the first column and row left unpainted. Clipping
// comes before the loops, so a rectangle wholly outside the frame ends up with its start at or
// past its end and paints nothing.
void fill(RgbFrame& frame, int x0, int y0, int x1, int y1, uint32_t rgb) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, frame.width);
  y1 = std::min(y1, frame.height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) frame.pixels[static_cast<std::size_t>(y) * frame.width + x] = rgb;
}

// Does no clipping: the whole 8x8 cell must lie inside the frame, which draw_notice ensures before
// it calls. Bit 7 of a row is the leftmost pixel, and clear bits leave the box colour showing.
void draw_glyph(RgbFrame& frame, int x, int y, uint8_t code) {
  const auto glyphs = glyphs8x8();
  for (int row = 0; row < kGlyph; ++row) {
    const uint8_t bits = glyphs[static_cast<std::size_t>(code) * kGlyph + row];
    for (int col = 0; col < kGlyph; ++col)
      if (bits & (0x80 >> col))
        frame.pixels[static_cast<std::size_t>(y + row) * frame.width + x + col] = kInk;
  }
}

}  // namespace

void draw_notice(RgbFrame& frame, std::string_view cp866_text) {
  if (cp866_text.empty() || frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height)
    return;
  // Characters that fit after margin, edge line and padding on both sides: a 320-pixel frame gives
  // (320 - 18) / 8 = 37, so the widest box is 37 * 8 + 10 = 306 pixels and starts at x = 7.
  const int room = (frame.width - 2 * (kMargin + kPadding + 1)) / kGlyph;
  const int box_h = kGlyph + 2 * (kPadding + 1);
  if (room < 1 || frame.height < kMargin + box_h) return;
  const std::string_view shown = cp866_text.substr(0, static_cast<std::size_t>(room));
  const int box_w = static_cast<int>(shown.size()) * kGlyph + 2 * (kPadding + 1);
  const int x = (frame.width - box_w) / 2, y = kMargin;
  // The edge is a full rectangle that the next fill covers except for a one-pixel rim, so the
  // order of the two matters.
  fill(frame, x, y, x + box_w, y + box_h, kEdge);
  fill(frame, x + 1, y + 1, x + box_w - 1, y + box_h - 1, kBox);
  const int tx = x + 1 + kPadding, ty = y + 1 + kPadding;
  for (std::size_t i = 0; i < shown.size(); ++i)
    draw_glyph(frame, tx + static_cast<int>(i) * kGlyph, ty, static_cast<uint8_t>(shown[i]));
}

}  // namespace pc
