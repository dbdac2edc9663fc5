// The racing game kestrun: builds the PC from the command line (a window, or --headless with a
// script) and runs the game on it; the game itself takes no arguments.
#include <string>
#include <vector>

#include "kestrun/startup.h"
#include "pc/host/host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto pc = pc::host::make_pc(args, "Kestrun");
  if (!pc) return 1;
  return pc::host::run(*pc, [](pc::Pc& p) { kestrun::kestrun_main(p); });
}
