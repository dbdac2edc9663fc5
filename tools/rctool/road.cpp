// Offsetting, splitting and crossing a road's centre line (see road.h).
#include "road.h"

#include <cmath>

namespace rctool {

namespace {

// Builds lines from a road's centre line: offset_polyline shifts it sideways, split_legs cuts a
// polyline into short pieces, and cross_lines lays lines across it. They share unit and
// left_normal for directions, and a closed line gains a leg from its last point to its first.
// Coinciding points get the direction (1, 0) instead of a division by zero.
Pt unit(Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  return len > 0 ? Pt{dx / len, dy / len} : Pt{1, 0};
}
Pt left_normal(Pt d) {
  return {-d.y, d.x};
}

}  // namespace

bool offset_polyline(const std::vector<Pt>& centre, bool closed, double offset, std::vector<Pt>& out,
                     std::size_t& bad_point) {
  out.clear();
  const std::size_t n = centre.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool has_prev = closed || i > 0;
    const bool has_next = closed || i + 1 < n;
    const Pt prev = centre[(i + n - 1) % n], here = centre[i], next = centre[(i + 1) % n];
    const Pt n_in = has_prev ? left_normal(unit(prev, here)) : left_normal(unit(here, next));
    const Pt n_out = has_next ? left_normal(unit(here, next)) : n_in;
    Pt m{n_in.x + n_out.x, n_in.y + n_out.y};
    const double mlen = std::hypot(m.x, m.y);
    // The sum of two unit normals is 2 cos(turn / 2) long, so 0.6 means a turn of about 145
    // degrees.
    if (mlen < 0.6) {  // the legs meet at more than about 145 degrees of turn
      bad_point = i;
      return false;
    }
    m = {m.x / mlen, m.y / mlen};
    // Dividing by the cosine of half the turn keeps both legs at the full offset: a right angle
    // with offset 5 puts the corner 5 / 0.707 = 7.07 away.
    const double scale = offset / (m.x * n_in.x + m.y * n_in.y);
    out.push_back({here.x + m.x * scale, here.y + m.y * scale});
  }
  return true;
}

std::vector<Pt> split_legs(const std::vector<Pt>& poly, bool closed, double step) {
  std::vector<Pt> out;
  if (poly.empty()) return out;
  const std::size_t legs = closed ? poly.size() : poly.size() - 1;
  out.push_back(poly[0]);
  for (std::size_t i = 0; i < legs; ++i) {
    const Pt a = poly[i], b = poly[(i + 1) % poly.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // A leg of 50 with step 20 gives 3 pieces. The small margin stops rounding from making 3 out
    // of an exact 40.
    const int pieces = std::max(1, static_cast<int>(std::ceil(len / step - 1e-9)));
    for (int k = 1; k <= pieces; ++k) {
      const double t = static_cast<double>(k) / pieces;
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}

std::vector<std::pair<Pt, Pt>> cross_lines(const std::vector<Pt>& centre, bool closed, double every,
                                           double half_width) {
  std::vector<std::pair<Pt, Pt>> out;
  if (centre.size() < 2 || every <= 0) return out;
  const std::size_t legs = closed ? centre.size() : centre.size() - 1;
  // Both count from the start of the line, so the spacing runs on across corners: with legs of 30
  // and an interval of 20, the second gate sits 10 into the second leg.
  double next_at = every, walked = 0;
  for (std::size_t i = 0; i < legs; ++i) {
    const Pt a = centre[i], b = centre[(i + 1) % centre.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const Pt d = unit(a, b), nrm = left_normal(d);
    // Strictly inside the leg, so no gate sits on a corner where the walls bend.
    while (next_at < walked + len - 1e-9) {
      const double s = next_at - walked;
      next_at += every;
      // next_at has already moved on, so skipping cannot stall the loop.
      if (s < 1e-9) continue;  // on the corner itself
      const Pt c{a.x + d.x * s, a.y + d.y * s};
      out.push_back({{c.x + nrm.x * half_width, c.y + nrm.y * half_width},
                     {c.x - nrm.x * half_width, c.y - nrm.y * half_width}});
    }
    walked += len;
  }
  return out;
}

}  // namespace rctool
