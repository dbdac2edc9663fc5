// The window's requests and the player's notices (see window_requests.h).
#include "kestrun/shell/window_requests.h"

#include <cstdio>
#include <string>

#include "text/cp866.h"

namespace kestrun {

namespace {
constexpr uint8_t kAltF4Scan = 107;
}  // namespace

bool close_requested(pc::Pc& pc, pc::KeyCode key) {
  // The close is seen once: by its key, or by the window's latch where no key was read.
  const bool closing = (key.ch == 0 && key.scan == kAltF4Scan) || pc.close_requested();
  if (closing) pc.clear_close_request();
  return closing;
}

void notice(pc::Pc& pc, std::string_view text) {
  pc.notice(text);
}

}  // namespace kestrun
