// The real PC's backend: the clock from the host's counter, the window, host input and the
// speaker put together behind pc::Backend (see sdl_backend.h).
#include "pc/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "pc/notice.h"
#include "pc/sdl/bios_clock.h"
#include "pc/sdl/cursor.h"
#include "pc/sdl/quiet_stderr.h"
#include "pc/sdl/screenshot.h"
#include "pc/sdl/sdl_audio.h"
#include "pc/sdl/sdl_input.h"
#include "pc/sdl/sdl_window.h"
#include "text/cp866.h"
#include "text/i18n.h"

namespace pc::sdl {

namespace {

// About 70 pictures a second at most, the refresh rate of the old 70 Hz VGA modes; more would
// only cost time the program's loop needs.
constexpr Uint64 kPresentIntervalMs = 14;
// The text cursor is shown and hidden in turn this long each.
constexpr Uint64 kBlinkMs = 250;
// How long the title says where F12's picture went.
constexpr Uint64 kTitleNoteMs = 3000;

// The notice for F12's picture, {file} standing for its name.
std::string saved_notice(const std::optional<std::string>& file) {
  if (!file) return text::tr("Снимок экрана не сохранён: в этот каталог нельзя записать");
  std::string line = text::tr("{file} сохранён");
  const auto at = line.find("{file}");
  if (at != std::string::npos) line.replace(at, 6, text::from_utf8(*file));
  return line;
}

bool is_text_mode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

// Everything drawn over the picture; a change of any of it calls for a new presentation.
struct CursorState {
  bool visible = false;
  int x = 0, y = 0;
  bool text_cursor_on = false;
  int text_column = 0, text_row = 0;
  std::string notice;
  bool operator==(const CursorState&) const = default;
};

uint32_t dac_rgb(const Pc& pc, int index) {
  const auto e = pc.dac_entry(index);
  const auto scale = [](uint8_t v) { return static_cast<uint32_t>((v & 63) * 255 / 63); };
  return scale(e[0]) << 16 | scale(e[1]) << 8 | scale(e[2]);
}

// SDL gives X11 the title in the locale's encoding, so the locale must be able to say UTF-8
// (a bare "C" would turn Cyrillic and dashes into mojibake). Only the character type is taken:
// numbers keep printing with a point.
void take_utf8_locale() {
  const char* now = std::setlocale(LC_CTYPE, "");
  const auto utf8 = [](const char* name) {
    return name && (std::strstr(name, "UTF-8") || std::strstr(name, "utf8") || std::strstr(name, "UTF8"));
  };
  if (utf8(now)) return;
  if (!utf8(std::setlocale(LC_CTYPE, "C.UTF-8"))) std::setlocale(LC_CTYPE, now ? now : "C");
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const SdlOptions& options) : title_(options.title), program_(options.program) {
    take_utf8_locale();
    // Ctrl+C in the terminal ends the program as usual; a close request comes only from the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Full screen stays up when focus moves to another window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    int init = 0;
    {
      const QuietStderr quiet;
      init = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (init != 0) {
      std::fprintf(stderr, "cannot open a window (%s)\n", SDL_GetError());
      return;
    }
    video_ = true;
    // With no display SDL falls back to drivers that draw nowhere; only a user who names one of
    // them (SDL_VIDEODRIVER) gets an invisible window.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
      std::fprintf(stderr, "cannot open a window (no display: DISPLAY and WAYLAND_DISPLAY are not set)\n");
      return;
    }
    start_ = SDL_GetPerformanceCounter();
    frequency_ = SDL_GetPerformanceFrequency();
    window_ = std::make_unique<SdlWindow>(title_, options.scale, options.fullscreen,
                                          options.fit ? Scaling::kFit : Scaling::kWhole);
    if (!window_->ok()) return;
    shown_title_ = title_;
    focused_ = (SDL_GetWindowFlags(SDL_GetWindowFromID(window_->id())) & SDL_WINDOW_INPUT_FOCUS) != 0;
    SDL_StartTextInput();
    // The window system's own key events tell when a key that reaches SDL as text alone is let
    // go (see SdlInput).
    if (driver && std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Controllers: without one this costs nothing; one plugged in later is found then.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) controllers_ = true;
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
    update_title(pc);
    update_grab(pc);
    present_if_due(pc);
    wait(pc);
  }

  void speaker(unsigned hz) override {
    if (speaker_) speaker_->tone(hz);
  }

  void shutdown(Pc& pc) override {
    if (ok()) input_.release_all(pc);
    close();
  }

