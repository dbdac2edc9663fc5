// A frame of the race as the driver sees it: the world and, over it, the overlay.
#pragma once

#include "kestrun/game/game.h"
#include "kestrun/hud/hud_cache.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/render/render_cache.h"

namespace kestrun {

// What the frames of a race keep from one to the next: the renderer's and the overlay's parts.
// The race owns one for its frames; nothing in it changes a pixel.
struct FrameCaches {
  RenderCache render;
  HudCache hud;
};

// Draws one frame of the view for the bus at (X, Y) with heading Alpha into the frame of `cg`
// (whose background the caller has painted), then the overlay. Changes only the frame,
// game.racer, the gap's second and, with falling stars, the star heights. The form without caches
// draws the frame from scratch.
void ShowWorld(Game& game, ColGraph& cg, FrameCaches& caches, double X, double Y, double Alpha);
void ShowWorld(Game& game, ColGraph& cg, double X, double Y, double Alpha);

}  // namespace kestrun
