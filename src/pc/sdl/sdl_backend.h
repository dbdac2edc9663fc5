// The real PC: an SDL2 window showing the current video mode with its 4:3 aspect, the host
// keyboard, mouse and game controllers feeding the BIOS buffer and the mouse driver, and a
// square-wave speaker.
#pragma once

#include <memory>
#include <string>

#include "pc/pc.h"

namespace pc::sdl {

struct SdlOptions {
  std::string title = "Kestrun";    // UTF-8; the open file's name goes in front of it
  std::string program = "kestrun";  // names the F12 pictures: kestrun-0001.png, ...
  int scale = 0;                    // initial integer scale of the window; 0 picks one that fits
  bool fit = false;                 // the picture as large as its aspect fits, not whole multiples
  bool fullscreen = false;
};

// Null (after a message on stderr) when no window can be opened.
std::unique_ptr<Backend> make_sdl_backend(SdlOptions options);

}  // namespace pc::sdl
