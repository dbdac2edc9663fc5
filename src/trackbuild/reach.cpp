// Drivability of a track (see reach.h).
#include "reach.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace trackbuild {

namespace {

bool solid(const kestrun::Lines& l) {
  return kestrun::kind_of(l) != kestrun::SegmentKind::Arch;
}

}  // namespace

TrackShape shape_of(const kestrun::Track& track) {
  return {
      std::span<const kestrun::Lines>(track.lin.data(), std::min<std::size_t>(track.col, track.lin.size())),
      track.startx, track.starty, static_cast<int>(track.alpha), track.tpr};
}

bool near_segment(double x, double y, double x1, double y1, double x2, double y2) {
  if ((x - x1) * (x2 - x1) + (y - y1) * (y2 - y1) <= 0) return (x - x1) * (x - x1) + (y - y1) * (y - y1) < 1;
  if ((x - x2) * (x1 - x2) + (y - y2) * (y1 - y2) <= 0) return (x - x2) * (x - x2) + (y - y2) * (y - y2) < 1;
  const double cross = (x1 - x) * (y2 - y) - (x2 - x) * (y1 - y);
  return cross * cross / ((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)) < 1;
}

bool near_any_solid(const TrackShape& track, double x, double y) {
  for (const kestrun::Lines& l : track.lin) {
    if (solid(l) && near_segment(x, y, kestrun::x1_of(l), l.Y1, l.X2, l.Y2)) return true;
  }
  return false;
}

bool near_any_solid(const kestrun::Track& track, double x, double y) {
  return near_any_solid(shape_of(track), x, y);
}

namespace {

double point_segment_distance(double x, double y, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(x1 + t * dx - x, y1 + t * dy - y);
}

double cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The distance between two segments: 0 when they cross, else the nearest of their ends' distances.
double segment_distance(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                        double dy) {
  const double d1 = cross(ax, ay, bx, by, cx, cy), d2 = cross(ax, ay, bx, by, dx, dy);
  const double d3 = cross(cx, cy, dx, dy, ax, ay), d4 = cross(cx, cy, dx, dy, bx, by);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
  return std::min(
      {point_segment_distance(ax, ay, cx, cy, dx, dy), point_segment_distance(bx, by, cx, cy, dx, dy),
       point_segment_distance(cx, cy, ax, ay, bx, by), point_segment_distance(dx, dy, ax, ay, bx, by)});
}

}  // namespace

double clear_ahead(const TrackShape& track, double limit) {
  // The bus's heading a drives along (cos, -sin) of a * 2pi / 256.
  const double a = track.heading * 2 * std::numbers::pi / 256;
  const double dx = std::cos(a), dy = -std::sin(a);
  // Only segments that come within a metre of the whole way ahead can stop the bus on it: the
  // steps below look at those alone.
  const double ex = track.startx + dx * limit, ey = track.starty + dy * limit;
  std::vector<kestrun::Lines> near;
  for (const kestrun::Lines& l : track.lin)
    if (solid(l) &&
        segment_distance(track.startx, track.starty, ex, ey, kestrun::x1_of(l), l.Y1, l.X2, l.Y2) < 1.5)
      near.push_back(l);
  const TrackShape ahead{near, track.startx, track.starty, track.heading, track.finish};
  constexpr double kStep = 0.25;
  for (double d = 0; d <= limit; d += kStep) {
    const double x = track.startx + dx * d, y = track.starty + dy * d;
    if (x < 0 || x > kestrun::kMaxCoordinate || y < 0 || y > kestrun::kMaxCoordinate) return d;
    if (near_any_solid(ahead, x, y)) return d;
  }
  return limit;
}

Reach finish_reachable(const kestrun::Track& track, double max_cells) {
  return finish_reachable(shape_of(track), max_cells);
}

