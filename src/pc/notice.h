// How the window layer draws a notice over a copy of the presented picture: one line of code
// page 866 text in the PC's own 8x8 glyphs, white in a dark box with a grey edge, centred near
// the top, so that it reads on any background. Never drawn into video memory.
#pragma once

#include <string_view>

#include "pc/pc.h"

namespace pc {

// Draws `cp866_text` into `frame` (a line too long for the frame is cut); nothing for an empty
// text or a frame too small for one glyph.
void draw_notice(RgbFrame& frame, std::string_view cp866_text);

}  // namespace pc
