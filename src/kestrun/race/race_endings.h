// The four ways a race ends: a crash (back on the menu screen with the red texts), the finish
// (with the record check), Esc, and Alt+F4 (the program ends); each with its log lines.
#pragma once

#include <cstdint>

#include "kestrun/shell/shell.h"

namespace kestrun {

// Reads whole keys until the character `ch` (Space before the start, Enter after an ending);
// every other key is read and ignored, except Alt+F4, the window's close request, which ends the
// program the way its screen allows (bHal on the race screen, hal on the menu screen) so that
// the name is saved.
void wait_for_key(Shell& sh, uint8_t ch);

void crash_ending(Shell& sh);
void finish_ending(Shell& sh);
void esc_ending(Shell& sh);
[[noreturn]] void altf4_ending(Shell& sh);

}  // namespace kestrun
