// Host input into the PC: SDL key events become DOS key codes in the BIOS buffer (the PC repeats
// held keys itself, so the host's repeats are ignored), text input becomes code page 866
// characters, the pointer and buttons feed the mouse driver, game controllers (plugged in at any
// time) drive the race through the same keys and buttons, and closing the window is the PC's close
// request (Pc::host_close_request: latched, Alt+F4 in the buffer, a second one soon after ends
// the program).
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "pc/pc.h"
#include "pc/sdl/layout.h"
#include "pc/sdl/pad_map.h"

namespace pc::sdl {

// The programs poll the button levels about 18 times a second, so a tap (down and up within a
// few milliseconds, as a touchpad or xdotool sends it) would fall between two polls and be lost.
// Its release is held back until the program has read the levels once, or this long at most, so
// a click made while nothing reads the mouse does not act on a later screen.
inline constexpr Uint64 kTapHoldMs = 150;

class SdlInput {
 public:
  enum class Effect { kNone, kToggleFullscreen, kRedraw, kScreenshot, kFocusGained, kFocusLost };

  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Feeds one event into `pc`. `picture` is where the picture lies in window coordinates.
  // A second close request soon after the first ends the program (pc.halt(0) unwinds from here).
  Effect handle(const SDL_Event& event, Pc& pc, const Rect& picture);

  // Relative pointer motion while the driver's range is larger than the screen (the pointer
  // alone could not reach all of it), absolute positions otherwise. Back from relative motion,
  // the driver takes the host pointer's place again when it is over the window.
  void sync_pointer_mode(Pc& pc, const Rect& picture);
  bool relative() const { return relative_; }

  // Lets go of every key and button the host still holds (focus lost: their releases would go
  // elsewhere, and a key left held would repeat for ever).
  void release_all(Pc& pc);

  // Mouse buttons the host's own mouse holds now.
  uint8_t buttons() const { return buttons_; }
  // Sends the releases held back for quick clicks once the program has seen their press, or
  // once kTapHoldMs have passed (called on every pump).
  void settle_buttons(Pc& pc) { send_buttons(pc); }
  int controllers() const { return static_cast<int>(pads_.size()); }
  // Closes the open controllers (before SDL goes).
  void close_controllers();

 private:
  void key_down(const SDL_KeyboardEvent& key, Pc& pc, Effect& effect);
  void window_system_event(const SDL_SysWMmsg* msg, Pc& pc);
  void key_up(const SDL_KeyboardEvent& key, Pc& pc);
  void text(const char* utf8, Pc& pc);
  void press(Pc& pc, SDL_Scancode scancode, uint8_t ch, uint8_t scan);
  void pointer_to(Pc& pc, const Rect& picture, int x, int y);
  void pointer_by(Pc& pc, const Rect& picture, int dx, int dy);
  void pad_added(int device_index);
  void pad_removed(SDL_JoystickID id, Pc& pc);
  void pad_axis(const SDL_ControllerAxisEvent& e, Pc& pc);
  void pad_button(const SDL_ControllerButtonEvent& e, Pc& pc);
  // Applies the pads' levels to the PC where they changed.
  void pad_update(Pc& pc);
  void send_buttons(Pc& pc);

  struct Pad {
    SDL_GameController* controller = nullptr;
    PadState state;
  };
  std::map<SDL_JoystickID, Pad> pads_;
  PadLevels pad_levels_;
  std::optional<PadPointer> last_pad_pointer_;  // where the pad put the pointer in a large field
  std::set<SDL_Scancode> held_;
  // A letter or digit key that went down without its text right behind it (an input method may
  // send the text later): the text that follows gets this key's place as its scan code.
  struct AwaitingText {
    SDL_Scancode scancode;
    bool held;
  };
  std::optional<AwaitingText> awaiting_text_;
  // Keys the host's key map has no place for (X11: a key code bound for a moment, as xdotool does
  // for a character the layout lacks) reach SDL as text alone, without key events; the window
  // system's own press and release events still come. A press whose key event did not follow:
  // its key code, so that the text behind it is held until that code's release.
  std::optional<unsigned> unplaced_press_;
  std::map<unsigned, uint16_t> unplaced_held_;  // key code -> the PC's key id
  uint8_t buttons_ = 0;
  uint8_t sent_buttons_ = 0;
  // Per button, when its press was sent and how many level reads the driver had served then.
  struct SentPress {
    bool held_back = false;  // its release may still be held back
    Uint64 at_ms = 0;
    uint32_t reads = 0;
  };
  std::array<SentPress, 3> sent_presses_{};
  bool wanted_relative_ = false;
  bool relative_ = false;
  double carry_x_ = 0, carry_y_ = 0;  // fractions of a driver unit left over from relative motion
};

}  // namespace pc::sdl
