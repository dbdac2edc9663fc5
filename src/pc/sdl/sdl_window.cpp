// The real PC's window (sdl_window.h).
#include "pc/sdl/sdl_window.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "pc/sdl/window_manager.h"

namespace pc::sdl {

namespace {
constexpr int kUnitW = 640, kUnitH = 480;

int fitting_scale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  // Leave room for the desktop's panels and the window's frame.
  return std::max(1, std::min(usable.w * 9 / 10 / kUnitW, usable.h * 9 / 10 / kUnitH));
}

// OpenGL drawn by the processor (Mesa's llvmpipe and softpipe, as on a machine without a
// graphics card or under a virtual X server) calls itself accelerated, but a second full-size
// pass there costs several times the whole presentation.
bool processor_gl(const SDL_RendererInfo& info) {
  if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (!name) return false;
  const std::string_view renderer(name);
  return renderer.find("llvmpipe") != std::string_view::npos ||
         renderer.find("softpipe") != std::string_view::npos ||
         renderer.find("SwiftShader") != std::string_view::npos;
}

}  // namespace

SdlWindow::SdlWindow(const std::string& title_utf8, int scale, bool fullscreen, Scaling scaling)
    : scaling_(scaling) {
  const int k = scale > 0 ? scale : fitting_scale();
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(title_utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kUnitW * k,
                             kUnitH * k, flags);
  if (!window_) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return;
  }
  SDL_SetWindowMinimumSize(window_, 160, 120);
  title_ = title_utf8;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::fprintf(stderr, "cannot draw into the window: %s\n", SDL_GetError());
    return;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  // The smooth pass costs a second full-size pass: cheap on a graphics card, several times the
  // whole presentation when the processor draws (SDL's software renderer), so not done there.
  SDL_RendererInfo info{};
  const bool have_info = SDL_GetRendererInfo(renderer_, &info) == 0;
  software_ =
      !have_info || (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::string_view(info.name) == "software";
  smooth_ = !software_ && !processor_gl(info);
  // Where the processor draws anyway and the window's pixels are the frame's own format, the
  // picture goes straight into the window's surface: one pass over the pixels instead of three.
  if (software_ && SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_RGB888) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
      surface_mode_ = true;
      SDL_FillRect(surface, nullptr, 0);
      SDL_UpdateWindowSurface(window_);
    }
    if (!surface_mode_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_ && !surface_mode_) {
      std::fprintf(stderr, "cannot draw into the window: %s\n", SDL_GetError());
      return;
    }
  }
  // Full screen from the start goes the same way as Alt+Enter, so it works without a window
  // manager too; once the window shows (the first picture), as a window that is not yet on the
  // screen may be placed again by the system.
  pending_fullscreen_ = fullscreen;
}

