// The devices every part of the model editor draws and reads with: the PC (clock, keyboard, DOS
// files), the 640x350 graphics library and the mouse. One set is made at start-up and handed down.
#pragma once

#include <cstdint>

#include "graph/graph.h"
#include "mouse/mouse.h"
#include "pc/pc.h"

namespace wireframer {

struct Devices {
  pc::Pc& pc;
  graph::Graph& graph;
  mouse::Mouse& mouse;
  // The window asked the program to end: name fields and pickers give way, and the editing run
  // leaves through its save question. Whoever answers it clears it.
  bool closing = false;
};

// Notes the window's close request where a screen reads no keys (the keys stay for the next
// screen, as they would on the PC).
void note_close_request(Devices& dev);

// Waits until the BIOS tick counter moves on from its value now.
inline void wait_tick(pc::Pc& pc) {
  const uint32_t t = pc.ticks();
  while (pc.ticks() == t) pc.idle();
}

}  // namespace wireframer
