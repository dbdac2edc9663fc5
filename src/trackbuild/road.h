// The road builder shared by `rctool build` (its `road` block) and the track editor's road tool:
// a centre line through points, walls or ground lines at fixed distances either side of it, split
// into short pieces, and arches across it at even intervals, rounded to whole metres.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "formats/track.h"

namespace trackbuild {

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

// One line either side of the centre line.
struct RoadEdge {
  kestrun::SegmentKind kind = kestrun::SegmentKind::LowWall;
  double offset = 10;  // metres from the centre line, above 0
};

struct RoadSpec {
  std::vector<Pt> centre;  // at least two points
  bool closed = false;     // the centre line comes back to its first point
  double step = 20;        // the longest piece of a generated segment, at least 1
  std::vector<RoadEdge> edges;
  double gate_every = 0;  // an arch across the road every so many metres; 0: none
  double gate_half = -1;  // half the arch's width; 0 or below: the widest edge's offset
};

// A generated segment, whole metres on the field.
struct RoadSegment {
  kestrun::SegmentKind kind = kestrun::SegmentKind::LowWall;
  uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

enum class RoadProblem {
  kTooFewPoints,        // fewer than two centre points
  kNothingToLay,        // neither edges nor gates
  kSharpTurn,           // `point` is where the centre line turns back
  kOffField,            // (x, y) is a generated point off the field
  kGatesNeedHalfWidth,  // gates without edges and without a half width
  kTooManyGates,        // the gates alone would make more than 3000 segments
};

struct RoadError {
  RoadProblem problem = RoadProblem::kTooFewPoints;
  std::size_t point = 0;  // kSharpTurn: the index of the centre point
  double x = 0, y = 0;    // kOffField: where
};

// Appends the road's segments to `out` in the order they are made: each edge's left line, then
// its right line, in the order of `edges`, then the gates along the line. Zero-length pieces left
// by rounding are dropped. On false `out` is as it was.
bool build_road(const RoadSpec& spec, std::vector<RoadSegment>& out, RoadError& error);

}  // namespace trackbuild
