// wireframer: the model set editor. `wireframer [FILE]`, with the PC's --headless, --script and
// --shots options for runs without a window.
#include <string>
#include <vector>

#include "pc/host/host.h"
#include "text/i18n.h"
#include "wireframer/editor.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!text::choose_language(args, "wireframer")) return pc::host::kExitBadCommandLine;
  int code = 0;
  auto pc = pc::host::make_pc(
      args, {"wireframer", "wireframer", "wireframer [options] [FILE.D3D]  (the model set editor)", 1}, code);
  if (!pc) return code;
  return pc::host::run(*pc, [&](pc::Pc& p) { wireframer::wireframer_main(p, args); });
}
