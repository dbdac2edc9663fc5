// One race (see race.h).
#include "kestrun/race.h"

namespace kestrun {

void runfile(Shell&) {}  // to be built: the race itself

}  // namespace kestrun
