// One race: loading the track and its scenery, the race screen, the count-in, the frame loop with
// its keys, mouse steering, sound and collisions, and the four endings with their log lines.
#pragma once

#include "kestrun/shell/shell.h"

namespace kestrun {

// Races the track game.name; returns on the menu screen (or ends the program on Alt+F4).
void runfile(Shell& sh);

}  // namespace kestrun
