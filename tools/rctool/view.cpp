// rctool view: placeholder until the view is built.
#include <cstdio>

#include "commands.h"

namespace rctool {
int cmd_view(const std::vector<std::string>&) {
  std::fputs("rctool view: not built yet\n", stderr);
  return 2;
}
}  // namespace rctool
