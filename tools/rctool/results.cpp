// rctool results: placeholder until the later edition is built.
#include <cstdio>

#include "commands.h"

namespace rctool {
int cmd_results(const std::vector<std::string>&) {
  std::fputs("rctool results: not built yet\n", stderr);
  return 2;
}
}  // namespace rctool
