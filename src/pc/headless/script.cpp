// Parsing of the headless input script into single-idle events.
#include "pc/headless/script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

#include "text/cp866.h"

namespace pc::headless {

namespace {

// Turns script text into a flat list of events, each of which the backend plays in one idle, waits
// excepted. parse_script() cuts the text into lines, split() cuts a line into words, and
// parse_line() looks the first word up in kCommands and calls that command's parser, which appends
// its events to the shared list. A parser answers with nothing when the line is accepted or with a
// Refusal, and the first refusal ends the whole parse with a message naming the line. Key names
// are resolved by key_by_name(), which the parsers of key, type and hold all go through.
struct NamedKey {
  std::string_view name;
  ScriptKey key;
};

// Each key is a character and a scan code; keys that produce no character have 0 there, like up
// {0, 72}. The names must be in lower case, since key_by_name() lowers the name it looks for and
// compares exactly.
constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"enter", {13, 28}}, {"esc", {27, 1}},  {"space", {32, 57}}, {"tab", {9, 15}},    {"backspace", {8, 14}},
    {"up", {0, 72}},     {"down", {0, 80}}, {"left", {0, 75}},   {"right", {0, 77}},  {"home", {0, 71}},
    {"end", {0, 79}},    {"pgup", {0, 73}}, {"pgdn", {0, 81}},   {"insert", {0, 82}}, {"delete", {0, 83}},
    {"f1", {0, 59}},     {"f2", {0, 60}},   {"f3", {0, 61}},     {"f4", {0, 62}},     {"f5", {0, 63}},
    {"f6", {0, 64}},     {"f7", {0, 65}},   {"f8", {0, 66}},     {"f9", {0, 67}},     {"f10", {0, 68}},
    {"f11", {0, 133}},   {"f12", {0, 134}},
}};

// Scan codes of the letters A..Z (the Alt+letter keys send 0 and these).
constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Splits a line into words; a word in double quotes may hold blanks, \" and \\. '#' outside
// quotes ends the line.
bool split(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
           std::string& error) {
  // words and quoted grow in step, so quoted[i] tells whether words[i] stood in quotes. Both are
  // appended to, so the caller clears them between lines.
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string w;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A backslash escapes just a quote or another backslash; before anything else it stays in
        // the text as an ordinary character.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          w.push_back(line[i + 1]);
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          w.push_back(line[i++]);
        }
      }
      if (!closed) {
        error = "unterminated quoted text";
        return false;
      }
      // The word ends at its closing quote even without a blank after it, so "a"b gives two words.
      // An empty pair of quotes still counts as a word.
      words.push_back(w);
      quoted.push_back(true);
    } else {
      // An unquoted word runs to the next blank, so a # or a quote inside it belongs to the word:
      // a#1.png stays whole, while a # that starts a word begins a comment.
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      words.emplace_back(line.substr(start, i - start));
      quoted.push_back(false);
    }
  }
  return true;
}

// The whole word must be a decimal number within lo..hi, both included. "12x", "+5", an empty word
// and a value too large for long long all give nullopt.
std::optional<long long> number(std::string_view s, long long lo, long long hi) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

// The results are single bits, which the backend combines into one mask of held buttons.
std::optional<uint8_t> button_by_name(std::string_view s) {
  const std::string n = lower(s);
  if (n == "left") return 1;
  if (n == "right") return 2;
  if (n == "middle") return 4;
  return std::nullopt;
}

// A single UTF-8 character that code page 866 has.
std::optional<uint8_t> single_character(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::size_t i = 0;
  const char32_t u = text::next_utf8(s, i);
  // Bytes left over mean more than one character, so a name such as "enter" is refused here and
  // key_by_name() goes on to its tables.
  if (i != s.size()) return std::nullopt;
  return text::cp866_from_unicode(u);
}

uint16_t key_id_of(ScriptKey k) {
  // The character goes in the low byte and the scan code in the high one: enter {13, 28} gives 28
  // * 256 + 13 = 7181. The down and up events of one hold carry the same id.
  return static_cast<uint16_t>(k.ch | k.scan << 8);
}

}  // namespace

