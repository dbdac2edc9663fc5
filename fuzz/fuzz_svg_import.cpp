// Fuzz target for the SVG import: arbitrary bytes as a drawing, and path data, point lists and
// transforms spliced into a valid drawing, through the reader and on to the roads and their track
// source. Whatever reads gives only finite points and roads the builder either lays or refuses.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "trackbuild/svg.h"
#include "trackbuild/svg_roads.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void run(std::string_view text) {
  std::string error;
  const auto lines = trackbuild::read_svg(text, error, 5);
  if (!lines) {
    check(!error.empty());
    return;
  }
  for (const auto& l : *lines) {
    check(l.points.size() >= 2);
    for (const auto& p : l.points) check(std::isfinite(p.x) && std::isfinite(p.y));
  }
  trackbuild::SvgRoadOptions o;
  o.scale = 0.01;
  const auto roads = trackbuild::roads_from_svg(*lines, o);
  for (std::size_t k = 0; k < roads.size() && k < 8; ++k) {
    std::vector<trackbuild::RoadSegment> made;
    trackbuild::RoadError why;
    if (trackbuild::build_road(roads[k], made, why))
      for (const auto& s : made) check(s.x1 <= 9999 && s.y1 <= 9999 && s.x2 <= 9999 && s.y2 <= 9999);
  }
  if (!roads.empty()) check(!trackbuild::road_source(roads, "fuzz.svg").empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  run(input);
  // The same bytes as the attributes the reader parses itself.
  std::string attr;
  for (const char c : input.substr(0, 400)) attr.push_back(c == '\'' || c == '<' || c == '&' ? ' ' : c);
  run("<svg><path d='" + attr + "'/></svg>");
  run("<svg><polyline points='" + attr + "'/></svg>");
  run("<svg><g transform='" + attr + "'><line x1='1' y1='2' x2='300' y2='40'/></g></svg>");
  run("<svg><path d='M 10 10 A " + attr + "'/></svg>");
  return 0;
}
