// The last row of code page 866 in the console fonts: alt-8x8 and alt-8x16 carry code page
// 437's glyphs at F2h..F7h, FCh and FDh (>= <= the integral halves ÷ ≈ ⁿ ²) where code page 866
// has Є є Ї ї Ў ў № ¤, and alt-8x8 marks the no-break space FFh with a bracket. The 8x8 ones
// are drawn here; the 8x16 ones come from cp866-8x16, which has them in the same design as
// alt-8x16. F8h..FBh and FEh (° ∙ · √ ■) are the same in both code pages and stay as they are.
#pragma once

#include <array>
#include <cstdint>

#include "psf1.h"

namespace fontconv {

// The codes whose glyphs differ between code pages 437 and 866 in the last row.
inline constexpr std::array<uint8_t, 8> kCp866Codes = {0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xFC, 0xFD};

// Puts our own 8x8 drawings of those codes and a blank FFh into an 8x8 font.
void apply_cp866_8x8(Psf1Font& font);

// Copies those codes from `donor` (a code page 866 font of the same height) into `font`.
void apply_cp866_from(Psf1Font& font, const Psf1Font& donor);

}  // namespace fontconv