// Single characters are tried before names and keep their case: "a" gives {97, 30} and "A" gives
// {65, 30}. Everything longer is compared in lower case. A quoted blank counts as a character and
// gets scan code 0, unlike the name "space", which has 57.
std::optional<ScriptKey> key_by_name(std::string_view name) {
  if (const auto ch = single_character(name)) {
    // Printable keys carry the scan code of their letter where they have one.
    const int up = std::toupper(*ch);
    const uint8_t scan =
        (*ch < 0x80 && up >= 'A' && up <= 'Z') ? kLetterScan[static_cast<std::size_t>(up - 'A')] : 0;
    return ScriptKey{*ch, scan};
  }
  const std::string n = lower(name);
  for (const auto& k : kNamedKeys)
    if (k.name == n) return k.key;
  const auto letter = [&](std::string_view prefix) -> int {
    if (n.size() == prefix.size() + 1 && n.compare(0, prefix.size(), prefix) == 0 && n.back() >= 'a' &&
        n.back() <= 'z')
      return n.back() - 'a';
    return -1;
  };
  // The letter index picks the scan code, and for Ctrl it also gives the character, counted from
  // 1: "alt+a" is {0, 30} and "ctrl+c" is {3, 46}. "ctrl+m" is {13, 50}, which shares its
  // character with enter but not its scan code.
  if (const int l = letter("alt+"); l >= 0) return ScriptKey{0, kLetterScan[static_cast<std::size_t>(l)]};
  if (const int l = letter("ctrl+"); l >= 0)
    return ScriptKey{static_cast<uint8_t>(l + 1), kLetterScan[static_cast<std::size_t>(l)]};
  // At least six characters are needed, because "alt+f" alone is the letter F and was answered
  // above. Numbers outside 1 to 10 find no key.
  if (n.size() >= 6 && n.compare(0, 5, "alt+f") == 0) {
    if (const auto f = number(std::string_view(n).substr(5), 1, 10))
      return ScriptKey{0, static_cast<uint8_t>(103 + *f)};  // Alt+F1 104 .. Alt+F10 113
  }
  return std::nullopt;
}

namespace {

// One line of the script, split into words.
struct Line {
  // A view into the text given to parse_script(), which must outlive the line; the words are
  // copies.
  std::string_view text;
  std::vector<std::string> words;
  std::vector<bool> quoted;
  int number = 0;
};

// Why a line was refused: a message, or (usage) the command's form is to be shown.
struct Refusal {
  std::string message;
  bool usage = false;
};
using Refused = std::optional<Refusal>;
using Events = std::vector<ScriptEvent>;

Refused bad(std::string message) {
  return Refusal{std::move(message), false};
}
Refused usage() {
  return Refusal{{}, true};
}

ScriptEvent event(const Line& line, ScriptEvent::Kind kind) {
  ScriptEvent e;
  e.kind = kind;
  // The line number travels with the event so that a failure while the script runs, such as a shot
  // that cannot be written, can still name its line.
  e.line = line.number;
  return e;
}

// Sets refused only on failure; callers test the returned key and pass refused on.
std::optional<ScriptKey> key_word(const std::string& word, Refused& refused) {
  const auto k = key_by_name(word);
  if (!k) refused = bad("unknown key '" + word + "'");
  return k;
}

std::optional<uint8_t> button_word(const std::string& word, Refused& refused) {
  const auto b = button_by_name(word);
  if (!b) refused = bad("unknown button '" + word + "'");
  return b;
}

std::optional<std::pair<int, int>> point_words(const std::string& x, const std::string& y, Refused& refused) {
  const auto px = number(x, -32768, 32767), py = number(y, -32768, 32767);
  if (!px || !py) {
    refused = bad("bad coordinates '" + x + " " + y + "'");
    return std::nullopt;
  }
  return std::pair<int, int>{static_cast<int>(*px), static_cast<int>(*py)};
}

// Like the other parsers, it reads its words unchecked: parse_line() has already compared their
// count with the limits in kCommands.
Refused parse_wait(const Line& line, Events& ev) {
  const auto n = number(line.words[1], 0, 100000000);
  if (!n) return bad("bad number of ticks '" + line.words[1] + "'");
  // No event is made for zero, because the backend stores ticks - 1 and an unsigned 0 would wrap
  // to a wait of over four billion ticks.
  if (*n == 0) return std::nullopt;  // waits nothing
  ScriptEvent e = event(line, ScriptEvent::Kind::kWait);
  e.ticks = static_cast<uint32_t>(*n);
  ev.push_back(e);
  return std::nullopt;
}

Refused parse_key(const Line& line, Events& ev) {
  Refused refused;
  const auto k = key_word(line.words[1], refused);
  if (!k) return refused;
  ScriptEvent e = event(line, ScriptEvent::Kind::kStroke);
  e.key = *k;
  ev.push_back(e);
  return std::nullopt;
}

Refused parse_type(const Line& line, Events& ev) {
  // The text must be in quotes even when it is a single word, so type abc is answered with the
  // command's form.
  if (!line.quoted[1]) return usage();
  const std::string& text = line.words[1];
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    if (!text::cp866_from_unicode(text::next_utf8(text, i)))
      return bad("'" + text.substr(start, i - start) + "' has no code page 866 character");
    ScriptEvent e = event(line, ScriptEvent::Kind::kStroke);
    // The check above makes sure this slice is one character of the code page, so key_by_name()
    // has an answer to dereference. Each character becomes its own stroke: "Hi" takes two idles.
    e.key = *key_by_name(text.substr(start, i - start));
    ev.push_back(e);
  }
  return std::nullopt;
}

