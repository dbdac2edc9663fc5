// The later-edition track source: the readable text that `rctool build` turns into a track file
// of the later edition, with results stored after its track part (`rctool results` lists them).
//
//   latertrack                     first line: what the source describes
//   (the geometry, start and finish lines of a track source: low|high|ground|arch, rect,
//    road ... end, start, finish; see track_source.h)
//   colour N R G B                 the edition's four track colours, N 0..3 (0..63 each; default:
//                                  those of a new track)
//   result "NAME" BUS TIME MAX     a stored run: driver (15 characters at most), bus 0..3, time
//                                  in seconds (below 8192; the block keeps the whole seconds,
//                                  the average speed uses all of it) and top speed in km/h ...
//   along X Y X Y [X Y ...]        ... and the way it drove, in metres, from its start: the run
//                                  covers it at an even pace, so the distance is its length, the
//                                  average speed that over the time, and the second-by-second
//                                  path points along it. Several `along` lines continue the way.
//
// Results are stored in source order, which is the order the results screen shows them.
#pragma once

#include <memory>
#include <vector>

#include "later/record.h"
#include "later/track.h"
#include "source.h"

namespace rctool {

struct LaterTrackSource {
  later::TTrack track;
  std::vector<std::unique_ptr<later::TRecord>> results;  // each holds 8192 path points
};

bool parse_later_track(const std::vector<SourceLine>& lines, LaterTrackSource& out, SourceError& error);

// The file: the track part, then every result block.
std::vector<uint8_t> encode_later_track(const LaterTrackSource& source);

}  // namespace rctool
