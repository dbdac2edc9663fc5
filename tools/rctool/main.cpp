// rctool: builds the game's track, model set and object files from readable sources, dumps them,
// draws a track's first-person view and lists a later-edition track's results.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"

namespace {

void usage() {
  std::fputs(
      "usage: rctool COMMAND ARGUMENTS\n"
      "  build SOURCE OUTPUT     compile a track, model set or object list source into .rc / .D3D / .RCM\n"
      "  info [--brief] FILE...  show a .rc, .D3D or .RCM file readably, with the game's verdict\n"
      "  view ...                draw the first-person view of a track to a PNG\n"
      "  results ...             list the results stored in a later-edition track\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "build") return rctool::cmd_build(args);
  if (command == "info") return rctool::cmd_info(args);
  if (command == "view") return rctool::cmd_view(args);
  if (command == "results") return rctool::cmd_results(args);
  if (command == "help" || command == "--help" || command == "-h") {
    usage();
    return 0;
  }
  std::fprintf(stderr, "rctool: unknown command '%s'\n", command.c_str());
  usage();
  return 2;
}
