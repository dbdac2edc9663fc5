// Host keys to DOS key codes (keymap.h).
#include "pc/sdl/keymap.h"

#include <array>

namespace pc::sdl {

namespace {

// XT scan codes of the letters A..Z (SDL scan codes 4..29 follow the alphabet).
constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Guards the index into kLetterScan: inside this range sc minus SDL_SCANCODE_A is 0..25, the
// table's exact bounds.
bool is_letter(SDL_Scancode sc) {
  return sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z;
}

// The letter a key stands for under Ctrl and Alt: the layout's Latin letter where it has one,
// else the letter at that place of a US keyboard (Cyrillic layouts keep Ctrl+C on the C key).
std::optional<int> letter_index(const SDL_Keysym& key) {
  // The keycode goes first so the layout decides. On a French keyboard the key at the US Q place
  // has the keycode SDLK_a and gives 0, hence scan code 30, while xt_scan gives 16 for the same
  // key by its position.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a;
  if (is_letter(key.scancode)) return key.scancode - SDL_SCANCODE_A;
  return std::nullopt;
}

// Keys that exist only as extended codes, whatever the modifiers.
std::optional<uint8_t> navigation_scan(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP:
      return 72;
    case SDLK_DOWN:
      return 80;
    case SDLK_LEFT:
      return 75;
    case SDLK_RIGHT:
      return 77;
    case SDLK_HOME:
      return 71;
    case SDLK_END:
      return 79;
    case SDLK_PAGEUP:
      return 73;
    case SDLK_PAGEDOWN:
      return 81;
    case SDLK_INSERT:
      return 82;
    case SDLK_DELETE:
      return 83;
    default:
      return std::nullopt;
  }
}

// The keypad's second meaning when Num Lock is off.
std::optional<uint8_t> keypad_navigation_scan(SDL_Scancode sc) {
  // Keypad 5 has no second meaning, so it falls to the default. The others share their numbers
  // with navigation_scan: keypad 7 gives 71, as Home does.
  switch (sc) {
    case SDL_SCANCODE_KP_1:
      return 79;
    case SDL_SCANCODE_KP_2:
      return 80;
    case SDL_SCANCODE_KP_3:
      return 81;
    case SDL_SCANCODE_KP_4:
      return 75;
    case SDL_SCANCODE_KP_6:
      return 77;
    case SDL_SCANCODE_KP_7:
      return 71;
    case SDL_SCANCODE_KP_8:
      return 72;
    case SDL_SCANCODE_KP_9:
      return 73;
    case SDL_SCANCODE_KP_0:
      return 82;
    case SDL_SCANCODE_KP_PERIOD:
      return 83;
    default:
      return std::nullopt;
  }
}

// F1..F10 are 59..68 plain, 84..93 with Shift, 94..103 with Ctrl, 104..113 with Alt (so Alt+F4 is
// 107); F11 and F12 are 133/134, 135/136, 137/138, 139/140.
std::optional<uint8_t> function_key_scan(SDL_Keycode sym, bool shift, bool ctrl, bool alt) {
  // With several modifiers held Alt wins over Ctrl, and Ctrl over Shift.
  const int group = alt ? 3 : ctrl ? 2 : shift ? 1 : 0;
  // A table because the steps are uneven: 25 from plain to Shift, then 10 each. Ctrl+F5 is 94 + 4
  // = 98.
  constexpr std::array<uint8_t, 4> kBase = {59, 84, 94, 104};
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return static_cast<uint8_t>(kBase[group] + (sym - SDLK_F1));
  // Two codes per group: Alt+F12 is 133 + 3 * 2 + 1 = 140.
  if (sym == SDLK_F11 || sym == SDLK_F12) return static_cast<uint8_t>(133 + group * 2 + (sym - SDLK_F11));
  return std::nullopt;
}

// The keys that give the same code whatever the layout: Enter, Esc, Backspace, Tab, Space.
std::optional<DosKey> fixed_key_code(SDL_Keycode sym, bool shift, bool ctrl) {
  // Alt is not looked at, and key_press_code asks here before its Alt branch, so Alt+Space still
  // gives 32 with scan code 57.
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return DosKey{static_cast<uint8_t>(ctrl ? 10 : 13), 28};
    case SDLK_ESCAPE:
      return DosKey{27, 1};
    case SDLK_BACKSPACE:
      return DosKey{static_cast<uint8_t>(ctrl ? 127 : 8), 14};
    case SDLK_TAB:
      return shift ? DosKey{0, 15} : DosKey{9, 15};
    case SDLK_SPACE:
      return DosKey{32, 57};
    default:
      return std::nullopt;
  }
}

// Alt with a letter, a digit, '-' or '=': the scan code alone (0 first).
std::optional<DosKey> alt_key_code(const SDL_Keysym& key) {
  if (const auto letter = letter_index(key)) return DosKey{0, kLetterScan[*letter]};
  // SDL orders the digit row 1..9 and then 0, so Alt+1 is 120 and Alt+0 is 129, just before '-' at
  // 130. Testing positions keeps this working on layouts whose digit row types other characters
  // unshifted.
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0)
    return DosKey{0, static_cast<uint8_t>(120 + (key.scancode - SDL_SCANCODE_1))};
  if (key.scancode == SDL_SCANCODE_MINUS) return DosKey{0, 130};
  if (key.scancode == SDL_SCANCODE_EQUALS) return DosKey{0, 131};
  return std::nullopt;
}

}  // namespace

