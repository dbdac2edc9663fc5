// The object list source: the readable text that `rctool build` turns into a ".RCM" object list.
//
//   objects                        first line: what the source describes
//   models FILE                    the track's model set (a model set source or a ".D3D" file,
//                                  relative to this source): models may then be named, and every
//                                  model number is checked against it
//   colour R G B                   the scenery colour, 0..63 each
//   object MODEL X Y HEADING       one model (number 1.. or name) at (X, Y), heading 0..255
//   row MODEL X1 Y1 X2 Y2 COUNT HEADING   COUNT models evenly from (X1, Y1) to (X2, Y2)
//
// Headings are 256ths of a full turn; at most 255 objects.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "formats/objects.h"
#include "source.h"

namespace rctool {

struct ObjectSource {
  kestrun::TObjects objects;
  std::array<uint8_t, 3> colour{};
  std::vector<uint8_t> headings;  // the heading byte of each object, as written
};

// Gives the CP866 names of the models in FILE (the argument of `models`), or false with the reason.
using ModelNamesLoader =
    std::function<bool(const std::string& file, std::vector<std::string>& names, std::string& why)>;

bool parse_objects(const std::vector<SourceLine>& lines, const ModelNamesLoader& load_names,
                   ObjectSource& out, SourceError& error);

}  // namespace rctool
