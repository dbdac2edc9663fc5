// Host keys to DOS key codes: which key presses the backend turns into a code itself (keys that
// make no text, and keys whose meaning Ctrl or Alt changes) and the XT scan code that the BIOS
// keeps beside each character. Printable characters come from the host's text input instead, so
// that any keyboard layout (Cyrillic too) types what its keys show.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>

namespace pc::sdl {

// A BIOS key: a character, or ch 0 and the scan code of an extended key.
struct DosKey {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const DosKey&) const = default;
};

// The code of a key press the backend delivers itself, or nullopt when the key's character (if
// any) arrives as text input. `has_text` tells whether the host made text of this press: with it,
// Right Alt is taken as AltGr (a layout's third level) rather than as Alt.
std::optional<DosKey> key_press_code(const SDL_Keysym& key, bool has_text);

// Alt+Enter switches between window and full screen; the program never sees it.
bool is_fullscreen_toggle(const SDL_Keysym& key);

// The XT scan code of a physical key, 0 for keys without one.
uint8_t xt_scan(SDL_Scancode scancode);

}  // namespace pc::sdl
