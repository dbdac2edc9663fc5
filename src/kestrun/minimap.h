// The two minimaps: the menu's track preview with its record line, and the in-race map that moves
// with the bus, with the start, the finish, the record ghost and the player's trail.
#pragma once

#include <string_view>

#include "kestrun/colgraph.h"
#include "kestrun/game.h"
#include "kestrun/shell.h"

namespace kestrun {

// Sum of the axis distances between (a, b) and (c, d).
double rasst(double a, double b, double c, double d);

// Draws the preview of track file n and its record line on the menu screen; loads the record
// (game.isrec, rectime, recname, recbus, koord's record half).
void createminimap(Shell& sh, std::string_view n);

// Draws the in-race minimap for the bus heading aa into the race frame.
void create1minimap(Game& game, ColGraph& cg, double aa);

}  // namespace kestrun