SdlWindow::~SdlWindow() {
  if (picture_) SDL_DestroyTexture(picture_);
  if (stage_) SDL_DestroyTexture(stage_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void SdlWindow::set_title(const std::string& utf8) {
  if (!window_) return;
  title_ = utf8;
  SDL_SetWindowTitle(window_, utf8.c_str());
  set_legacy_title(window_, utf8.c_str());
}

void SdlWindow::set_grab(bool grab) {
  if (!window_ || grab == grabbed_) return;
  grabbed_ = grab;
  SDL_SetWindowGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
}

Rect SdlWindow::picture_in_window(int frame_width, double display_aspect) const {
  if (!window_ || !ok()) return {};
  int w = 0, h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  output_size(out_w, out_h);
  if (w <= 0 || h <= 0 || out_w <= 0 || out_h <= 0) return {};
  // The picture is placed in output pixels (see draw); on a high-density display these are
  // finer than window coordinates, so its place is scaled back.
  const Rect r = picture_rect(out_w, out_h, frame_width, display_aspect, scaling_);
  const auto back = [](int v, int from, int to) {
    return static_cast<int>(static_cast<long long>(v) * to / from);
  };
  return {back(r.x, out_w, w), back(r.y, out_h, h), back(r.w, out_w, w), back(r.h, out_h, h)};
}

bool SdlWindow::pointer_in_window() const {
  return window_ && SDL_GetMouseFocus() == window_;
}

bool SdlWindow::focused() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlWindow::warp_pointer(int x, int y) {
  if (window_) SDL_WarpMouseInWindow(window_, x, y);
}

void SdlWindow::output_size(int& w, int& h) const {
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else {
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  }
}

void SdlWindow::present(const RgbFrame& frame) {
  if (!ok() || frame.width <= 0 || frame.height <= 0) return;
  if (pending_fullscreen_) {
    pending_fullscreen_ = false;
    toggle_fullscreen();
  }
  if (frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height) return;
  if (surface_mode_) {
    last_ = frame;
    aspect_ = frame.display_aspect;
    draw_to_surface();
    return;
  }
  if (!texture_ || texture_w_ != frame.width || texture_h_ != frame.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // RGB888 is 0x00RRGGBB in a 32-bit word, the frame's own layout.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                 frame.height);
    texture_w_ = texture_ ? frame.width : 0;
    texture_h_ = texture_ ? frame.height : 0;
    if (!texture_) return;
    // The old screen's pixels stay sharp: no filtering while they are multiplied.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }
  SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * static_cast<int>(sizeof(uint32_t)));
  aspect_ = frame.display_aspect;
  if (software_) last_ = frame;  // the processor scales it itself: kept for redraw()
  draw();
}

void SdlWindow::redraw() {
  if (surface_mode_) {
    draw_to_surface();
  } else if (renderer_) {
    draw();
  }
}

void SdlWindow::draw_to_surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made again after a resize
  if (!surface || surface->format->BytesPerPixel != 4 || last_.width <= 0) return;
  const Rect r = picture_rect(surface->w, surface->h, last_.width, aspect_, scaling_);
  // Black borders: the four bands around the picture only.
  const SDL_Rect bands[4] = {{0, 0, surface->w, r.y},
                             {0, r.y + r.h, surface->w, surface->h - r.y - r.h},
                             {0, r.y, r.x, r.h},
                             {r.x + r.w, r.y, surface->w - r.x - r.w, r.h}};
  for (const SDL_Rect& band : bands)
    if (band.w > 0 && band.h > 0) SDL_FillRect(surface, &band, 0);
  if (r.w > 0 && r.h > 0) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int pitch = surface->pitch / 4;
    uint32_t* origin =
        static_cast<uint32_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(r.y) * pitch + r.x;
    rows_.scale(last_.pixels.data(), last_.width, last_.height, origin, r.w, r.h, pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  SDL_UpdateWindowSurface(window_);
}

SDL_Texture* SdlWindow::stage_texture(int w, int h) {
  if (stage_ && stage_w_ == w && stage_h_ == h) return stage_;
  if (stage_) SDL_DestroyTexture(stage_);
  stage_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
  stage_w_ = stage_ ? w : 0;
  stage_h_ = stage_ ? h : 0;
  if (!stage_) {
    stage_failed_ = true;  // no render targets here: plain nearest scaling from now on
    return nullptr;
  }
  SDL_SetTextureScaleMode(stage_, SDL_ScaleModeLinear);
  return stage_;
}

// The frame goes to whole multiples of its own pixels first (sharp, every row and column the
// same size), then, when the picture is not itself such a multiple (320x200 shown 4:3, for one),
// one smooth pass makes up the last fraction: the rows stay of even height instead of every fifth
// one coming out taller, at the cost of a one-pixel soft seam between rows. Below twice the
// frame's size that pass would smear one-pixel lines into grey, so there the pixels are only
// repeated (rows of one and two pixels), which keeps every line solid.
void SdlWindow::draw() {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) {
    const Rect r = picture_rect(out_w, out_h, texture_w_, aspect_, scaling_);
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    const bool whole = r.w % texture_w_ == 0 && r.h % texture_h_ == 0;
    const int kx = r.w / texture_w_, ky = r.h / texture_h_;
    // Where the processor draws, SDL's stretch is slow: the frame is scaled into a texture of the
    // picture's size by rows, and that is copied one to one.
    if (software_ && (r.w != texture_w_ || r.h != texture_h_) && draw_scaled_by_rows(r)) {
      SDL_RenderPresent(renderer_);
      return;
    }
    SDL_Texture* stage = nullptr;
    if (!whole && kx >= 2 && ky >= 2 && smooth_ && !stage_failed_ && SDL_RenderTargetSupported(renderer_))
      stage = stage_texture(kx * texture_w_, ky * texture_h_);
    if (stage && SDL_SetRenderTarget(renderer_, stage) == 0) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, stage, nullptr, &dst);
    } else {
      SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
  }
  SDL_RenderPresent(renderer_);
  // SDL writes the title again as the window first shows: the legacy one goes after it.
  if (!legacy_title_set_) set_legacy_title(window_, title_.c_str());
  legacy_title_set_ = true;
}

bool SdlWindow::draw_scaled_by_rows(const Rect& r) {
  if (last_.width != texture_w_ || last_.height != texture_h_ || r.w <= 0 || r.h <= 0) return false;
  if (!picture_ || picture_w_ != r.w || picture_h_ != r.h) {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
    picture_w_ = picture_ ? r.w : 0;
    picture_h_ = picture_ ? r.h : 0;
    if (!picture_) return false;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return false;
  rows_.scale(last_.pixels.data(), last_.width, last_.height, static_cast<uint32_t*>(pixels), r.w, r.h,
              pitch / static_cast<int>(sizeof(uint32_t)));
  SDL_UnlockTexture(picture_);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  return SDL_RenderCopy(renderer_, picture_, nullptr, &dst) == 0;
}

bool SdlWindow::fullscreen() const {
  return own_fullscreen_.has_value() ||
         (window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

// With a window manager, SDL asks it for full screen. Without one nobody would grant that and
// SDL would draw for a screen-sized window that stays small (a magnified corner of the picture),
// so the window covers the display itself, without a frame, and goes back to its place after.
void SdlWindow::toggle_fullscreen() {
  if (!window_) return;
  if (own_fullscreen_) {
    const Saved s = *own_fullscreen_;
    own_fullscreen_.reset();
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, s.w, s.h);
    SDL_SetWindowPosition(window_, s.x, s.y);
    return;
  }
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
    return;
  }
  if (window_manager_present(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
  Saved s;
  SDL_GetWindowPosition(window_, &s.x, &s.y);
  SDL_GetWindowSize(window_, &s.w, &s.h);
  own_fullscreen_ = s;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  SDL_SetWindowSize(window_, bounds.w, bounds.h);
  SDL_RaiseWindow(window_);
}

}  // namespace pc::sdl
