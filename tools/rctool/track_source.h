// The track source: the readable text that `rctool build` turns into a ".rc" track file.
//
//   track                          first line: what the source describes
//   start X Y HEADING              start position; heading 0..255 in 256ths of a turn
//   start X Y toward X2 Y2         ... or the heading that points at (X2, Y2)
//   finish X1 Y1 X2 Y2             finish rectangle by two corners
//   colour ground|walls|arches R G B   the three surface colours (0..63; also 0, 1, 2)
//   low|high|ground|arch X1 Y1 X2 Y2 [X3 Y3 ...]   segments, a chain through the points
//   rect low|high|ground|arch X1 Y1 X2 Y2          the four sides of a rectangle
//   road ... end                   a corridor along a centre line (see below)
//   record TIME BUS "NAME"         a best run (bus 0..4) ...
//   path X Y [X Y ...]             ... and its positions at seconds 1..TIME-1, in metres
//   format old                     write the old format (geometry only)
//
//   road
//     step METRES                  longest piece of a generated segment (default 20)
//     edges low|high|ground|arch OFFSET   one line each side of the centre line
//     gates EVERY [HALFWIDTH]      an arch across the road every EVERY metres
//     closed                       the centre line returns to its first point
//     point X Y                    centre line points, in order
//   end
//
// Walls are written before ground lines and arches (the view draws only walls listed before the
// first of those), otherwise in source order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/records.h"
#include "formats/track.h"
#include "source.h"

namespace rctool {

struct TrackSource {
  kestrun::Track track;  // geometry, start, heading, finish, colours 0..2; name is the output name
  std::optional<kestrun::Record> record;
  bool old_format = false;
  std::vector<std::string> warnings;
};

bool parse_track(const std::vector<SourceLine>& lines, TrackSource& out, SourceError& error);

}  // namespace rctool
