// The real PC's window (sdl_window.h).
#include "pc/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>

namespace pc::sdl {

namespace {
constexpr int kUnitW = 640, kUnitH = 480;

int fitting_scale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  // Leave room for the desktop's panels and the window's frame.
  return std::max(1, std::min(usable.w * 9 / 10 / kUnitW, usable.h * 9 / 10 / kUnitH));
}
}  // namespace

SdlWindow::SdlWindow(const std::string& title_utf8, int scale, bool fullscreen) {
  const int k = scale > 0 ? scale : fitting_scale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title_utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kUnitW * k,
                             kUnitH * k, flags);
  if (!window_) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return;
  }
  SDL_SetWindowMinimumSize(window_, 160, 120);
  // Square pixels of the old screen stay sharp: no filtering when the picture is stretched.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::fprintf(stderr, "cannot draw into the window: %s\n", SDL_GetError());
    return;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

SdlWindow::~SdlWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

Rect SdlWindow::picture_in_window(int frame_width, double display_aspect) const {
  if (!window_ || !renderer_) return {};
  int w = 0, h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  if (w <= 0 || h <= 0 || out_w <= 0 || out_h <= 0) return {};
  // The picture is placed in output pixels (see present); on a high-density display these are
  // finer than window coordinates, so its place is scaled back.
  const Rect r = picture_rect(out_w, out_h, frame_width, display_aspect);
  const auto back = [](int v, int from, int to) {
    return static_cast<int>(static_cast<long long>(v) * to / from);
  };
  return {back(r.x, out_w, w), back(r.y, out_h, h), back(r.w, out_w, w), back(r.h, out_h, h)};
}

void SdlWindow::present(const RgbFrame& frame) {
  if (!renderer_ || frame.width <= 0 || frame.height <= 0) return;
  if (frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height) return;
  if (!texture_ || texture_w_ != frame.width || texture_h_ != frame.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // RGB888 is 0x00RRGGBB in a 32-bit word, the frame's own layout.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                 frame.height);
    if (!texture_) return;
    texture_w_ = frame.width;
    texture_h_ = frame.height;
  }
  SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * static_cast<int>(sizeof(uint32_t)));
  // Layout in output pixels: on a high-density display they are finer than window coordinates.
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const Rect r = picture_rect(out_w, out_h, frame.width, frame.display_aspect);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::toggle_fullscreen() {
  if (!window_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace pc::sdl
