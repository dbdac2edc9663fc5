// The stroke font of the graphics library: one glyph for each code page 866 byte the font has,
// in font units (capitals 21 units tall). The table is generated at build time from the Hershey
// fonts by tools/strokefont and compiled in, so no font file is read at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace graph::font {

// One point of a glyph's strokes; x from the glyph's centre line, y down from the baseline
// (negative above it). A point with x == kPenUp starts a new stroke.
struct Vertex {
  int8_t x, y;
};
inline constexpr int8_t kPenUp = INT8_MIN;

struct Glyph {
  bool present;    // false: the font has no such character
  int8_t left;     // left margin (never right of the leftmost stroke point): the pen is at x = left
  int8_t right;    // right margin: the advance is right - left
  uint16_t first;  // index of the first vertex in vertices()
  uint16_t count;  // number of vertices (pen-ups included)
};

// The body every glyph fits in: from the cap line kCapHeight units above the baseline to kDescent
// units below it (descenders end there; nothing stands above the cap line, accents included).
inline constexpr int kCapHeight = 21;  // font units from the baseline to the cap line
inline constexpr int kXHeight = 14;    // font units from the baseline to the top of the small letters
inline constexpr int kDescent = 4;     // font units from the baseline to the lowest ink

std::span<const Glyph, 256> glyphs();
std::span<const Vertex> vertices();

}  // namespace graph::font
