// The race overlay drawn over the view: view-distance notice, in-race minimap, instruments, gap
// to the record run and the race clock.
#pragma once

#include <cstdint>
#include <string>

#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"

namespace kestrun {

// Draws the overlay for the bus heading Alpha into the frame of `cg`. The gap's second (renewed
// once a race second) is kept from frame to frame with the game. Parts that repeat from frame to
// frame (the dial faces; the map, the needles and the bus mark while their inputs stay) are kept
// for the thread as records of their pixels (KeptDrawing) and stored again.
void DrawOverlay(Game& game, ColGraph& cg, double Alpha);

// The same with the gap's second held by the caller.
void DrawOverlay(Game& game, ColGraph& cg, uint16_t& MinSekond, double Alpha);

// The race clock: the rounded time as two-digit minutes "." two-digit seconds (65.4 s: "01.05").
std::string clock_text(double time);

}  // namespace kestrun
