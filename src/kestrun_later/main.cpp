// kestrun-later: the later edition of the bus race (tracks *.rc in the current directory, the
// player names in names.txt), with the PC's --headless, --script and --shots options for runs
// without a window.
#include <string>
#include <vector>

#include "kestrun_later/program.h"
#include "pc/host/host.h"
#include "text/i18n.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!text::choose_language(args, "kestrun-later")) return pc::host::kExitBadCommandLine;
  int code = 0;
  auto pc = pc::host::make_pc(
      args,
      {"kestrun-later", "Kestrun (later edition)",
       "kestrun-later [options]  (the later edition of the bus race: the mouse control field, engine\n"
       "       and gearbox, every finished run kept in its track file, replays and an opponent;\n"
       "       tracks *.rc and names.txt in the current directory)",
       0},
      code);
  if (!pc) return code;
  return pc::host::run(*pc, [](pc::Pc& p) { kestrun_later::later_main(p); });
}
