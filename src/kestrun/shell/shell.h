// The game shell's shared pieces: the devices and state every procedure of the game reaches
// (one Shell, made in main), the race log, the frame pacer and the three ways between screens and
// out of the program.
#pragma once

#include <string>
#include <string_view>

#include "graph/graph.h"
#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"
#include "mouse/mouse.h"
#include "pc/pc.h"

namespace kestrun {

struct Shell {
  pc::Pc& pc;
  graph::Graph& graph;  // the menu screen: 640x480, 16 colours
  ColGraph& cg;         // the race screen: 320x200, 256 colours
  mouse::Mouse& mouse;
  Game& game;
};

// Appends S and CR LF to "Log.txt", creating it when missing; drops the line when neither works.
void AddLog(pc::Pc& pc, std::string_view S);

// Waits for the BIOS tick after game.t, then stores it in game.t.
void delay(Shell& sh);

// Opens the menu screen (640x480, 16 colours) as at start-up.
void open_menu_screen(Shell& sh);
// Writes nick to "Name.txt" (replacing the old file whole, or leaving it when that fails).
void save_name(Shell& sh);
// From the menu screen: close it, silence the speaker, save the name, end with exit code 0.
[[noreturn]] void hal(Shell& sh);
// From the race screen: bCloseGraph, silence the speaker, save the name, end with exit code 0.
[[noreturn]] void bHal(Shell& sh);
// Back from the race screen to the menu screen: silence, bCloseGraph, open the menu screen.
void ext(Shell& sh);

}  // namespace kestrun
