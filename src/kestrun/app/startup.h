// The game's main program: start-up in its order (random seed, menu screen, settings with their
// start values, "Name.txt", the wall textures, "Graph.txt") and then the endless cycle of start
// menu and race. It ends only through hal or bHal, which unwind with exit code 0.
#pragma once

#include "kestrun/shell/shell.h"
#include "pc/pc.h"

namespace kestrun {

// The start-up on an existing shell: random seed, menu screen, fresh menu choices, the name,
// fresh display settings, the wall textures and "Graph.txt" (the menu screen is open afterwards).
void startup(Shell& sh);

// The whole program on `pc`: builds the shell, starts up, then openfile and runfile for ever.
void kestrun_main(pc::Pc& pc);
// The same with the game state given (tests watch it while the program runs).
void kestrun_main(pc::Pc& pc, Game& game);
// The same on a shell built by the caller (the timed run counts the frames of its ColGraph).
void kestrun_main(Shell& sh);

}  // namespace kestrun
