// The frames the view's helper threads draw scenery model lines into, one a helper, merged into
// the race frame once every line is drawn. A model pixel keeps the highest level any line gives
// it, so a merge by the highest byte gives the frame one thread would have drawn.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "kestrun/render/model_lines.h"
#include "kestrun/render/raster.h"

namespace kestrun {

struct HelperFrames {
  using Frame = std::array<uint8_t, kViewColumns * kViewRows>;

  std::mutex in_use;  // one frame's lines at a time
  // All 0 between frames (0 is below every model level, so it changes no pixel it is merged into).
  std::vector<Frame> frames;
  // The model lines of each part of a frame (the calling thread's first), kept for their room.
  std::vector<ModelLines> lines;

  // Merges frames[i] for every bit i of `drawn` into `frame` (kViewColumns by kViewRows bytes)
  // and clears it for the next frame.
  void merge_into(uint8_t* frame, uint32_t drawn);
};

}  // namespace kestrun
