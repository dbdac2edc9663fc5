// Roads from a drawing's lines, and their track source (see svg_roads.h).
#include "trackbuild/svg_roads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace trackbuild {

namespace {

// Turns polylines into road specs, and road specs into the text of a track source. Lines that
// shrink to fewer than two points give no road, so the result can be shorter than the input. The
// text writer takes start and finish from the first road alone, so the order of the lines decides
// where they land. No state is kept between calls.
const char* kind_word(kestrun::SegmentKind k) {
  switch (k) {
    case kestrun::SegmentKind::Ground:
      return "ground";
    case kestrun::SegmentKind::LowWall:
      return "low";
    case kestrun::SegmentKind::HighWall:
      return "high";
    case kestrun::SegmentKind::Arch:
      return "arch";
  }
  return "low";
}

// Two decimals with trailing zeros cut: 12.50 gives "12.5", 20.00 gives "20", and -0.001 passes
// through "-0.00" and "-0" to become "0".
std::string num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s(text);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

}  // namespace

std::vector<RoadSpec> roads_from_svg(const std::vector<SvgLine>& lines, const SvgRoadOptions& o) {
  std::vector<RoadSpec> roads;
  for (const SvgLine& line : lines) {
    RoadSpec r;
    r.closed = line.closed;
    r.step = o.step;
    r.edges.push_back({o.kind, o.width / 2});
    r.gate_every = o.gates;
    for (const Pt p : line.points) {
      const Pt q{p.x * o.scale + o.offset_x, p.y * o.scale + o.offset_y};
      // Measured from the last point kept, not the last one read, so a run of tiny steps still
      // adds a point once it adds up to 1 cm.
      if (!r.centre.empty() && std::hypot(q.x - r.centre.back().x, q.y - r.centre.back().y) < 0.01) continue;
      r.centre.push_back(q);
    }
    // The closing leg is implied, so a last point on top of the first would add a leg of almost no
    // length.
    if (r.closed && r.centre.size() > 2 &&
        std::hypot(r.centre.front().x - r.centre.back().x, r.centre.front().y - r.centre.back().y) < 0.01)
      r.centre.pop_back();
    if (r.centre.size() < 2) continue;
    // Two points enclose nothing; closed, the road would run back over itself.
    if (r.closed && r.centre.size() < 3) r.closed = false;
    roads.push_back(std::move(r));
  }
  return roads;
}

// Needs at least two centre points, which roads_from_svg ensures.
StartFinish start_and_finish(const RoadSpec& road) {
  const std::vector<Pt>& c = road.centre;
  const std::size_t legs = road.closed ? c.size() : c.size() - 1;
  double length = 0;
  for (std::size_t i = 0; i < legs; ++i)
    length += std::hypot(c[(i + 1) % c.size()].x - c[i].x, c[(i + 1) % c.size()].y - c[i].y);
  const double want = std::min(100.0, length / 2);
  Pt at = c[0];
  double walked = 0;
  for (std::size_t i = 0; i < legs; ++i) {
    const Pt a = c[i], b = c[(i + 1) % c.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // With legs of 60 and 80 m, want is 70: the second leg is cut at t = 10 / 80 = 0.125. The len
    // test keeps the division from zero.
    if (walked + len >= want && len > 0) {
      const double t = (want - walked) / len;
      at = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      break;
    }
    walked += len;
  }
  double half = 5;
  for (const RoadEdge& e : road.edges) half = std::max(half, e.offset);
  StartFinish sf;
  sf.start = c[0];
  sf.toward = c[1];
  sf.finish1 = {at.x - half, at.y - half};
  sf.finish2 = {at.x + half, at.y + half};
  return sf;
}

std::string road_source(const std::vector<RoadSpec>& roads, const std::string& drawing_name) {
  std::string out = "# Roads imported from " + drawing_name +
                    " by rctool import-svg.\n"
                    "# The start and the finish are placed on the first road: move them where they belong.\n"
                    "track\n";
  for (const RoadSpec& r : roads) {
    out += "\nroad\n";
    out += "  step " + num(r.step) + "\n";
    for (const RoadEdge& e : r.edges)
      out += std::string("  edges ") + kind_word(e.kind) + " " + num(e.offset) + "\n";
    if (r.gate_every > 0) out += "  gates " + num(r.gate_every) + "\n";
    if (r.closed) out += "  closed\n";
    for (const Pt p : r.centre) out += "  point " + num(p.x) + " " + num(p.y) + "\n";
    out += "end\n";
  }
  out += "\n";
  if (!roads.empty()) {
    const StartFinish sf = start_and_finish(roads.front());
    // Whole numbers from 0 to 9999, so a finish corner at -6 is written as 0; the toward point is
    // neither rounded nor clamped.
    const auto whole = [](double v) { return num(std::clamp(std::round(v), 0.0, 9999.0)); };
    out += "start " + whole(sf.start.x) + " " + whole(sf.start.y) + " toward " + num(sf.toward.x) + " " +
           num(sf.toward.y) + "\n";
    out += "finish " + whole(sf.finish1.x) + " " + whole(sf.finish1.y) + " " + whole(sf.finish2.x) + " " +
           whole(sf.finish2.y) + "\n";
  }
  out += "colour ground 32 63 32\ncolour walls 32 32 32\ncolour arches 32 32 32\n";
  return out;
}

}  // namespace trackbuild
