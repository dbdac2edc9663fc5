// The two minimaps (see minimap.h).
#include "kestrun/minimap.h"

#include <cmath>

namespace kestrun {

double rasst(double a, double b, double c, double d) {
  return std::fabs(a - c) + std::fabs(b - d);
}

void createminimap(Shell&, std::string_view) {}  // to be built

void create1minimap(Game&, ColGraph&, double) {}  // to be built

}  // namespace kestrun
