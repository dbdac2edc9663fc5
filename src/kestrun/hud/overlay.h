// The race overlay drawn over the view: view-distance notice, in-race minimap, instruments, gap
// to the record run and the race clock.
#pragma once

#include <cstdint>
#include <string>

#include "kestrun/game/game.h"
#include "kestrun/hud/hud_cache.h"
#include "kestrun/render/colgraph.h"

namespace kestrun {

// Draws the overlay for the bus heading Alpha into the frame of `cg`. The gap's second (renewed
// once a race second) is kept from frame to frame with the game, or by the caller. Parts that
// repeat from frame to frame (the dials' faces; the map, the needles and the bus mark while their
// inputs stay) are kept in `cache` as records of their pixels (KeptDrawing) and stored again; the
// forms without a cache draw every part afresh.
void DrawOverlay(Game& game, ColGraph& cg, HudCache& cache, double Alpha);
void DrawOverlay(Game& game, ColGraph& cg, HudCache& cache, uint16_t& MinSekond, double Alpha);
void DrawOverlay(Game& game, ColGraph& cg, double Alpha);
void DrawOverlay(Game& game, ColGraph& cg, uint16_t& MinSekond, double Alpha);

// The race clock: the rounded time as two-digit minutes "." two-digit seconds (65.4 s: "01.05").
std::string clock_text(double time);

}  // namespace kestrun
