// What the window asks of the game and tells the player: a close request, and a short notice.
// Each is this one function, so that the window layer's own services take them over in one line.
#pragma once

#include <string_view>

#include "pc/keyboard.h"
#include "pc/pc.h"

namespace kestrun {

// True when the window asks the game to end. A close arrives as the Alt+F4 key in the keyboard
// buffer and as the PC's close request: a reader passes the key it read (a loop that reads none
// passes nothing and is told by the request).
bool close_requested(pc::Pc& pc, pc::KeyCode key = {});

// A line for the player for about two seconds (code page 866), over the picture, never in it.
void notice(pc::Pc& pc, std::string_view text);

}  // namespace kestrun
