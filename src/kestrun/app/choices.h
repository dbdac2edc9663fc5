// The remembered menu choices put back at start-up (the file itself: kestrun/shell/choices.h).
#pragma once

#include "kestrun/shell/choices.h"
#include "kestrun/shell/shell.h"

namespace kestrun {

// Sets the bus, the gearbox, the sky and the highlighted track from `c`; each choice the file did
// not hold, and a track no longer in the list, keeps its start value.
void apply_choices(Shell& sh, const Choices& c);

}  // namespace kestrun
