// The segment grid (see segment_grid.h).
#include "formats/segment_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kestrun {

const SegmentGrid::EndGrid& SegmentGrid::end_grid(const Track& track) {
  EndGrid& grid = grid_;
  const int col = std::min<int>(track.col, kMaxSegments);
  if (grid.segments.size() != static_cast<std::size_t>(col) ||
      (col > 0 &&  // an empty table has no data to compare (its pointer may be null)
       std::memcmp(grid.segments.data(), track.lin.data(), sizeof(Lines) * static_cast<std::size_t>(col)) !=
           0))
    grid.build_counted(track.lin.data(), col);
  return grid;
}

void SegmentGrid::near(const Track& track, double cx, double cy, double r, SegmentSet& near) {
  near.fill(0);
  const int col = std::min<int>(track.col, kMaxSegments);
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) {
    for (int i = 0; i < col; ++i) near[static_cast<std::size_t>(i / 64)] |= uint64_t{1} << (i % 64);
    return;
  }
  const EndGrid& g = end_grid(track);
  if (g.cols == 0) return;
  // The cells that meet the square, widened by a metre so that no rounding of these quotients
  // can leave out a cell.
  const double w = std::abs(r) + 1;
  const auto cell = [&](double v, int origin, int count) {
    return static_cast<int>(std::clamp(std::floor((v - origin) / g.size), -1.0, static_cast<double>(count)));
  };
  const int c0 = std::max(cell(cx - w, g.x0, g.cols), 0),
            c1 = std::min(cell(cx + w, g.x0, g.cols), g.cols - 1);
  const int r0 = std::max(cell(cy - w, g.y0, g.rows), 0),
            r1 = std::min(cell(cy + w, g.y0, g.rows), g.rows - 1);
  // The set depends only on the grid and the cells: the last two sets are kept, and a bus moving
  // within its cells reads them again.
  std::array<Kept, 2>& kept = kept_;
  std::size_t& oldest = oldest_;
  for (const Kept& k : kept)
    if (k.made == g.made && k.c0 == c0 && k.c1 == c1 && k.r0 == r0 && k.r1 == r1) {
      near = k.set;
      return;
    }
  for (int row = r0; row <= r1; ++row)
    for (int c = c0; c <= c1; ++c) {
      const std::size_t k = static_cast<std::size_t>(row) * g.cols + c;
      for (uint32_t e = g.start[k]; e < g.start[k + 1]; ++e)
        near[g.entries[e] / 64] |= uint64_t{1} << (g.entries[e] % 64);
    }
  kept[oldest] = {g.made, c0, c1, r0, r1, near};
  oldest = 1 - oldest;
}

void segments_near(const Track& track, double cx, double cy, double r, SegmentSet& near) {
  SegmentGrid().near(track, cx, cy, r, near);
}

}  // namespace kestrun
