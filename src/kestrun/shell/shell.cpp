// The game shell's shared pieces (see shell.h).
#include "kestrun/shell/shell.h"

#include <string>

namespace kestrun {

// Writes the race log, paces loops by the BIOS tick, and switches screens or ends the program,
// saving the name on the way out.
void AddLog(pc::Pc& pc, std::string_view S) {
  auto file = pc::File::append(pc.dos(), "Log.txt");
  if (!file) file = pc::File::create(pc.dos(), "Log.txt");
  if (!file) return;
  file->write_line(S);
  file->close();
}

void delay(Shell& sh) {
  const auto start = static_cast<uint32_t>(sh.game.t);
  uint32_t now = sh.pc.ticks();
  // Tests for a different tick, not a later one: if game.t is already behind, this returns at once
  // and missed ticks are not made up.
  while (now == start) {
    sh.pc.idle();
    now = sh.pc.ticks();
  }
  sh.game.t = static_cast<int32_t>(now);
}

void open_menu_screen(Shell& sh) {
  sh.graph.initgraph(graph::VgaHi);
}

void save_name(Shell& sh) {
  auto writer = pc::SafeWriter::begin(sh.pc.dos(), "Name.txt");
  if (!writer) return;
  if (writer->write(sh.game.nick)) writer->commit();
}

void hal(Shell& sh) {
  sh.graph.closegraph();
  sh.pc.nosound();
  // Must come before halt, which does not return.
  save_name(sh);
  sh.pc.halt(0);
}

void bHal(Shell& sh) {
  sh.cg.bCloseGraph();
  sh.pc.nosound();
  save_name(sh);
  sh.pc.halt(0);
}

void ext(Shell& sh) {
  sh.pc.nosound();
  sh.cg.bCloseGraph();
  open_menu_screen(sh);
}

}  // namespace kestrun
