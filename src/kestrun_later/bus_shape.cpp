// The opponent's wireframe (bus_shape.h).
#include "kestrun_later/bus_shape.h"

namespace kestrun_later {

std::vector<BusEdge> bus_edges(double LFor, double LBack) {
  std::vector<BusEdge> e;
  const double f = LFor, b = -LBack, w = kBusHalfWidth;
  const auto box = [&](double bottom, double top, double front, double back, double half) {
    for (const double up : {bottom, top}) {
      e.push_back({{back, -half, up}, {front, -half, up}});
      e.push_back({{back, half, up}, {front, half, up}});
      e.push_back({{back, -half, up}, {back, half, up}});
      e.push_back({{front, -half, up}, {front, half, up}});
    }
    for (const double along : {back, front})
      for (const double side : {-half, half}) e.push_back({{along, side, bottom}, {along, side, top}});
  };
  box(0.45, kBusHeight, f, b, w);
  // The window band along both sides and across the back, and the windscreen's frame.
  for (const double side : {-w, w}) e.push_back({{b, side, 1.6}, {f, side, 1.6}});
  e.push_back({{b, -w, 1.6}, {b, w, 1.6}});
  e.push_back({{f, -w, 1.1}, {f, w, 1.1}});
  e.push_back({{f, 0, 1.1}, {f, 0, kBusHeight}});
  // Wheels: a small square on each side, front and back.
  const double length = f - b;
  for (const double at : {f - 0.18 * length, b + 0.2 * length})
    for (const double side : {-w, w}) {
      const double r = 0.45;
      e.push_back({{at - r, side, 0}, {at + r, side, 0}});
      e.push_back({{at + r, side, 0}, {at + r, side, 2 * r}});
      e.push_back({{at + r, side, 2 * r}, {at - r, side, 2 * r}});
      e.push_back({{at - r, side, 2 * r}, {at - r, side, 0}});
    }
  return e;
}

}  // namespace kestrun_later