// The first match wins, so the order of the tests below matters.
std::optional<DosKey> key_press_code(const SDL_Keysym& key, bool has_text) {
  const uint16_t mod = key.mod;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool alt = (mod & KMOD_LALT) != 0 || ((mod & KMOD_RALT) != 0 && !has_text);
  // Some systems report AltGr as Ctrl with Right Alt. When such a press made text, Ctrl is dropped
  // so the character is not taken for a control code.
  const bool ctrl = (mod & KMOD_CTRL) != 0 && !(has_text && (mod & KMOD_ALT));

  if (const auto scan = navigation_scan(key.sym)) return DosKey{0, *scan};
  // With Num Lock on, or when the press made text, the keypad key is left to text input; a code
  // here as well would deliver it twice.
  if ((mod & KMOD_NUM) == 0 && !has_text) {
    if (const auto scan = keypad_navigation_scan(key.scancode)) return DosKey{0, *scan};
  }
  if (const auto scan = function_key_scan(key.sym, shift, ctrl, alt)) return DosKey{0, *scan};

  if (const auto fixed = fixed_key_code(key.sym, shift, ctrl)) return fixed;
  // Alt comes before Ctrl: Ctrl+Alt+A without text gives character 0 with scan code 30, not
  // character 1. An Alt combination with no code of its own falls through.
  if (alt) {
    if (const auto code = alt_key_code(key)) return code;
  }
  // Control characters count from 1: Ctrl+C has letter index 2, so it gives character 3 with scan
  // code 46.
  if (ctrl && !has_text) {
    if (const auto letter = letter_index(key))
      return DosKey{static_cast<uint8_t>(1 + *letter), kLetterScan[*letter]};
  }
  return std::nullopt;
}

// Either Alt counts here, even Right Alt on a press that made text, unlike in key_press_code.
bool is_fullscreen_toggle(const SDL_Keysym& key) {
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

uint8_t xt_scan(SDL_Scancode sc) {
  if (is_letter(sc)) return kLetterScan[sc - SDL_SCANCODE_A];
  // The digit row gives 2 for 1 up to 11 for 0; '-' and '=' follow with 12 and 13.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return static_cast<uint8_t>(2 + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
    return static_cast<uint8_t>(59 + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_RETURN:
      return 28;
    case SDL_SCANCODE_ESCAPE:
      return 1;
    case SDL_SCANCODE_BACKSPACE:
      return 14;
    case SDL_SCANCODE_TAB:
      return 15;
    case SDL_SCANCODE_SPACE:
      return 57;
    case SDL_SCANCODE_MINUS:
      return 12;
    case SDL_SCANCODE_EQUALS:
      return 13;
    case SDL_SCANCODE_LEFTBRACKET:
      return 26;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 27;
    case SDL_SCANCODE_BACKSLASH:
      return 43;
    case SDL_SCANCODE_SEMICOLON:
      return 39;
    case SDL_SCANCODE_APOSTROPHE:
      return 40;
    case SDL_SCANCODE_GRAVE:
      return 41;
    case SDL_SCANCODE_COMMA:
      return 51;
    case SDL_SCANCODE_PERIOD:
      return 52;
    case SDL_SCANCODE_SLASH:
      return 53;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 86;
    // F11 and F12 do not continue the run that ends at 68 for F10, so they stay out of the range
    // test above.
    case SDL_SCANCODE_F11:
      return 87;
    case SDL_SCANCODE_F12:
      return 88;
    // The same number as the main slash key, as keypad Enter shares 28 with Return: the result
    // alone cannot tell the two keys apart.
    case SDL_SCANCODE_KP_DIVIDE:
      return 53;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 55;
    case SDL_SCANCODE_KP_MINUS:
      return 74;
    case SDL_SCANCODE_KP_PLUS:
      return 78;
    case SDL_SCANCODE_KP_ENTER:
      return 28;
    case SDL_SCANCODE_KP_7:
      return 71;
    case SDL_SCANCODE_KP_8:
      return 72;
    case SDL_SCANCODE_KP_9:
      return 73;
    case SDL_SCANCODE_KP_4:
      return 75;
    case SDL_SCANCODE_KP_5:
      return 76;
    case SDL_SCANCODE_KP_6:
      return 77;
    case SDL_SCANCODE_KP_1:
      return 79;
    case SDL_SCANCODE_KP_2:
      return 80;
    case SDL_SCANCODE_KP_3:
      return 81;
    case SDL_SCANCODE_KP_0:
      return 82;
    case SDL_SCANCODE_KP_PERIOD:
      return 83;
    // The separate arrow and Home/End keys end here too; their codes come from navigation_scan.
    default:
      return 0;
  }
}

}  // namespace pc::sdl
