// SegmentGrid::near finds the segments with an end near a point through a grid of the ends' cells
// and keeps its last sets for a point that moves within its cells: every set must hold each
// segment it must, none far outside the square, and follow the track when its segments change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "formats/segment_grid.h"
#include "formats/track.h"

namespace {

bool marked(const kestrun::SegmentSet& set, int i) {
  return (set[static_cast<std::size_t>(i / 64)] >> (i % 64) & 1) != 0;
}

// Whether an end of segment l lies less than d from (x, y) along both axes.
bool end_within(const kestrun::Lines& l, double x, double y, double d) {
  const auto near = [&](double ex, double ey) { return std::abs(ex - x) < d && std::abs(ey - y) < d; };
  return near(kestrun::x1_of(l), l.Y1) || near(l.X2, l.Y2);
}

TEST(SegmentsNear, SetsFollowThePointTheRadiusAndTheTrack) {
  auto track = std::make_unique<kestrun::Track>();
  std::mt19937 rng(3);
  kestrun::SegmentGrid grid;  // kept from point to point, as a race keeps it
  track->col = 400;
  for (int i = 0; i < track->col; ++i) {
    const auto x = static_cast<uint16_t>(2000 + rng() % 3000), y = static_cast<uint16_t>(2000 + rng() % 3000);
    track->lin[static_cast<std::size_t>(i)] = {x, y, static_cast<uint16_t>(x + rng() % 40),
                                               static_cast<uint16_t>(y + rng() % 40)};
  }
  double x = 3500, y = 3500;
  for (int n = 0; n < 4000; ++n) {
    // Small steps (a bus driving), now and then a jump; the view's and the map's squares in turn.
    if (rng() % 50 == 0) {
      x = 2000 + rng() % 3000, y = 2000 + rng() % 3000;
    } else {
      x += (static_cast<int>(rng() % 81) - 40) / 10.0;
      y += (static_cast<int>(rng() % 81) - 40) / 10.0;
    }
    if (rng() % 200 == 0) {
      // The track changes: a segment moves next to the point, or far from it.
      auto& l = track->lin[rng() % track->col];
      const bool close = rng() % 2;
      const auto at = [&](double v) { return static_cast<uint16_t>(close ? v : (v < 3500 ? 9000 : 100)); };
      l = {at(x), at(y), at(x + 1), at(y + 1)};
    }
    const double r = n % 2 ? 50 : 400;
    kestrun::SegmentSet near;
    grid.near(*track, x, y, r, near);
    for (int i = 0; i < track->col; ++i) {
      const kestrun::Lines& l = track->lin[static_cast<std::size_t>(i)];
      // Cells are 64 m: a marked segment has an end in a cell that meets the square.
      if (end_within(l, x, y, r)) {
        ASSERT_TRUE(marked(near, i)) << n << " segment " << i;
      }
      if (!end_within(l, x, y, r + 130)) {
        ASSERT_FALSE(marked(near, i)) << n << " segment " << i;
      }
    }
    for (int i = track->col; i < kestrun::kMaxSegments; ++i)
      ASSERT_FALSE(marked(near, i)) << n << " segment " << i;
  }
}

}  // namespace
