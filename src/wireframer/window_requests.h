// What the window asks of the model editor and tells its user: a close request, and a short
// notice. Each is this one function, so that the window layer's own services take them over in
// one line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "pc/pc.h"
#include "text/cp866.h"

namespace wireframer {

// True when the window asks the editor to end. A close arrives as the Alt+F4 key in the keyboard
// buffer: the reader passes the key it read (its character, and the second code of a two-code key).
inline bool close_requested(pc::Pc& pc, uint8_t ch, uint8_t second) {
  if (ch != 0 || second != 107) return false;
  pc.clear_close_request();  // seen by its key: the window's latch is answered too
  return true;
}

// A line for the user for about two seconds (code page 866), over the picture, never in it.
inline void notice(pc::Pc& pc, std::string_view text) {
  pc.notice(text);
}

}  // namespace wireframer
