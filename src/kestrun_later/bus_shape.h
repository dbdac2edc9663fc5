// The wireframe of a bus as the opponent is drawn: a box from LBack behind its reference point to
// LFor ahead of it, with a window band, a windscreen and four wheels, as edges in the bus's own
// axes (metres along the heading, to its right, and up from the ground).
#pragma once

#include <vector>

namespace kestrun_later {

struct BusPoint {
  double along = 0, side = 0, up = 0;
};
struct BusEdge {
  BusPoint a, b;
};

inline constexpr double kBusHalfWidth = 1.25;
inline constexpr double kBusHeight = 2.9;

std::vector<BusEdge> bus_edges(double LFor, double LBack);

}  // namespace kestrun_later
