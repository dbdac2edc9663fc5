// The VGA DAC's power-on palette (6-bit R, G, B): the 16 EGA colours, a grey ramp, three
// intensities of hue circles at three saturations, and eight blacks.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

using DacTable = std::array<std::array<uint8_t, 3>, 256>;

const DacTable& vga_default_palette();

}  // namespace pc
