// F12's picture of the screen (screenshot.h).
#include "pc/sdl/screenshot.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "pc/headless/headless_backend.h"

namespace pc::sdl {

namespace {
constexpr int kShotW = 640, kShotH = 480;
constexpr int kMaxNumber = 9999;
}  // namespace

RgbFrame stretched(const RgbFrame& frame, int width, int height) {
  RgbFrame out;
  // An empty frame comes back when a size is not positive or the pixels are too few, so the loops
  // below never read past the source.
  if (frame.width <= 0 || frame.height <= 0 || width <= 0 || height <= 0 ||
      frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height)
    return out;
  out.width = width;
  out.height = height;
  out.display_aspect = frame.display_aspect;
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Rounding down keeps the index in range: from 200 rows to 480, the last row gives 479 * 200 /
    // 480 = 199.
    const int sy = static_cast<int>(static_cast<long long>(y) * frame.height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * frame.width / width);
      out.pixels[static_cast<size_t>(y) * width + x] =
          frame.pixels[static_cast<size_t>(sy) * frame.width + sx];
    }
  }
  return out;
}

std::optional<std::string> save_screenshot(const RgbFrame& frame, const std::filesystem::path& dir,
                                           const std::string& program) {
  const RgbFrame shot = stretched(frame, kShotW, kShotH);
  // The temporary file sits in `dir` itself because a hard link cannot cross file systems; the
  // process id keeps simultaneous runs apart.
  const std::filesystem::path temporary =
      dir / ("." + program + "-shot-" + std::to_string(getpid()) + ".tmp");
  if (!headless::save_png(shot, temporary)) {
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    return std::nullopt;
  }
  // A hard link appears under its name only if that name is free: a picture saved meanwhile by
  // another run is never replaced.
  std::optional<std::string> saved;
  // A taken number gives EEXIST and the next is tried; any other error ends the search. With all
  // 9999 taken, `saved` stays empty.
  for (int n = 1; n <= kMaxNumber && !saved; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "-%04d.png", n);
    const std::string file = program + name;
    if (link(temporary.c_str(), (dir / file).c_str()) == 0) {
      saved = file;
    } else if (errno != EEXIST) {
      break;
    }
  }
  std::error_code ec;
  // Only the temporary name goes; a linked picture keeps its data under the new name.
  std::filesystem::remove(temporary, ec);
  return saved;
}

}  // namespace pc::sdl
