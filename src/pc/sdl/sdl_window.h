// The one window of the real PC: created resizable, shows a picture scaled by the layout rule
// with nearest-neighbour sampling and black borders, and switches to full screen and back.
#pragma once

#include <SDL.h>

#include <string>

#include "pc/pc.h"
#include "pc/sdl/layout.h"

namespace pc::sdl {

class SdlWindow {
 public:
  // `scale` is the window's size in units of 640x480 (0: the largest that fits the desktop).
  // Failing to open a window is fatal for a program that asked for one: the message says why.
  SdlWindow(const std::string& title_utf8, int scale, bool fullscreen);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  Uint32 id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

  void present(const RgbFrame& frame);
  void toggle_fullscreen();

  // Where the picture of a frame `frame_width` wide lies, in window coordinates (those of mouse
  // events), for the window as it is now.
  Rect picture_in_window(int frame_width, double display_aspect) const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
};

}  // namespace pc::sdl
