// The window's requests and the player's notices (see window_requests.h).
#include "kestrun/shell/window_requests.h"

#include <cstdio>
#include <string>

#include "text/cp866.h"

namespace kestrun {

namespace {
constexpr uint8_t kAltF4Scan = 107;
}  // namespace

bool close_requested(pc::Pc&, pc::KeyCode key) {
  return key.ch == 0 && key.scan == kAltF4Scan;
}

void notice(pc::Pc&, std::string_view text) {
  std::fprintf(stderr, "kestrun: %s\n", text::to_utf8(text).c_str());
}

}  // namespace kestrun
