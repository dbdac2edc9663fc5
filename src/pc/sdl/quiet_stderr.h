// Standard error sent nowhere for as long as this lives: the libraries under SDL (ALSA, the
// Wayland client, ...) print their own errors while SDL looks for a device that is not there,
// and SDL says what matters in one line afterwards (SDL_GetError).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace pc::sdl {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace pc::sdl
