// The segment grid: the track's segments filed by the cells of their ends, so that the view and
// the in-race map test only the segments near the bus.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "formats/track.h"

namespace kestrun {

// A set of the track's segments, bit i for lin[i].
using SegmentSet = std::array<uint64_t, (kMaxSegments + 63) / 64>;

// Marks in `near` every segment of `track` with an end less than r from (cx, cy) along both axes,
// and perhaps some more, from a grid of the ends' cells kept for the thread and made again when
// the segments change; every segment when the square is not finite.
void segments_near(const Track& track, double cx, double cy, double r, SegmentSet& near);

// Calls fn(i) for every segment i < col in `set`, in increasing order.
template <class Fn>
void for_each_segment(const SegmentSet& set, int col, Fn&& fn) {
  for (int w = 0; w * 64 < col; ++w)
    for (uint64_t bits = set[static_cast<std::size_t>(w)]; bits != 0; bits &= bits - 1) {
      const int i = w * 64 + std::countr_zero(bits);
      if (i >= col) return;
      fn(i);
    }
}

}  // namespace kestrun
