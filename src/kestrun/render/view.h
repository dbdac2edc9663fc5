// The first-person view: one frame of walls, ground lines, arches, stars, scenery, the record
// ghost and the finish, projected from the driver's seat and drawn into the race frame.
#pragma once

#include <cstdint>

#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/render/render_cache.h"

namespace kestrun {

// View constants besides horizont and koeff1 (which the race loop sets in Game).
inline constexpr double kEyeHeight = 0.1;
inline constexpr double kHorizontalFactor = 175;
inline constexpr double kScreenCentre = 160;
inline constexpr double kNearPlane = 0.1;
inline constexpr double kNearTest = 0.2;
inline constexpr double kViewThreshold = 200;
inline constexpr double kEyeOffset = 0.5;

// A frame with at least this many scenery model lines in sight shares them out among the view's
// helper threads (see FrameWorkers::shared).
inline constexpr int kSharedModelLines = 1000;

// The distance measure of the view setting `rassto`, compared with 200 (3: unlimited, always 0).
double rast(uint8_t rassto, double a, double b, double c, double d);

// Sets game.racer from the record path for the race time (call only with a record and time > 1).
void SetRacer(Game& game);

// The frame's background, painted before the view: ground, the band fading from the sky colour to
// black, and the sky.
void draw_background(ColGraph& cg);

// Draws one frame of the view for the bus at (X, Y) with heading Alpha into the frame of `cg`
// (whose background the caller has painted): the world without the overlay (also the old-format
// message in its place). Changes only the frame, game.racer and, with falling stars, the star
// heights.
// What is kept from frame to frame is `cache`'s (see render_cache.h); the form without it keeps
// nothing (the same frame, drawn from scratch).
void DrawWorld(Game& game, ColGraph& cg, RenderCache& cache, double X, double Y, double Alpha);
void DrawWorld(Game& game, ColGraph& cg, double X, double Y, double Alpha);

}  // namespace kestrun
