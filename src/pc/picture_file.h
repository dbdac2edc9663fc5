// Pictures of the screen as files: a frame resampled to another size (F12's 4:3 pictures, the
// tools' views) and a frame written as a PNG file. Used by both backends and by the tools.
#pragma once

#include <filesystem>

#include "pc/pc.h"

namespace pc {

// The frame resampled to width x height by nearest neighbour; empty when a size is not positive
// or the frame holds fewer pixels than its size says.
RgbFrame stretched(const RgbFrame& frame, int width, int height);

// Saves the frame as an RGB PNG file. False on failure (the file may then be partly written:
// callers that must not leave one write to a temporary name first).
bool save_png(const RgbFrame& frame, const std::filesystem::path& file);

}  // namespace pc
