// Roads from a vector drawing: every line of the drawing (see svg.h) becomes the centre line of a
// road of one kind and width, placed on the field by a scale and an offset; and the text of a
// track source holding those roads, which `rctool build` compiles.
#pragma once

#include <string>
#include <vector>

#include "trackbuild/road.h"
#include "trackbuild/svg.h"

namespace trackbuild {

struct SvgRoadOptions {
  kestrun::SegmentKind kind = kestrun::SegmentKind::LowWall;  // the edges' kind
  double width = 20;                                          // metres between the two edges
  double scale = 1;                                           // metres a unit of the drawing
  double offset_x = 0, offset_y = 0;                          // metres added after scaling
  double step = 20;                                           // the longest piece
  double gates = 0;                                           // an arch every so many metres; 0: none
};

// One road a line, its points scaled and offset (consecutive points closer than 1 cm merged).
std::vector<RoadSpec> roads_from_svg(const std::vector<SvgLine>& lines, const SvgRoadOptions& options);

// A track source: the roads as `road` blocks, a start on the first road's first point facing
// along it, a finish across that road further on, and the colours of a new track.
std::string road_source(const std::vector<RoadSpec>& roads, const std::string& drawing_name);

// Where the first road is best started and finished: the start at its first point heading along
// it, the finish a square across it about 100 m (at most half the road) further along.
struct StartFinish {
  Pt start, toward;
  Pt finish1, finish2;
};
StartFinish start_and_finish(const RoadSpec& road);

}  // namespace trackbuild
