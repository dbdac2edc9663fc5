// F12's picture of the screen (screenshot.h).
#include "pc/sdl/screenshot.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "pc/dos.h"
#include "pc/picture_file.h"

namespace pc::sdl {

namespace {
constexpr int kShotW = 640, kShotH = 480;
constexpr int kMaxNumber = 9999;
}  // namespace

std::optional<std::string> save_screenshot(const RgbFrame& frame, const std::filesystem::path& dir,
                                           const std::string& program) {
  const RgbFrame shot = stretched(frame, kShotW, kShotH);
  // In the writers' naming, so that one killed half-way leaves nothing after the next start.
  std::string pattern = temporary_pattern(dir, program + "-shot.png");
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  const std::filesystem::path temporary = pattern;
  if (!save_png(shot, temporary)) {
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    return std::nullopt;
  }
  // A hard link appears under its name only if that name is free: a picture saved meanwhile by
  // another run is never replaced.
  std::optional<std::string> saved;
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
  std::filesystem::remove(temporary, ec);
  return saved;
}

}  // namespace pc::sdl
