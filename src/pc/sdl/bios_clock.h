// The BIOS tick count from the host's high-resolution counter: 1193182/65536 ticks a second
// since the PC started, wrapping at 2^32 like the doubleword at 0040h:006Ch.
#pragma once

#include <cstdint>

namespace pc::sdl {

// Ticks in `elapsed` counts of a counter running at `frequency` counts a second (frequency > 0).
uint32_t bios_ticks(uint64_t elapsed, uint64_t frequency);

}  // namespace pc::sdl
