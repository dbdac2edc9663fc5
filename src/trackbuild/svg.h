// Reading the lines of a vector drawing (SVG): every <line>, <polyline>, <polygon>, <rect> and
// <path> outside definitions, with the transforms of the element and its groups applied, as
// polylines in the drawing's user units. Curves (cubic and quadratic Béziers, elliptical arcs)
// are flattened into pieces of at most `max_piece` units. The XML is read by expat.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trackbuild/road.h"

namespace trackbuild {

struct SvgLine {
  std::vector<Pt> points;  // at least two
  bool closed = false;     // the line comes back to its first point (not repeated here)
};

inline constexpr std::size_t kMaxSvgPoints = 200000;  // more is refused, not read half
inline constexpr std::size_t kMaxSvgBytes = 16u << 20;

// The lines in document order; nullopt with `error` in English words (the line of the XML
// mistake, an unreadable path, too many points) when the drawing cannot be used.
std::optional<std::vector<SvgLine>> read_svg(std::string_view text, std::string& error, double max_piece = 5);

}  // namespace trackbuild
