// What the overlay and the in-race map keep from frame to frame, in the open: one HudCache is made
// by whoever draws a run of frames and handed to every frame. Nothing in it changes a pixel: a
// kept drawing is stored again only while every input it was drawn from stays the same.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "formats/segment_grid.h"
#include "formats/track.h"
#include "kestrun/hud/gap.h"
#include "kestrun/render/colgraph.h"

namespace kestrun {

// Where the bus stands, bit for bit.
struct BusAt {
  uint64_t x = 0, y = 0;
  friend constexpr bool operator==(const BusAt&, const BusAt&) = default;
};

// The inputs of the start, the finish and the segments on the map, besides the segments.
struct StaticMapKey {
  BusAt at;
  int yy5 = 0, yy6 = 0, max_x = 0, max_y = 0, col = 0;
  int16_t startx = 0, starty = 0;
  Lines tpr{};
  friend constexpr bool operator==(const StaticMapKey&, const StaticMapKey&) = default;
};

// A segment's ends as whole metres.
struct SegmentEnds {
  int32_t x1, y1, x2, y2;
};

// The segments the map may show while the bus stays within kReach metres of the point the list
// was made for, along both axes: those with an end less than 400 + kReach + 1 m from that point
// along both axes (a segment shown has an end less than 400 m from the bus along both axes, the
// metre covers the rounding of the distances), in the track's order. Made again when the bus
// leaves that square or the segment table changes.
class MapSegments {
 public:
  static constexpr double kReach = 24;
  std::span<const SegmentEnds> near(const Track& t, int col, double bx, double by) {
    const std::span<const Lines> table(t.lin.data(), static_cast<std::size_t>(col));
    // Not finite: nothing is compared, and the list is not kept.
    const bool kept = made_ && std::abs(bx - cx_) <= kReach && std::abs(by - cy_) <= kReach &&
                      table.size() == table_.size() &&
                      (table.empty() || std::memcmp(table.data(), table_.data(), table.size_bytes()) == 0);
    if (kept) return ends_;
    const bool finite = std::isfinite(bx) && std::isfinite(by);
    SegmentSet set;
    grid_.near(t, bx, by, finite ? 400 + kReach + 1 : 400, set);
    ends_.clear();
    for_each_segment(set, col, [&](int i) {
      const Lines& l = t.lin[static_cast<std::size_t>(i)];
      ends_.push_back({x1_of(l), l.Y1, l.X2, l.Y2});
    });
    made_ = finite;
    cx_ = bx;
    cy_ = by;
    table_.assign(table.begin(), table.end());
    return ends_;
  }

 private:
  bool made_ = false;
  double cx_ = 0, cy_ = 0;
  std::vector<Lines> table_;
  std::vector<SegmentEnds> ends_;
  SegmentGrid grid_;
};

// The inputs of the trail, besides its seconds.
struct TrailKey {
  BusAt at;
  int yy5 = 0, yy6 = 0, max_x = 0, max_y = 0, seconds = 0;
  friend constexpr bool operator==(const TrailKey&, const TrailKey&) = default;
};

struct HudCache {
  // The dials: their faces, and the needles while speed and revolutions stay.
  KeptDrawing<std::array<uint64_t, 4>> faces;
  KeptDrawing<std::array<uint64_t, 5>> needles;
  // The in-race map: start, finish and segments, the segments near the bus, the ghost, the bus,
  // the trail and the run's path in metres.
  KeptDrawing<StaticMapKey> map;
  MapSegments map_segments;
  KeptDrawing<std::array<uint64_t, 6>> ghost;
  KeptDrawing<std::array<uint64_t, 3>> bus;
  KeptDrawing<TrailKey> trail;
  PathMetres trail_path;
  // The gap: the record path in metres.
  PathMetres record_path;
};

}  // namespace kestrun
