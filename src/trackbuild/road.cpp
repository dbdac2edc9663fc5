// Offsetting, splitting and crossing a road's centre line, and the road made of them (see road.h).
#include "road.h"

#include <algorithm>
#include <cmath>

namespace trackbuild {

namespace {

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
    if (mlen < 0.6) {  // the legs meet at more than about 145 degrees of turn
      bad_point = i;
      return false;
    }
    m = {m.x / mlen, m.y / mlen};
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
  double next_at = every, walked = 0;
  for (std::size_t i = 0; i < legs; ++i) {
    const Pt a = centre[i], b = centre[(i + 1) % centre.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const Pt d = unit(a, b), nrm = left_normal(d);
    // Strictly inside the leg, so no gate sits on a corner where the walls bend.
    while (next_at < walked + len - 1e-9) {
      const double s = next_at - walked;
      next_at += every;
      if (s < 1e-9) continue;  // on the corner itself
      const Pt c{a.x + d.x * s, a.y + d.y * s};
      out.push_back({{c.x + nrm.x * half_width, c.y + nrm.y * half_width},
                     {c.x - nrm.x * half_width, c.y - nrm.y * half_width}});
    }
    walked += len;
  }
  return out;
}

namespace {

// Whole metres 0..kMaxCoordinate, rounded half away from zero; also false for NaN.
bool on_field(double v) {
  return v > -0.5 && v < kestrun::kMaxCoordinate + 0.5;
}

// Rounds the points to whole metres and appends the pieces between them (zero-length pieces,
// left over from rounding, are dropped); with `make` false only checks that they lie on the field.
bool add_points(const std::vector<Pt>& pts, kestrun::SegmentKind kind, bool make,
                std::vector<RoadSegment>& out, RoadError& error) {
  long px = 0, py = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (!on_field(pts[i].x) || !on_field(pts[i].y)) {
      error = {RoadProblem::kOffField, 0, pts[i].x, pts[i].y};
      return false;
    }
    const long x = std::lround(pts[i].x), y = std::lround(pts[i].y);
    if (make && i > 0 && (x != px || y != py))
      out.push_back({kind, static_cast<uint16_t>(px), static_cast<uint16_t>(py), static_cast<uint16_t>(x),
                     static_cast<uint16_t>(y)});
    px = x;
    py = y;
  }
  return true;
}

// One edge's two lines, the left one first.
bool add_edge(const RoadSpec& spec, const RoadEdge& e, double step, std::vector<RoadSegment>& out,
              RoadError& error) {
  for (const double side : {1.0, -1.0}) {
    std::vector<Pt> poly;
    std::size_t bad = 0;
    if (!offset_polyline(spec.centre, spec.closed, side * e.offset, poly, bad)) {
      error = {RoadProblem::kSharpTurn, bad};
      return false;
    }
    // The corners first: a leg that runs far off the field would otherwise be split into
    // more pieces than memory holds before the check of its points could refuse it.
    if (!add_points(poly, e.kind, false, out, error)) return false;
    if (!add_points(split_legs(poly, spec.closed, step), e.kind, true, out, error)) return false;
  }
  return true;
}

double centre_length(const RoadSpec& spec) {
  double length = 0;
  const std::size_t legs = spec.closed ? spec.centre.size() : spec.centre.size() - 1;
  for (std::size_t i = 0; i < legs; ++i) {
    const Pt a = spec.centre[i], b = spec.centre[(i + 1) % spec.centre.size()];
    length += std::hypot(b.x - a.x, b.y - a.y);
  }
  return length;
}

// The arches across the road, half the given width or the widest edge's offset either side.
bool add_gates(const RoadSpec& spec, std::vector<RoadSegment>& out, RoadError& error) {
  double half = spec.gate_half;
  if (half <= 0)
    for (const RoadEdge& e : spec.edges) half = std::max(half, e.offset);
  if (half <= 0) {
    error = {RoadProblem::kGatesNeedHalfWidth};
    return false;
  }
  // Every gate is one segment, and a line of length L holds fewer than L / EVERY of them
  // (none on its ends or corners): count before making them, so that a centre line far off
  // the field fails here instead of running out of memory.
  if (!(centre_length(spec) / spec.gate_every <= kestrun::kMaxSegments + 1)) {
    error = {RoadProblem::kTooManyGates};
    return false;
  }
  for (const auto& [a, b] : cross_lines(spec.centre, spec.closed, spec.gate_every, half))
    if (!add_points({a, b}, kestrun::SegmentKind::Arch, true, out, error)) return false;
  return true;
}

bool build_into(const RoadSpec& spec, std::vector<RoadSegment>& out, RoadError& error) {
  if (spec.centre.size() < 2) {
    error = {RoadProblem::kTooFewPoints};
    return false;
  }
  if (spec.edges.empty() && spec.gate_every <= 0) {
    error = {RoadProblem::kNothingToLay};
    return false;
  }
  const double step = std::max(1.0, spec.step);
  for (const RoadEdge& e : spec.edges)
    if (!add_edge(spec, e, step, out, error)) return false;
  return spec.gate_every <= 0 || add_gates(spec, out, error);
}

}  // namespace

bool build_road(const RoadSpec& spec, std::vector<RoadSegment>& out, RoadError& error) {
  const std::size_t before = out.size();
  if (build_into(spec, out, error)) return true;
  out.resize(before);
  return false;
}

}  // namespace trackbuild