namespace {

// A rectangle of the field, metres.
struct Box {
  double lo_x, lo_y, hi_x, hi_y;
};

Box finish_box(const kestrun::Lines& f) {
  return {std::min<double>(f.X1, f.X2), std::min<double>(f.Y1, f.Y2), std::max<double>(f.X1, f.X2),
          std::max<double>(f.Y1, f.Y2)};
}

// What the search covers: the finish, the start and every segment, with a little room around
// them, but never beyond the field, where the bus crashes.
Box search_box(const TrackShape& track, const Box& finish) {
  const double max = kestrun::kMaxCoordinate;
  double lo_x = std::min<double>(finish.lo_x, track.startx);
  double hi_x = std::max<double>(finish.hi_x, track.startx);
  double lo_y = std::min<double>(finish.lo_y, track.starty);
  double hi_y = std::max<double>(finish.hi_y, track.starty);
  for (const kestrun::Lines& l : track.lin) {
    lo_x = std::min<double>({lo_x, static_cast<double>(kestrun::x1_of(l)), static_cast<double>(l.X2)});
    hi_x = std::max<double>({hi_x, static_cast<double>(kestrun::x1_of(l)), static_cast<double>(l.X2)});
    lo_y = std::min<double>({lo_y, static_cast<double>(l.Y1), static_cast<double>(l.Y2)});
    hi_y = std::max<double>({hi_y, static_cast<double>(l.Y1), static_cast<double>(l.Y2)});
  }
  return {std::max(0.0, lo_x - 5), std::max(0.0, lo_y - 5), std::min(max, hi_x + 5), std::min(max, hi_y + 5)};
}

// The search's grid of square cells over the search box, each free, blocked or reached.
class ReachGrid {
 public:
  static constexpr uint8_t kFree = 0, kBlocked = 1, kReached = 2;

  ReachGrid(const Box& box, double max_cells) : lo_x_(box.lo_x), lo_y_(box.lo_y) {
    const double area = (box.hi_x - box.lo_x + 1) * (box.hi_y - box.lo_y + 1);
    cell_ = std::max(1.0, std::ceil(std::sqrt(area / max_cells)));
    w_ = static_cast<int>((box.hi_x - box.lo_x) / cell_) + 1;
    h_ = static_cast<int>((box.hi_y - box.lo_y) / cell_) + 1;
    cells_.assign(static_cast<std::size_t>(w_) * h_, kFree);
  }

  double cell() const { return cell_; }
  int width() const { return w_; }
  int height() const { return h_; }
  uint8_t* row(int cy) { return cells_.data() + static_cast<std::size_t>(cy) * w_; }

  // The cell (x, y) lies in, the nearest cell when it lies outside.
  int column_of(double x) const { return std::clamp(static_cast<int>((x - lo_x_) / cell_), 0, w_ - 1); }
  int row_of(double y) const { return std::clamp(static_cast<int>((y - lo_y_) / cell_), 0, h_ - 1); }

  // Marks blocked the free cells whose centre is closer than `radius` to the segment, walking
  // it in steps of half a cell.
  void block_segment(double x1, double y1, double x2, double y2, double radius) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    const int steps = std::max(1, static_cast<int>(std::ceil(len / (cell_ * 0.5))));
    for (int s = 0; s <= steps; ++s)
      block_around(x1 + (x2 - x1) * s / steps, y1 + (y2 - y1) * s / steps, radius);
  }

  // The cells that touch a rectangle, as columns lo_x..hi_x and rows lo_y..hi_y (empty when
  // outside the grid).
  struct Cells {
    int lo_x, lo_y, hi_x, hi_y;
  };
  Cells touching(const Box& b) const {
    return {std::max(0, static_cast<int>(std::ceil((b.lo_x - cell_ - lo_x_) / cell_))),
            std::max(0, static_cast<int>(std::ceil((b.lo_y - cell_ - lo_y_) / cell_))),
            std::min(w_ - 1, static_cast<int>(std::floor((b.hi_x - lo_x_) / cell_))),
            std::min(h_ - 1, static_cast<int>(std::floor((b.hi_y - lo_y_) / cell_)))};
  }

