// F12's picture of the screen: the frame stretched to 4:3 (640x480, the palette applied, the
// mouse cursor left out) saved as PROGRAM-NNNN.png in the current directory under the first
// number not yet taken, so no picture is ever overwritten.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "pc/pc.h"

namespace pc::sdl {

// The name of the file written, or nullopt when none could be.
std::optional<std::string> save_screenshot(const RgbFrame& frame, const std::filesystem::path& dir,
                                           const std::string& program);

}  // namespace pc::sdl
