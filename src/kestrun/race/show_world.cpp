// A frame of the race (see show_world.h).
#include "kestrun/race/show_world.h"

#include "kestrun/hud/overlay.h"
#include "kestrun/render/view.h"

namespace kestrun {

void ShowWorld(Game& game, ColGraph& cg, double X, double Y, double Alpha) {
  DrawWorld(game, cg, X, Y, Alpha);
  DrawOverlay(game, cg, Alpha);
}

}  // namespace kestrun
