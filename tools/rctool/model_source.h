// The model set source: the readable text that `rctool build` turns into a ".D3D" model set.
//
//   modelset                       first line: what the source describes
//   model "NAME"                   a new model (at most 10, names at most 16 characters)
//   line X Y Z X Y Z [X Y Z ...]   segments, a chain through grid points 0..15
//   box X1 Y1 Z1 X2 Y2 Z2          the 12 edges of a box
//   point X Y Z                    a segment of zero length (drawn as a small circle)
//
// Grid axes: x left to right, y away from the viewer, z downwards, so z = 15 stands on the
// ground. A model holds at most 30 segments.
#pragma once

#include <vector>

#include "formats/models.h"
#include "source.h"

namespace rctool {

bool parse_models(const std::vector<SourceLine>& lines, models::TMap& out, SourceError& error);

}  // namespace rctool
