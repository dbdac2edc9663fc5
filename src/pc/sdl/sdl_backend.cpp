// The real PC's backend: the clock from the host's counter, the window, host input and the
// speaker put together behind pc::Backend (see sdl_backend.h).
#include "pc/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>

#include "pc/sdl/bios_clock.h"
#include "pc/sdl/cursor.h"
#include "pc/sdl/sdl_audio.h"
#include "pc/sdl/sdl_input.h"
#include "pc/sdl/sdl_window.h"

namespace pc::sdl {

namespace {

// About 70 pictures a second at most, the refresh rate of the old 70 Hz VGA modes; more would
// only cost time the program's loop needs.
constexpr Uint64 kPresentIntervalMs = 14;
// The text cursor is shown and hidden in turn this long each.
constexpr Uint64 kBlinkMs = 250;

bool is_text_mode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

// Everything drawn over the picture; a change of any of it calls for a new presentation.
struct CursorState {
  bool visible = false;
  int x = 0, y = 0;
  bool text_cursor_on = false;
  int text_column = 0, text_row = 0;
  bool operator==(const CursorState&) const = default;
};

uint32_t dac_rgb(const Pc& pc, int index) {
  const auto e = pc.dac_entry(index);
  const auto scale = [](uint8_t v) { return static_cast<uint32_t>((v & 63) * 255 / 63); };
  return scale(e[0]) << 16 | scale(e[1]) << 8 | scale(e[2]);
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const SdlOptions& options) {
    // Ctrl+C in the terminal ends the program as usual; a close request comes only from the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Full screen stays up when focus moves to another window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "cannot start the window system: %s\n", SDL_GetError());
      return;
    }
    video_ = true;
    start_ = SDL_GetPerformanceCounter();
    frequency_ = SDL_GetPerformanceFrequency();
    window_ = std::make_unique<SdlWindow>(options.title, options.scale, options.fullscreen);
    if (!window_->ok()) return;
    SDL_StartTextInput();
    speaker_ = std::make_unique<SdlSpeaker>();
  }

  ~SdlBackend() override { close(); }

  bool ok() const { return window_ && window_->ok(); }

  uint32_t ticks() override {
    if (frequency_ == 0) return 0;
    return bios_ticks(SDL_GetPerformanceCounter() - start_, frequency_);
  }

  void idle(Pc& pc) override {
    if (!ok()) return;
    pump(pc);
    present_if_due(pc);
    SDL_Delay(1);
  }

  void speaker(unsigned hz) override {
    if (speaker_) speaker_->tone(hz);
  }

  void shutdown(Pc& pc) override {
    if (ok()) input_.release_all(pc);
    close();
  }

 private:
  void pump(Pc& pc) {
    input_.sync_pointer_mode(pc);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      // The mode as it is now, not the last picture shown: events can come before its first one.
      const Rect picture = window_->picture_in_window(pc.bios_get_mode() == kMode13h ? 320 : 640, 4.0 / 3.0);
      switch (input_.handle(event, pc, picture)) {
        case SdlInput::Effect::kToggleFullscreen:
          window_->toggle_fullscreen();
          redraw_ = true;
          break;
        case SdlInput::Effect::kRedraw:
          redraw_ = true;
          break;
        case SdlInput::Effect::kNone:
          break;
      }
    }
  }

  void present_if_due(Pc& pc) {
    const Uint64 now = SDL_GetTicks64();
    if (presented_ && now - last_present_ms_ < kPresentIntervalMs) return;
    const bool changed = pc.take_screen_changed();
    if (changed || !presented_) frame_ = pc.render();
    const bool text = is_text_mode(pc.bios_get_mode());
    const Pc::TextCursor text_cursor = pc.text_cursor();
    CursorState cursor{pc.mouse_cursor_visible(), pc.mouse_x(), pc.mouse_y()};
    if (text && text_cursor.visible && (now / kBlinkMs) % 2 == 0) {
      cursor.text_cursor_on = true;
      cursor.text_column = text_cursor.column;
      cursor.text_row = text_cursor.row;
    }
    if (!changed && presented_ && !redraw_ && cursor == last_cursor_) return;

    RgbFrame shown = frame_;
    if (cursor.text_cursor_on) {
      const auto cells = pc.text_cells();
      const size_t at = static_cast<size_t>(cursor.text_row) * 80 + static_cast<size_t>(cursor.text_column);
      const int attribute = at < cells.size() && cursor.text_column < 80 ? cells[at] >> 8 : 7;
      draw_text_cursor(shown, cursor.text_column, cursor.text_row, 80, pc.text_rows(),
                       dac_rgb(pc, attribute & 15));
    }
    if (cursor.visible) {
      composite_cursor(shown, CursorPlace{text, 80, pc.text_rows(), cursor.x, cursor.y,
                                          pc.mouse_screen_width(), pc.mouse_screen_height()});
    }
    window_->present(shown);
    // The program's own cursor replaces the host's over the window.
    const int host_cursor = cursor.visible ? SDL_DISABLE : SDL_ENABLE;
    if (host_cursor != host_cursor_) SDL_ShowCursor(host_cursor_ = host_cursor);
    last_cursor_ = cursor;
    last_present_ms_ = now;
    presented_ = true;
    redraw_ = false;
  }

  void close() {
    speaker_.reset();
    window_.reset();
    // The backend is SDL's only user: everything goes, SDL's helper connections too.
    if (video_) SDL_Quit();
    video_ = false;
  }

  bool video_ = false;
  Uint64 start_ = 0, frequency_ = 0;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlSpeaker> speaker_;
  SdlInput input_;
  RgbFrame frame_;
  bool presented_ = false;
  bool redraw_ = true;
  Uint64 last_present_ms_ = 0;
  CursorState last_cursor_;
  int host_cursor_ = SDL_ENABLE;
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(SdlOptions options) {
  auto backend = std::make_unique<SdlBackend>(options);
  if (!backend->ok()) return nullptr;  // the reason is already on stderr
  return backend;
}

}  // namespace pc::sdl
