// rctool: builds the game's track, model set and object files from readable sources, dumps them,
// draws a track's first-person view and lists a later-edition track's results.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"

namespace {

// The caller picks the stream: help that was asked for goes to stdout with kExitOk, while a
// missing or unknown command puts the same text on stderr and returns kExitUsage.
void usage(std::FILE* to) {
  std::fputs(
      "usage: rctool COMMAND ARGUMENTS   (rctool COMMAND --help for each command)\n"
      "  build SOURCE OUTPUT        compile a track, model set or object list source into .rc / .D3D / .RCM\n"
      "  info [--brief] FILE...     show a .rc, .D3D or .RCM file readably, with the game's verdict\n"
      "  view TRACK.rc [OPTIONS]    draw the first-person view of a track to a PNG\n"
      "  results TRACK.rc           list the results stored in a later-edition track\n"
      "  import-svg DRAWING.svg OUT.track [OPTIONS]   roads of a vector drawing as a track source\n",
      to);
  std::fputs(rctool::kExitCodesText, to);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage(stderr);
    return rctool::kExitUsage;
  }
  const std::string command = argv[1];
  // The check above guarantees argv[1], so argv + 2 is at most argv + argc; with a command and
  // nothing else the range is empty and the command gets an empty list.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "build") return rctool::cmd_build(args);
  if (command == "info") return rctool::cmd_info(args);
  if (command == "view") return rctool::cmd_view(args);
  if (command == "results") return rctool::cmd_results(args);
  if (command == "import-svg") return rctool::cmd_import_svg(args);
  // Only the first word is looked at here: `rctool build --help` has already gone to cmd_build
  // with "--help" in its arguments.
  if (command == "help" || command == "--help" || command == "-h") {
    usage(stdout);
    return rctool::kExitOk;
  }
  std::fprintf(stderr, "rctool: unknown command '%s'\n", rctool::shown(command).c_str());
  usage(stderr);
  return rctool::kExitUsage;
}
