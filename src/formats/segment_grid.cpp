// The segment grid (see segment_grid.h).
#include "formats/segment_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kestrun {

namespace {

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

EndGrid& end_grid(const Track& track) {
  static thread_local EndGrid grid;
  const int col = std::min<int>(track.col, kMaxSegments);
  if (grid.segments.size() != static_cast<std::size_t>(col) ||
      (col > 0 &&  // an empty table has no data to compare (its pointer may be null)
       std::memcmp(grid.segments.data(), track.lin.data(), sizeof(Lines) * static_cast<std::size_t>(col)) != 0))
    grid.build_counted(track.lin.data(), col);
  return grid;
}

}  // namespace

void segments_near(const Track& track, double cx, double cy, double r, SegmentSet& near) {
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
  // The set depends only on the grid and the cells: the last two sets are kept (the view's and
  // the map's squares differ), and a bus moving within its cells reads them again.
  struct Kept {
    uint64_t made = 0;  // the grid's count when kept (0: nothing kept)
    int c0, c1, r0, r1;
    SegmentSet set;
  };
  static thread_local std::array<Kept, 2> kept{};
  static thread_local std::size_t oldest = 0;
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

}  // namespace kestrun
