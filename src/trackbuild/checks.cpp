// The track checks (see checks.h).
#include "trackbuild/checks.h"

#include <algorithm>

namespace trackbuild {

bool is_wall(kestrun::SegmentKind kind) {
  return kind == kestrun::SegmentKind::LowWall || kind == kestrun::SegmentKind::HighWall;
}

void order_walls_first(std::vector<kestrun::Lines>& segments) {
  // Stable, so each group keeps its file order: ground A, wall B, arch C, wall D becomes B, D, A,
  // C.
  std::stable_partition(segments.begin(), segments.end(),
                        [](const kestrun::Lines& l) { return is_wall(kestrun::kind_of(l)); });
}

TrackChecks check_track(const TrackShape& t, double reach_cells) {
  TrackChecks c;
  constexpr unsigned kMax = kestrun::kMaxCoordinate;
  c.segments = t.lin.size();
  c.too_many_segments = c.segments > kestrun::kMaxSegments;
  bool other_seen = false;
  for (std::size_t i = 0; i < t.lin.size(); ++i) {
    const kestrun::Lines& l = t.lin[i];
    if (kestrun::x1_of(l) > kMax || l.Y1 > kMax || l.X2 > kMax || l.Y2 > kMax) {
      if (!c.first_off_field) c.first_off_field = i;
      ++c.off_field_segments;
    }
    const bool wall = is_wall(kestrun::kind_of(l));
    // Counts each wall that follows any non-wall: wall, ground, wall, arch, wall gives 2.
    if (wall && other_seen) ++c.hidden_walls;
    if (!wall) other_seen = true;
  }
  const kestrun::Lines& f = t.finish;
  c.finish_off_field = f.X1 > kMax || f.Y1 > kMax || f.X2 > kMax || f.Y2 > kMax;
  c.start_off_field =
      t.startx < 0 || t.starty < 0 || t.startx > static_cast<int>(kMax) || t.starty > static_cast<int>(kMax);
  // The checks below all work from the start point; returning here leaves reach empty, which
  // raceable() also rejects.
  if (c.start_off_field) return c;
  // Takes the two ends in either order, as finish corners may run high to low; a point on the
  // border is inside.
  const auto inside = [](double v, double a, double b) { return (a <= v && v <= b) || (b <= v && v <= a); };
  c.start_in_finish = inside(t.startx, f.X1, f.X2) && inside(t.starty, f.Y1, f.Y2);
  c.start_near_wall = near_any_solid(t, t.startx, t.starty);
  c.clear_ahead = clear_ahead(t, kAheadLimit);
  // The search frees the start cell even beside a wall, so reach can succeed while start_near_wall
  // is set.
  c.reach = finish_reachable(t, reach_cells);
  return c;
}

}  // namespace trackbuild
