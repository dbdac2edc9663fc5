// The one window of the real PC: created resizable, shows a picture scaled by the layout rule
// (whole multiples sharp; rows that would come out of unequal height evened by one smooth final
// pass), black borders, its title, full screen and back with or without a window manager, and
// the pointer kept inside it on request.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "pc/pc.h"
#include "pc/sdl/layout.h"
#include "pc/sdl/scale.h"

namespace pc::sdl {

class SdlWindow {
 public:
  // `scale` is the window's size in units of 640x480 (0: the largest that fits the desktop);
  // `scaling` how the picture fills it. Failing to open a window is fatal for a program that
  // asked for one: the message says why.
  SdlWindow(const std::string& title_utf8, int scale, bool fullscreen, Scaling scaling = Scaling::kWhole);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool ok() const { return renderer_ != nullptr || surface_mode_; }
  Uint32 id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

  // Shows `frame` (kept, so redraw() can show it again without the program).
  void present(const RgbFrame& frame);
  // Shows the last frame again, laid out for the window as it is now.
  void redraw();
  void toggle_fullscreen();
  bool fullscreen() const;
  void set_title(const std::string& utf8);
  void set_grab(bool grab);

  // Where the picture of a frame `frame_width` wide lies, in window coordinates (those of mouse
  // events), for the window as it is now.
  Rect picture_in_window(int frame_width, double display_aspect) const;
  // The host pointer is over the window now.
  bool pointer_in_window() const;
  bool focused() const;
  // Puts the host pointer at (x, y) in window coordinates.
  void warp_pointer(int x, int y);

 private:
  void draw();
  SDL_Texture* stage_texture(int w, int h);
  bool draw_scaled_by_rows(const Rect& r);
  void draw_to_surface();
  void output_size(int& w, int& h) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the frame at its own size, streamed
  int texture_w_ = 0, texture_h_ = 0;
  double aspect_ = 4.0 / 3.0;
  SDL_Texture* stage_ = nullptr;  // the frame at whole multiples, for the smooth final pass
  int stage_w_ = 0, stage_h_ = 0;
  bool stage_failed_ = false;
  bool smooth_ = false;
  bool software_ = false;  // SDL's software renderer: the processor draws every pixel
  // Where the processor draws: the last frame, scaled by rows into a texture of the picture's size.
  RgbFrame last_;
  RowScaler rows_;
  SDL_Texture* picture_ = nullptr;
  bool surface_mode_ = false;  // no renderer: the picture is written into the window's surface
  int picture_w_ = 0,
      picture_h_ = 0;  // the renderer draws on a graphics card: the smooth final pass is cheap
  // Full screen done by the window itself where no window manager would grant the request: the
  // place and size to go back to.
  struct Saved {
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::optional<Saved> own_fullscreen_;
  bool grabbed_ = false;
  bool pending_fullscreen_ = false;
  std::string title_;
  bool legacy_title_set_ = false;
  Scaling scaling_ = Scaling::kWhole;
};

}  // namespace pc::sdl
