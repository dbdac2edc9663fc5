// The racing game kestrun: builds the PC from the command line (a window, or --headless with a
// script, or --timedemo SCRIPT for a timed headless run) and runs the game on it; the game itself
// takes no arguments.
#include <string>
#include <vector>

#include "kestrun/app/startup.h"
#include "kestrun/app/timedemo.h"
#include "pc/host/host.h"
#include "text/i18n.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!text::choose_language(args, "kestrun")) return pc::host::kExitBadCommandLine;
  if (kestrun::wants_timedemo(args))
    return kestrun::timedemo(
        args, [](std::vector<std::string>& a) { return pc::host::make_pc(a, "Kestrun"); }, pc::host::run);
  int code = 0;
  auto pc = pc::host::make_pc(
      args,
      {"kestrun", "Kestrun",
       "kestrun [options]  (the bus race; tracks *.rc in the current directory)\n"
       "       kestrun --timedemo SCRIPT  (SCRIPT's race without a window, as fast as the machine\n"
       "       goes; then the frames drawn, the seconds and the frames a second)",
       0, "Kestrun V 1.09"},
      code);
  if (!pc) return code;
  return pc::host::run(*pc, [](pc::Pc& p) { kestrun::kestrun_main(p); });
}
