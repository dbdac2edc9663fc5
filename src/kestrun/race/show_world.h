// A frame of the race as the driver sees it: the world and, over it, the overlay.
#pragma once

#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"

namespace kestrun {

// Draws one frame of the view for the bus at (X, Y) with heading Alpha into the frame of `cg`
// (whose background the caller has painted), then the overlay. Changes only the frame,
// game.racer and, with falling stars, the star heights.
void ShowWorld(Game& game, ColGraph& cg, double X, double Y, double Alpha);

}  // namespace kestrun
