// The BIOS tick count from the host's high-resolution counter (see bios_clock.h).
#include "pc/sdl/bios_clock.h"

namespace pc::sdl {

namespace {
constexpr uint64_t kPitHz = 1193182;  // the timer chip's input clock; one tick is 65536 of its cycles
}

uint32_t bios_ticks(uint64_t elapsed, uint64_t frequency) {
  // Whole seconds and the remainder separately, so the products stay far inside 64 bits for any
  // counter frequency and for centuries of run time.
  const uint64_t seconds = elapsed / frequency;
  const uint64_t rest = elapsed % frequency;
  const uint64_t pit_cycles = seconds * kPitHz + rest * kPitHz / frequency;
  return static_cast<uint32_t>(pit_cycles / 65536);
}

}  // namespace pc::sdl
