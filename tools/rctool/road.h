// The geometry behind the `road` block of a track source: a centre line through points, walls
// or ground lines at fixed distances either side of it, split into short pieces, and arches
// across it at even intervals.
#pragma once

#include <cstddef>
#include <vector>

namespace rctool {

struct Pt {
  double x = 0, y = 0;
};

// The polyline `offset` metres to the left of `centre` (negative: to the right), with mitred
// corners. Fails, naming the corner point, where the centre line turns back on itself so sharply
// that the mitre would run away (more than about 145 degrees).
bool offset_polyline(const std::vector<Pt>& centre, bool closed, double offset, std::vector<Pt>& out,
                     std::size_t& bad_point);

// The corner points of `poly` with every leg longer than `step` split evenly into pieces of at
// most `step`. A closed polyline ends with its first point again.
std::vector<Pt> split_legs(const std::vector<Pt>& poly, bool closed, double step);

// End points of lines across the centre line, `half_width` either side, every `every` metres
// along it (not at its ends).
std::vector<std::pair<Pt, Pt>> cross_lines(const std::vector<Pt>& centre, bool closed, double every,
                                           double half_width);

}  // namespace rctool
