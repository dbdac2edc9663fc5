// The four ways a race ends: a crash (back on the menu screen with the red texts), the finish
// (with the record check), Esc, and Alt+F4 (the program ends); each with its log lines.
#pragma once

#include "kestrun/shell.h"

namespace kestrun {

void crash_ending(Shell& sh);
void finish_ending(Shell& sh);
void esc_ending(Shell& sh);
[[noreturn]] void altf4_ending(Shell& sh);

}  // namespace kestrun
