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

Reach finish_reachable(const TrackShape& track, double max_cells) {
  Reach result;
  const double max = kestrun::kMaxCoordinate;
  const kestrun::Lines& f = track.finish;
  double lo_x = std::min<double>(f.X1, f.X2), hi_x = std::max<double>(f.X1, f.X2);
  double lo_y = std::min<double>(f.Y1, f.Y2), hi_y = std::max<double>(f.Y1, f.Y2);
  const double fin_lo_x = lo_x, fin_hi_x = hi_x, fin_lo_y = lo_y, fin_hi_y = hi_y;
  lo_x = std::min<double>(lo_x, track.startx);
  hi_x = std::max<double>(hi_x, track.startx);
  lo_y = std::min<double>(lo_y, track.starty);
  hi_y = std::max<double>(hi_y, track.starty);
  for (const kestrun::Lines& l : track.lin) {
    lo_x = std::min<double>({lo_x, static_cast<double>(kestrun::x1_of(l)), static_cast<double>(l.X2)});
    hi_x = std::max<double>({hi_x, static_cast<double>(kestrun::x1_of(l)), static_cast<double>(l.X2)});
    lo_y = std::min<double>({lo_y, static_cast<double>(l.Y1), static_cast<double>(l.Y2)});
    hi_y = std::max<double>({hi_y, static_cast<double>(l.Y1), static_cast<double>(l.Y2)});
  }
  // A little room around everything, but never beyond the field, where the bus crashes.
  lo_x = std::max(0.0, lo_x - 5);
  lo_y = std::max(0.0, lo_y - 5);
  hi_x = std::min(max, hi_x + 5);
  hi_y = std::min(max, hi_y + 5);
  if (track.startx < 0 || track.starty < 0 || track.startx > max || track.starty > max) return result;

  const double area = (hi_x - lo_x + 1) * (hi_y - lo_y + 1);
  const double cell = std::max(1.0, std::ceil(std::sqrt(area / max_cells)));
  result.cell = cell;
  const int w = static_cast<int>((hi_x - lo_x) / cell) + 1, h = static_cast<int>((hi_y - lo_y) / cell) + 1;
  std::vector<uint8_t> grid(static_cast<std::size_t>(w) * h, 0);  // 0 free, 1 blocked, 2 reached
  const auto centre_x = [&](int cx) { return lo_x + (cx + 0.5) * cell; };
  const auto centre_y = [&](int cy) { return lo_y + (cy + 0.5) * cell; };

  // A metre of collision distance, half a cell of the cell's own size, a quarter cell of sampling.
  const double radius = 1 + cell * 0.75;
  for (const kestrun::Lines& l : track.lin) {
    if (!solid(l)) continue;
    const double x1 = kestrun::x1_of(l), y1 = l.Y1, x2 = l.X2, y2 = l.Y2;
    const double len = std::hypot(x2 - x1, y2 - y1);
    const int steps = std::max(1, static_cast<int>(std::ceil(len / (cell * 0.5))));
    for (int s = 0; s <= steps; ++s) {
      const double px = x1 + (x2 - x1) * s / steps, py = y1 + (y2 - y1) * s / steps;
      const int cx0 = std::max(0, static_cast<int>((px - radius - lo_x) / cell) - 1);
      const int cx1 = std::min(w - 1, static_cast<int>((px + radius - lo_x) / cell) + 1);
      const int cy0 = std::max(0, static_cast<int>((py - radius - lo_y) / cell) - 1);
      const int cy1 = std::min(h - 1, static_cast<int>((py + radius - lo_y) / cell) + 1);
      for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx) {
          uint8_t& g = grid[static_cast<std::size_t>(cy) * w + cx];
          if (g == 0 && std::hypot(centre_x(cx) - px, centre_y(cy) - py) < radius) g = 1;
        }
    }
  }
  const int sx = std::clamp(static_cast<int>((track.startx - lo_x) / cell), 0, w - 1);
  const int sy = std::clamp(static_cast<int>((track.starty - lo_y) / cell), 0, h - 1);
  // The cells that touch the finish rectangle.
  const int fx0 = std::max(0, static_cast<int>(std::ceil((fin_lo_x - cell - lo_x) / cell)));
  const int fx1 = std::min(w - 1, static_cast<int>(std::floor((fin_hi_x - lo_x) / cell)));
  const int fy0 = std::max(0, static_cast<int>(std::ceil((fin_lo_y - cell - lo_y) / cell)));
  const int fy1 = std::min(h - 1, static_cast<int>(std::floor((fin_hi_y - lo_y) / cell)));
  const auto at = [&](int cx, int cy) -> uint8_t& { return grid[static_cast<std::size_t>(cy) * w + cx]; };
  // A scan-line flood over the free cells, four neighbours a cell: each run of free cells in a
  // row is filled at once and seeds the runs above and below it.
  // The start cell may be marked blocked by a wall close to it; the bus still starts there.
  at(sx, sy) = 0;
  std::vector<std::pair<int, int>> seeds{{sx, sy}};
  while (!seeds.empty()) {
    const auto [x, y] = seeds.back();
    seeds.pop_back();
    if (at(x, y) != 0) continue;
    int l = x, r = x;
    while (l > 0 && at(l - 1, y) == 0) --l;
    while (r < w - 1 && at(r + 1, y) == 0) ++r;
    std::fill(&at(l, y), &at(r, y) + 1, uint8_t{2});
    if (y >= fy0 && y <= fy1 && l <= fx1 && r >= fx0) {
      result.reachable = true;
      return result;
    }
    for (const int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const uint8_t* row = &at(0, ny);
      for (int cx = l; cx <= r; ++cx)
        if (row[cx] == 0 && (cx == l || row[cx - 1] != 0)) seeds.emplace_back(cx, ny);
    }
  }
  return result;
}

}  // namespace trackbuild