 private:
  // Where the picture of the mode as it is now lies (not the last picture shown: events can come
  // before its first one).
  Rect picture_now(const Pc& pc) const {
    return window_->picture_in_window(pc.bios_get_mode() == kMode13h ? 320 : 640, 4.0 / 3.0);
  }

  void pump(Pc& pc) {
    input_.sync_pointer_mode(pc, picture_now(pc));
    input_.settle_buttons(pc);
    follow_program_moves(pc);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      const Rect picture = picture_now(pc);
      switch (input_.handle(event, pc, picture)) {
        case SdlInput::Effect::kToggleFullscreen:
          window_->toggle_fullscreen();
          window_->redraw();
          break;
        case SdlInput::Effect::kRedraw:
          // At once, from the last picture (cursor and all): the program may be busy for a while.
          window_->redraw();
          break;
        case SdlInput::Effect::kScreenshot:
          screenshot(pc);
          break;
        case SdlInput::Effect::kFocusGained:
          focused_ = true;
          break;
        case SdlInput::Effect::kFocusLost:
          focused_ = false;
          break;
        case SdlInput::Effect::kNone:
          break;
      }
    }
  }

  // The program put its cursor somewhere (INT 33h function 4): the host pointer goes there too
  // while it is over the focused window, so that the two never part.
  void follow_program_moves(Pc& pc) {
    const uint32_t sets = pc.mouse_position_sets();
    if (sets == position_sets_) return;
    position_sets_ = sets;
    if (input_.relative() || !window_->focused() || !window_->pointer_in_window()) return;
    const Point p = point_of_unit(picture_now(pc), pc.mouse_x(), pc.mouse_y(), pc.mouse_screen_width(),
                                  pc.mouse_screen_height());
    window_->warp_pointer(p.x, p.y);
  }

  void screenshot(Pc& pc) {
    const auto name = save_screenshot(pc.render(), ".", program_);
    const std::string line = saved_notice(name);
    pc.notice(line);
    note_ = text::to_utf8(line);
    note_until_ = SDL_GetTicks64() + kTitleNoteMs;
  }

  // "program — FILE" while a file is open, and for a moment after F12 where its picture went.
  void update_title(Pc& pc) {
    std::string title = title_;
    if (!pc.open_file().empty()) title += " — " + text::to_utf8(pc.open_file());
    if (!note_.empty()) {
      if (SDL_GetTicks64() < note_until_) {
        title += " — " + note_;
      } else {
        note_.clear();
      }
    }
    if (title == shown_title_) return;
    shown_title_ = title;
    window_->set_title(title);
  }

  // The pointer stays in the window while the program asks for it (a race) or while a button is
  // held (drawing), and only while the window has the focus.
  void update_grab(Pc& pc) { window_->set_grab(focused_ && (pc.pointer_grab() || input_.buttons() != 0)); }

  // The picture as it is now, into the kept frame: mode 13h and the 16-colour modes through one
  // 256-entry table of the palette, straight from video memory; text through the PC's renderer.
  void render(Pc& pc) {
    const uint8_t mode = pc.bios_get_mode();
    if (mode != kMode13h && mode != kModeEga640x350 && mode != kModeVga640x480) {
      frame_ = pc.render();
      return;
    }
    std::array<uint32_t, 256> lut{};
    for (int i = 0; i < 256; ++i) lut[static_cast<size_t>(i)] = dac_rgb(pc, i);
    const bool planar = mode != kMode13h;
    const std::span<const uint8_t> bytes = planar ? pc.planar_page(pc.visual_page()) : pc.mode13_memory();
    frame_.width = planar ? 640 : 320;
    frame_.height = planar ? pc.planar_height() : 200;
    frame_.display_aspect = 4.0 / 3.0;
    const size_t n = static_cast<size_t>(frame_.width) * frame_.height;
    frame_.pixels.resize(n);
    if (bytes.size() < n) return;
    const uint8_t mask = planar ? 15 : 255;
    uint32_t* out = frame_.pixels.data();
    for (size_t i = 0; i < n; ++i) out[i] = lut[bytes[i] & mask];
  }

  // The driver's cursor shows while the host pointer is over the window (or held in it): when the
  // pointer has gone elsewhere, no arrow is left behind at the edge where it went out.
  CursorState cursor_now(Pc& pc, Uint64 now) const {
    const bool pointer_here = input_.relative() || window_->pointer_in_window();
    CursorState cursor;
    cursor.visible = pc.mouse_cursor_visible() && pointer_here;
    cursor.x = pc.mouse_x();
    cursor.y = pc.mouse_y();
    cursor.notice = pc.notice_now();
    const Pc::TextCursor text_cursor = pc.text_cursor();
    if (is_text_mode(pc.bios_get_mode()) && text_cursor.visible && (now / kBlinkMs) % 2 == 0) {
      cursor.text_cursor_on = true;
      cursor.text_column = text_cursor.column;
      cursor.text_row = text_cursor.row;
    }
    return cursor;
  }

