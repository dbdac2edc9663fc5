// drevan: the track editor. `drevan [TRACK.rc]`, with the PC's --headless, --script and --shots
// options for runs without a window.
#include <string>
#include <vector>

#include "drevan/editor.h"
#include "pc/host/host.h"
#include "text/i18n.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!text::choose_language(args, "drevan")) return pc::host::kExitBadCommandLine;
  int code = 0;
  auto pc = pc::host::make_pc(
      args,
      {"drevan", "Drevan",
       "drevan [options] [TRACK.rc]  (the track editor; a name not there starts a new track)", 1},
      code);
  if (!pc) return code;
  return pc::host::run(*pc, [&](pc::Pc& p) { drevan::drevan_main(p, args); });
}
