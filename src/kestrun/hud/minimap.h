// The in-race map: the map that moves with the bus, with the start, the finish, the record ghost
// and the player's trail (the menu's track preview is menu/preview.h).
#pragma once

#include <cstdint>

#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"

namespace kestrun {

struct HudCache;

// Sum of the axis distances between (a, b) and (c, d).
double rasst(double a, double b, double c, double d);

// Draws the in-race minimap for the bus heading aa into the race frame; while the bus stands its
// parts are stored from the records kept in `cache` (see KeptDrawing). The form without a cache
// draws every part afresh.
void create1minimap(Game& game, ColGraph& cg, HudCache& cache, double aa);
void create1minimap(Game& game, ColGraph& cg, double aa);

// Pieces of the map:

struct MapPoint {
  int x = 0, y = 0;
  friend constexpr bool operator==(const MapPoint&, const MapPoint&) = default;
};

// Where the world point (x, y) lands on the in-race map for the bus at (bx, by): column
// 160 + floor(dx / 4), row YY6 + dy / YY5 (truncated), with dx, dy the rounded offsets.
MapPoint map_point(const Game& game, double bx, double by, double x, double y);

// True when (x, y) is shown on the in-race map: its axis distance to the bus is below 400.
bool near_bus(double bx, double by, double x, double y);

}  // namespace kestrun
