// Drivability checks of a track for `rctool info`: whether the start already touches a solid
// segment, how far the bus can drive straight ahead from the start, and whether any way leads
// from the start into the finish rectangle without coming within a metre of a solid segment.
#pragma once

#include "formats/track.h"

namespace rctool {

// True when (x, y) is closer than 1 metre to the segment, the race's collision rule.
bool near_segment(double x, double y, double x1, double y1, double x2, double y2);
bool near_any_solid(const kestrun::Track& track, double x, double y);

// Metres the bus can roll from the start along its heading before it would touch a solid
// segment or leave the field, looked at up to `limit` metres.
double clear_ahead(const kestrun::Track& track, double limit);

struct Reach {
  bool reachable = false;
  double cell = 1;  // grid size of the search, metres
};
// A grid search over free cells (cells whose centre keeps more than a metre plus half a cell from
// every solid segment, inside the field). Conservative: a gap narrower than about two metres
// plus a cell counts as closed. The grid holds about `max_cells` cells at most: cells grow (by
// whole metres) with the area searched.
inline constexpr double kReachGridCells = 16e6;
Reach finish_reachable(const kestrun::Track& track, double max_cells = kReachGridCells);

}  // namespace rctool
