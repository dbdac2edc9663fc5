// The checks of a track that `rctool info` prints and the track editor shows while the track is
// edited: one implementation, its findings as values that each program words in its own language.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "formats/track.h"
#include "trackbuild/reach.h"

namespace trackbuild {

struct TrackChecks {
  std::size_t segments = 0;
  bool too_many_segments = false;              // more than the race loader's 3000
  std::size_t off_field_segments = 0;          // segments with a coordinate above 9999
  std::optional<std::size_t> first_off_field;  // its index in file order
  bool finish_off_field = false;               // a finish coordinate above 9999
  std::size_t hidden_walls = 0;                // walls after the first ground line or arch: never drawn
  bool start_off_field = false;                // the bus crashes at once
  bool start_in_finish = false;                // the race ends at once
  bool start_near_wall = false;                // within a metre of a solid segment: the bus crashes at once
  double clear_ahead = 0;                      // metres straight ahead from the start, up to kAheadLimit
  std::optional<Reach> reach;                  // the search, when the start is on the field

  // No finding that keeps the game from racing the track to its end.
  bool raceable() const {
    return !too_many_segments && off_field_segments == 0 && !finish_off_field && !start_off_field &&
           !start_in_finish && !start_near_wall && reach && reach->reachable;
  }
};

inline constexpr double kAheadLimit = 500;  // how far straight ahead is looked
inline constexpr double kShortAhead = 30;   // less than this: the start does not head along the road

// Every check; the reach search on a grid of about `reach_cells` cells.
TrackChecks check_track(const TrackShape& track, double reach_cells = kReachGridCells);

// Walls (low and high) before ground lines and arches, each group in its own order: the order in
// which the game draws every wall.
void order_walls_first(std::vector<kestrun::Lines>& segments);
bool is_wall(kestrun::SegmentKind kind);

}  // namespace trackbuild