  void present_if_due(Pc& pc) {
    const Uint64 now = SDL_GetTicks64();
    if (pc.take_screen_changed()) dirty_ = true;
    if (presented_ && now - last_present_ms_ < kPresentIntervalMs) return;
    const CursorState cursor = cursor_now(pc, now);
    if (!dirty_ && presented_ && cursor == last_cursor_) return;
    if (dirty_ || !presented_) render(pc);

    shown_ = frame_;
    const bool text = is_text_mode(pc.bios_get_mode());
    if (cursor.text_cursor_on) {
      const auto cells = pc.text_cells();
      const size_t at = static_cast<size_t>(cursor.text_row) * 80 + static_cast<size_t>(cursor.text_column);
      const int attribute = at < cells.size() && cursor.text_column < 80 ? cells[at] >> 8 : 7;
      draw_text_cursor(shown_, cursor.text_column, cursor.text_row, 80, pc.text_rows(),
                       dac_rgb(pc, attribute & 15));
    }
    draw_notice(shown_, cursor.notice);
    if (cursor.visible) {
      composite_cursor(shown_, CursorPlace{text, 80, pc.text_rows(), cursor.x, cursor.y,
                                           pc.mouse_screen_width(), pc.mouse_screen_height()});
    }
    window_->present(shown_);
    // The program's own cursor replaces the host's over the window, and only while it shows.
    const int host_cursor = pc.mouse_cursor_visible() ? SDL_DISABLE : SDL_ENABLE;
    if (host_cursor != host_cursor_) SDL_ShowCursor(host_cursor_ = host_cursor);
    last_cursor_ = cursor;
    last_present_ms_ = now;
    presented_ = true;
    dirty_ = false;
  }

  // Sleeps until an event comes or the next thing is due: the next tick (the programs' pace), a
  // pending picture, the text cursor's blink, the end of the title's note. A program waiting for
  // a key so wakes about 18 times a second, not a thousand.
  void wait(Pc& pc) {
    const Uint64 counter = SDL_GetPerformanceCounter() - start_;
    const uint32_t tick = bios_ticks(counter, frequency_);
    // The counter value of the next tick: (tick + 1) * 65536 / 1193182 seconds.
    const double next_s = static_cast<double>(static_cast<uint64_t>(tick) + 1) * 65536.0 / 1193182.0;
    const double now_s = static_cast<double>(counter) / static_cast<double>(frequency_);
    double ms = (next_s - now_s) * 1000.0;
    const Uint64 now = SDL_GetTicks64();
    if (dirty_ || cursor_now(pc, now) != last_cursor_)
      ms =
          std::min(ms, static_cast<double>(last_present_ms_ + kPresentIntervalMs) - static_cast<double>(now));
    if (is_text_mode(pc.bios_get_mode()) && pc.text_cursor().visible)
      ms = std::min(ms, static_cast<double>(kBlinkMs - now % kBlinkMs));
    if (!note_.empty()) ms = std::min(ms, static_cast<double>(note_until_) - static_cast<double>(now));
    const int timeout = std::clamp(static_cast<int>(ms + 0.999), 1, 60);
    SDL_WaitEventTimeout(nullptr, timeout);
  }

  void close() {
    speaker_.reset();
    input_.close_controllers();
    window_.reset();
    // The backend is SDL's only user: everything goes, SDL's helper connections too.
    if (video_) SDL_Quit();
    video_ = false;
  }

  std::string title_, program_, shown_title_;
  std::string note_;
  Uint64 note_until_ = 0;
  bool video_ = false;
  bool controllers_ = false;
  bool focused_ = false;
  Uint64 start_ = 0, frequency_ = 0;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlSpeaker> speaker_;
  SdlInput input_;
  RgbFrame frame_, shown_;
  bool presented_ = false;
  bool dirty_ = true;
  Uint64 last_present_ms_ = 0;
  CursorState last_cursor_;
  int host_cursor_ = SDL_ENABLE;
  uint32_t position_sets_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(SdlOptions options) {
  auto backend = std::make_unique<SdlBackend>(options);
  if (!backend->ok()) return nullptr;  // the reason is already on stderr
  return backend;
}

}  // namespace pc::sdl
