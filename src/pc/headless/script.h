// The headless PC's input script: one event a line, parsed whole before the program starts so a
// mistake is reported with its line number instead of halfway through a run.
//   wait N | key NAME | type "text" | hold NAME N | mouse X Y | press B | release B |
//   click B X Y | wheel N | shot FILE.png [with-notice] | close
// ('#' starts a comment, blank lines are fine). `close` is the window's close button (or the
// window manager's Alt+F4); `shot ... with-notice` draws the window layer's notice of the moment
// over the picture as the window would show it, a plain `shot` is the picture alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::headless {

// A key as the BIOS buffer gets it: the character (0 for an extended key) and the scan code.
struct ScriptKey {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

struct ScriptEvent {
  enum class Kind { kWait, kStroke, kKeyDown, kKeyUp, kMouse, kPress, kRelease, kShot, kWheel, kClose };
  Kind kind = Kind::kWait;
  int line = 0;              // where it came from, for messages
  uint32_t ticks = 0;        // kWait: ticks to let pass (at least 1)
  ScriptKey key;             // kStroke, kKeyDown
  uint16_t key_id = 0;       // kKeyDown, kKeyUp
  int x = 0, y = 0;          // kMouse; x: kWheel's notches (negative: away from the user)
  uint8_t button = 0;        // kPress, kRelease: 1 left, 2 right, 4 middle
  std::string file;          // kShot
  bool with_notice = false;  // kShot: the notice drawn over the picture
};

struct Script {
  std::vector<ScriptEvent> events;  // one is delivered per idle
  int last_line = 0;                // the last line that holds an event
};

// Keys by name: Enter Esc Space Tab Backspace Up Down Left Right Home End PgUp PgDn Insert Delete
// F1..F12, Alt+F1..Alt+F10, Alt+A..Alt+Z, Ctrl+A..Ctrl+Z (names without case), or one character
// in UTF-8 that code page 866 has.
std::optional<ScriptKey> key_by_name(std::string_view name);

// On a mistake returns nullopt and sets `error` to "script line N: ...".
std::optional<Script> parse_script(std::string_view text, std::string& error);

}  // namespace pc::headless
