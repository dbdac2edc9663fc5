// The readable dumps behind `rctool info`, one per file kind. Each prints to stdout and returns
// the exit code: 0 when the game would use the file as it is, 1 when it would refuse or ignore it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "trackbuild/reach.h"

namespace rctool {

struct InfoOptions {
  bool brief = false;  // leave out the lists of segments, models' segments and objects
  // The size of the grid the reach search of a track may use (coarser cells beyond it).
  double reach_cells = trackbuild::kReachGridCells;
};

int info_track(const std::string& path, const std::vector<uint8_t>& bytes, const InfoOptions& options);
int info_models(const std::string& path, const std::vector<uint8_t>& bytes, const InfoOptions& options);
int info_objects(const std::string& path, const std::vector<uint8_t>& bytes, const InfoOptions& options);

// The race loader's first refusal of a track file, following its steps; nothing when it loads it.
std::optional<std::string> loader_refusal(std::span<const uint8_t> bytes);

// Text of the file (code page 866) for the terminal, with control characters shown as \xNN.
std::string printable(const std::string& cp866);

}  // namespace rctool
