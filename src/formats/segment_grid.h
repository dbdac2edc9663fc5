// The segment grid: the track's segments filed by the cells of their ends, so that the view and
// the in-race map test only the segments near the bus.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "formats/track.h"

namespace kestrun {

// A set of the track's segments, bit i for lin[i].
using SegmentSet = std::array<uint64_t, (kMaxSegments + 63) / 64>;

// The grid of the segments' end cells of the last track it was asked about, made again when the
// segments change, and the last two sets it gave (the view's and the map's squares differ).
class SegmentGrid {
 public:
  // Marks in `near` every segment of `track` with an end less than r from (cx, cy) along both
  // axes, and perhaps some more; every segment when the square is not finite.
  void near(const Track& track, double cx, double cy, double r, SegmentSet& near);
  // How many times the grid was made (tests).
  uint64_t made() const { return grid_.made; }

 private:
  // The segments' ends by cell: cells of `size` metres (64, or more for a track spread wider than
  // 256 cells) from (x0, y0), `cols` by `rows`; the segments with an end in cell c are
  // entries[start[c] .. start[c + 1]).
  struct EndGrid {
    std::vector<Lines> segments;  // what the grid was made from
    uint64_t made = 0;            // how many times it was made
    int x0 = 0, y0 = 0, size = 64, cols = 0, rows = 0;
    std::vector<uint32_t> start;
    std::vector<uint16_t> entries;

    void build(const Lines* lin, int col) {
      segments.assign(lin, lin + col);
      cols = rows = 0;
      if (col == 0) return;
      int min_x = x1_of(lin[0]), max_x = min_x, min_y = lin[0].Y1, max_y = min_y;
      for (const Lines& l : segments) {
        min_x = std::min({min_x, int{x1_of(l)}, int{l.X2}});
        max_x = std::max({max_x, int{x1_of(l)}, int{l.X2}});
        min_y = std::min({min_y, int{l.Y1}, int{l.Y2}});
        max_y = std::max({max_y, int{l.Y1}, int{l.Y2}});
      }
      x0 = min_x;
      y0 = min_y;
      size = 64;
      while (std::max(max_x - min_x, max_y - min_y) >= size * 256) size *= 2;
      cols = (max_x - x0) / size + 1;
      rows = (max_y - y0) / size + 1;
      start.assign(static_cast<std::size_t>(cols) * rows + 1, 0);
      const auto cell_of = [&](int x, int y) {
        return static_cast<std::size_t>((y - y0) / size * cols + (x - x0) / size);
      };
      const auto each_cell = [&](auto&& fn) {
        for (int i = 0; i < col; ++i) {
          const Lines& l = segments[static_cast<std::size_t>(i)];
          const std::size_t a = cell_of(x1_of(l), l.Y1), b = cell_of(l.X2, l.Y2);
          fn(a, i);
          if (b != a) fn(b, i);
        }
      };
      each_cell([&](std::size_t c, int) { ++start[c + 1]; });
      for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
      entries.resize(start.back());
      std::vector<uint32_t> next(start.begin(), start.end() - 1);
      each_cell([&](std::size_t c, int i) { entries[next[c]++] = static_cast<uint16_t>(i); });
    }
    // build() counts itself whether or not the table is empty.
    void build_counted(const Lines* lin, int col) {
      build(lin, col);
      ++made;
    }
  };

  struct Kept {
    uint64_t made = 0;  // the grid's count when kept (0: nothing kept)
    int c0, c1, r0, r1;
    SegmentSet set;
  };
  const EndGrid& end_grid(const Track& track);

  EndGrid grid_;
  std::array<Kept, 2> kept_{};
  std::size_t oldest_ = 0;
};

// SegmentGrid::near on a grid made for this one call.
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
