// The code page 866 glyphs of the PC's text modes, compiled in at build time from the console
// fonts (alt-8x8 and alt-8x16, with code page 866's last row put in by tools/fontconv): 8x8 for
// 80x50 rows, 8x16 for 80x25 rows. Glyph N row R is byte N*height + R, bit 7 the
// leftmost pixel. The graphics library and the font tools draw with the same tables.
#pragma once

#include <cstdint>
#include <span>

namespace pc {

std::span<const uint8_t, 2048> glyphs8x8();
std::span<const uint8_t, 4096> glyphs8x16();

}  // namespace pc
