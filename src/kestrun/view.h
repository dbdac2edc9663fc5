// The first-person view: one frame of walls, ground lines, arches, stars, scenery, the record
// ghost and the finish, projected from the driver's seat and drawn into the race frame, followed
// by the race overlay.
#pragma once

#include <cstdint>

#include "kestrun/colgraph.h"
#include "kestrun/game.h"

namespace kestrun {

// View constants besides horizont and koeff1 (which the race loop sets in Game).
inline constexpr double kEyeHeight = 0.1;
inline constexpr double kHorizontalFactor = 175;
inline constexpr double kScreenCentre = 160;
inline constexpr double kNearPlane = 0.1;
inline constexpr double kNearTest = 0.2;
inline constexpr double kViewThreshold = 200;
inline constexpr double kEyeOffset = 0.5;

// The distance measure of the view setting `rassto`, compared with 200 (3: unlimited, always 0).
double rast(uint8_t rassto, double a, double b, double c, double d);

// Sets game.racer from the record path for the race time (call only with a record and time > 1).
void SetRacer(Game& game);

// Draws one frame of the view for the bus at (X, Y) with heading Alpha into the frame of `cg`
// (whose background the caller has painted), then the overlay. Changes only the frame,
// game.racer and, with falling stars, the star heights.
void ShowWorld(Game& game, ColGraph& cg, double X, double Y, double Alpha);

// The world of ShowWorld alone, without the overlay (also the old-format message in its place).
void DrawWorld(Game& game, ColGraph& cg, double X, double Y, double Alpha);

}  // namespace kestrun
