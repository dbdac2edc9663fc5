// The screens' common pacing and key reading (app.h).
#include "kestrun_later/app.h"

namespace kestrun_later {

void wait_tick(pc::Pc& pc) {
  const uint32_t t = pc.ticks();
  while (pc.ticks() == t) pc.idle();
}

bool read_key(pc::Pc& pc, Key& key) {
  if (!pc.keypressed()) return false;
  key = {};
  key.ch = pc.readkey();
  if (key.ch == 0 && pc.keypressed()) key.scan = pc.readkey();
  return true;
}

}  // namespace kestrun_later
