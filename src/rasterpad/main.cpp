// rasterpad, the picture editor: `rasterpad [FILE]` on the PC (a window, or --headless).
#include <string>
#include <vector>

#include "pc/host/host.h"
#include "rasterpad/rasterpad.h"
#include "text/i18n.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!text::choose_language(args, "rasterpad")) return pc::host::kExitBadCommandLine;
  int code = 0;
  auto pc = pc::host::make_pc(
      args, {"rasterpad", "rasterpad", "rasterpad [options] [FILE.IM]  (the picture editor)", 1}, code);
  if (!pc) return code;
  return pc::host::run(*pc, [&](pc::Pc& machine) {
    rasterpad::Rasterpad program(machine);
    program.main_program(args);
  });
}