// Down, the wait, up: held for TICKS idles in all.
Refused parse_hold(const Line& line, Events& ev) {
  Refused refused;
  const auto k = key_word(line.words[1], refused);
  if (!k) return refused;
  const auto n = number(line.words[2], 1, 100000000);
  if (!n) return bad("bad number of ticks '" + line.words[2] + "'");
  ScriptEvent e = event(line, ScriptEvent::Kind::kKeyDown);
  e.key = *k;
  e.key_id = key_id_of(*k);
  ev.push_back(e);
  // The key-down idle is itself the first tick, so the wait covers the rest. Hold 5 with the key
  // going down at tick 10 waits through ticks 11 to 14 and releases at 15; hold 1 needs no wait
  // and releases at the next idle.
  if (*n > 1) {
    ScriptEvent wait = e;
    wait.kind = ScriptEvent::Kind::kWait;
    wait.ticks = static_cast<uint32_t>(*n - 1);
    ev.push_back(wait);
  }
  e.kind = ScriptEvent::Kind::kKeyUp;
  ev.push_back(e);
  return std::nullopt;
}

Refused parse_mouse(const Line& line, Events& ev) {
  Refused refused;
  const auto p = point_words(line.words[1], line.words[2], refused);
  if (!p) return refused;
  ScriptEvent e = event(line, ScriptEvent::Kind::kMouse);
  e.x = p->first;
  e.y = p->second;
  ev.push_back(e);
  return std::nullopt;
}

Refused parse_button(const Line& line, Events& ev, ScriptEvent::Kind kind) {
  Refused refused;
  const auto b = button_word(line.words[1], refused);
  if (!b) return refused;
  ScriptEvent e = event(line, kind);
  e.button = *b;
  ev.push_back(e);
  return std::nullopt;
}

Refused parse_press(const Line& line, Events& ev) {
  return parse_button(line, ev, ScriptEvent::Kind::kPress);
}

Refused parse_release(const Line& line, Events& ev) {
  return parse_button(line, ev, ScriptEvent::Kind::kRelease);
}

// Move, press, hold for two ticks, release: four idles.
Refused parse_click(const Line& line, Events& ev) {
  Refused refused;
  const auto b = button_word(line.words[1], refused);
  if (!b) return refused;
  const auto p = point_words(line.words[2], line.words[3], refused);
  if (!p) return refused;
  ScriptEvent e = event(line, ScriptEvent::Kind::kMouse);
  e.x = p->first;
  e.y = p->second;
  ev.push_back(e);
  // One event is changed and pushed again, each push storing a copy, so the button set here is
  // still there for the release. With the move at tick 10, the press comes at 11, the wait takes
  // 12 and the release comes at 13.
  e.kind = ScriptEvent::Kind::kPress;
  e.button = *b;
  ev.push_back(e);
  e.kind = ScriptEvent::Kind::kWait;
  e.ticks = 1;
  ev.push_back(e);
  e.kind = ScriptEvent::Kind::kRelease;
  ev.push_back(e);
  return std::nullopt;
}

Refused parse_shot(const Line& line, Events& ev) {
  const std::string& f = line.words[1];
  // Shots land in the shots directory only: a plain file name, no path.
  if (f.find('/') != std::string::npos || f.find('\\') != std::string::npos || f == "." || f == "..")
    return bad("shot takes a plain file name, not a path: '" + f + "'");
  // Five characters leave at least one before the ending: "a.png" passes and ".png" does not. The
  // ending is compared without case, but the file keeps the name as written.
  if (f.size() < 5 || lower(f.substr(f.size() - 4)) != ".png")
    return bad("shot file must end in .png: '" + f + "'");
  const bool with_notice = line.words.size() == 3;
  if (with_notice && lower(line.words[2]) != "with-notice") return usage();
  ScriptEvent e = event(line, ScriptEvent::Kind::kShot);
  e.file = f;
  e.with_notice = with_notice;
  ev.push_back(e);
  return std::nullopt;
}

