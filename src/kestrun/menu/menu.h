// The start menu: the track list with its preview, the bus, gearbox, sky and command-hold
// choices, the player name with its cheat codes, and the way into a race or out of the game.
#pragma once

#include "kestrun/shell/shell.h"

namespace kestrun {

// Runs the start menu on the menu screen until a track is chosen (its file name in game.name);
// the exit entry and Esc end the program through hal.
void openfile(Shell& sh);

}  // namespace kestrun
