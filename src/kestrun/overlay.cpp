// The race overlay (see overlay.h). Not drawn yet: the view already calls it as its last step.
#include "kestrun/overlay.h"

namespace kestrun {

void DrawOverlay(Game&, ColGraph&, double) {}

}  // namespace kestrun