// Notches of the mouse wheel (negative: away from the user).
Refused parse_wheel(const Line& line, Events& ev) {
  const auto n = number(line.words[1], -127, 127);
  if (!n || *n == 0) return bad("bad wheel notches '" + line.words[1] + "' (-127..127, not 0)");
  ScriptEvent e = event(line, ScriptEvent::Kind::kWheel);
  // Wheel events have no field of their own for notches; they travel in x, where the backend reads
  // them.
  e.x = static_cast<int>(*n);
  ev.push_back(e);
  return std::nullopt;
}

Refused parse_close(const Line& line, Events& ev) {
  ev.push_back(event(line, ScriptEvent::Kind::kClose));
  return std::nullopt;
}

struct Command {
  std::string_view name;
  std::string_view form;  // shown when the words do not fit it
  std::size_t min_args, max_args;
  Refused (*parse)(const Line&, Events&);
};

// A new command needs a lower-case name, since the typed word is lowered before the comparison,
// and a min_args that covers every word its parser reads without checking. Optional words, like
// the one of shot, lie between min_args and max_args and are the parser's to check.
constexpr std::array<Command, 11> kCommands = {{
    {"wait", "wait TICKS", 1, 1, parse_wait},
    {"key", "key NAME", 1, 1, parse_key},
    {"type", "type \"TEXT\"", 1, 1, parse_type},
    {"hold", "hold NAME TICKS", 2, 2, parse_hold},
    {"mouse", "mouse X Y", 2, 2, parse_mouse},
    {"press", "press left|right|middle", 1, 1, parse_press},
    {"release", "release left|right|middle", 1, 1, parse_release},
    {"click", "click left|right|middle X Y", 3, 3, parse_click},
    {"wheel", "wheel NOTCHES", 1, 1, parse_wheel},
    {"shot", "shot FILE.png [with-notice]", 1, 2, parse_shot},
    {"close", "close", 0, 0, parse_close},
}};

// A quoted first word is never a command.
const Command* command_named(const Line& line) {
  // Needs at least one word; parse_line() returns early for blank and comment lines.
  if (line.quoted[0]) return nullptr;
  const std::string name = lower(line.words[0]);
  for (const Command& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

// The events of one line (none for a blank one), or the reason it is refused.
Refused parse_line(const Line& line, Events& ev) {
  if (line.words.empty()) return std::nullopt;
  const Command* c = command_named(line);
  if (!c) return bad("unknown command '" + line.words[0] + "'");
  const std::size_t args = line.words.size() - 1;
  // The count is checked before the parser runs. Both a wrong count and a parser's own usage() end
  // in the same message, built below from the command's form.
  Refused refused = args < c->min_args || args > c->max_args ? usage() : c->parse(line, ev);
  if (!refused || !refused->usage) return refused;
  // "key #" loses its key to the comment; say how to name that key.
  const bool comment_ate_it =
      line.text.find('#') != std::string_view::npos && (c->name == "key" || c->name == "hold");
  return bad("expected '" + std::string(c->form) + "'" +
             (comment_ate_it ? " (# starts a comment: write \"#\" for the # key)" : ""));
}

}  // namespace

std::optional<Script> parse_script(std::string_view text, std::string& error) {
  Script script;
  Line line;
  std::size_t pos = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte order mark some editors write
  for (bool last = false; !last;) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    // Without a further newline the rest of the text is the last line. Text that ends in a newline
    // gets one more, empty round, which adds no events.
    last = eol >= text.size();
    line.text = text.substr(pos, eol - pos);
    // Skips the newline itself; a carriage return before it stays in the line and split() treats
    // it as a blank.
    pos = eol + 1;
    ++line.number;
    line.words.clear();
    line.quoted.clear();
    std::string split_error;
    Refused refused;
    const std::size_t before = script.events.size();
    if (!split(line.text, line.words, line.quoted, split_error)) {
      refused = bad(split_error);
    } else {
      refused = parse_line(line, script.events);
    }
    if (refused) {
      error = "script line " + std::to_string(line.number) + ": " + refused->message;
      return std::nullopt;
    }
    // Moves only for lines that added events, so comments, blank lines or a "wait 0" at the end do
    // not count. The backend names this line when the program outlasts the script.
    if (script.events.size() != before) script.last_line = line.number;
  }
  return script;
}

}  // namespace pc::headless
