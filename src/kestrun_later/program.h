// The later edition's program: the names list read at the start, the start menu, races, the
// results screen, and the names written back when the program ends.
#pragma once

#include "pc/pc.h"

namespace kestrun_later {

void later_main(pc::Pc& pc);

}  // namespace kestrun_later
