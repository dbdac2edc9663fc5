// rasterpad, the picture editor: `rasterpad [FILE]` on the PC (a window, or --headless).
#include <string>
#include <vector>

#include "pc/host/host.h"
#include "rasterpad/rasterpad.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto pc = pc::host::make_pc(args, "rasterpad");
  if (!pc) return 2;
  return pc::host::run(*pc, [&](pc::Pc& machine) {
    rasterpad::Rasterpad program(machine);
    program.main_program(args);
  });
}
