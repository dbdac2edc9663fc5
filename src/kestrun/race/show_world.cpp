// A frame of the race (see show_world.h).
#include "kestrun/race/show_world.h"

#include <memory>

#include "kestrun/hud/overlay.h"
#include "kestrun/render/view.h"

namespace kestrun {

// Draws the world first and the overlay second, because both write into the same frame and the
// later pixels must stay on top.
void ShowWorld(Game& game, ColGraph& cg, FrameCaches& caches, double X, double Y, double Alpha) {
  DrawWorld(game, cg, caches.render, X, Y, Alpha);
  DrawOverlay(game, cg, caches.hud, Alpha);
}

void ShowWorld(Game& game, ColGraph& cg, double X, double Y, double Alpha) {
  // These caches live for this one call.
  const auto caches = std::make_unique<FrameCaches>();
  ShowWorld(game, cg, *caches, X, Y, Alpha);
}

}  // namespace kestrun
