// The race overlay drawn over the view: view-distance notice, in-race minimap, instruments, gap
// to the record run and the race clock.
#pragma once

#include "kestrun/colgraph.h"
#include "kestrun/game.h"

namespace kestrun {

// Draws the overlay for the bus heading Alpha into the frame of `cg`.
void DrawOverlay(Game& game, ColGraph& cg, double Alpha);

}  // namespace kestrun