 private:
  // The members are copied first: a store through a byte may alias any of them.
  void block_around(double px, double py, double radius) {
    const double lo_x = lo_x_, lo_y = lo_y_, cell = cell_;
    const int w = w_, h = h_;
    uint8_t* cells = cells_.data();
    const int cx0 = std::max(0, static_cast<int>((px - radius - lo_x) / cell) - 1);
    const int cx1 = std::min(w - 1, static_cast<int>((px + radius - lo_x) / cell) + 1);
    const int cy0 = std::max(0, static_cast<int>((py - radius - lo_y) / cell) - 1);
    const int cy1 = std::min(h - 1, static_cast<int>((py + radius - lo_y) / cell) + 1);
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) {
        uint8_t& g = cells[static_cast<std::size_t>(cy) * w + cx];
        if (g == kFree && std::hypot(lo_x + (cx + 0.5) * cell - px, lo_y + (cy + 0.5) * cell - py) < radius)
          g = kBlocked;
      }
  }
  double lo_x_, lo_y_;
  double cell_ = 1;
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> cells_;
};

void block_solid_segments(ReachGrid& grid, std::span<const kestrun::Lines> lin) {
  // A metre of collision distance, half a cell of the cell's own size, a quarter cell of sampling.
  const double radius = 1 + grid.cell() * 0.75;
  for (const kestrun::Lines& l : lin)
    if (solid(l)) grid.block_segment(kestrun::x1_of(l), l.Y1, l.X2, l.Y2, radius);
}

// The run of free cells of `row` (of `w` cells) that holds column x: its first and last columns.
std::pair<int, int> free_run(const uint8_t* row, int x, int w) {
  int l = x, r = x;
  while (l > 0 && row[l - 1] == ReachGrid::kFree) --l;
  while (r < w - 1 && row[r + 1] == ReachGrid::kFree) ++r;
  return {l, r};
}

// A scan-line flood over the free cells from (sx, sy), four neighbours a cell: each run of free
// cells in a row is filled at once and seeds the runs above and below it. True as soon as a
// run touches `goal`.
bool flood_reaches(ReachGrid& grid, int sx, int sy, const ReachGrid::Cells& goal) {
  const int w = grid.width(), h = grid.height();
  std::vector<std::pair<int, int>> seeds{{sx, sy}};
  while (!seeds.empty()) {
    const auto [x, y] = seeds.back();
    seeds.pop_back();
    uint8_t* row = grid.row(y);
    if (row[x] != ReachGrid::kFree) continue;
    const auto [l, r] = free_run(row, x, w);
    std::fill(row + l, row + r + 1, ReachGrid::kReached);
    if (y >= goal.lo_y && y <= goal.hi_y && l <= goal.hi_x && r >= goal.lo_x) return true;
    for (const int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const uint8_t* next = grid.row(ny);
      for (int cx = l; cx <= r; ++cx)
        if (next[cx] == ReachGrid::kFree && (cx == l || next[cx - 1] != ReachGrid::kFree))
          seeds.emplace_back(cx, ny);
    }
  }
  return false;
}

}  // namespace

Reach finish_reachable(const TrackShape& track, double max_cells) {
  Reach result;
  const double max = kestrun::kMaxCoordinate;
  const Box finish = finish_box(track.finish);
  const Box box = search_box(track, finish);
  if (track.startx < 0 || track.starty < 0 || track.startx > max || track.starty > max) return result;

  ReachGrid grid(box, max_cells);
  result.cell = grid.cell();
  block_solid_segments(grid, track.lin);
  const int sx = grid.column_of(track.startx), sy = grid.row_of(track.starty);
  // The start cell may be marked blocked by a wall close to it; the bus still starts there.
  grid.row(sy)[sx] = ReachGrid::kFree;
  result.reachable = flood_reaches(grid, sx, sy, grid.touching(finish));
  return result;
}

}  // namespace trackbuild
