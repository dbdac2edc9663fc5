// The results screen of one track: its stored runs oldest first, one at a time (next, restart),
// each with its driver, bus, time, top and average speed, distance and path on the map; from it
// the shown run is replayed or chosen as the opponent of the next race.
#pragma once

#include "kestrun_later/app.h"

namespace kestrun_later {

// Pages through the results of app.st->FileName until the player goes back to the menu.
void results_screen(App& app);

}  // namespace kestrun_later
