// Parsing of the headless input script into single-idle events.
#include "pc/headless/script.h"

#include <array>
#include <cctype>
#include <charconv>

#include "text/cp866.h"

namespace pc::headless {

namespace {

struct NamedKey {
  std::string_view name;
  ScriptKey key;
};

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
      words.push_back(w);
      quoted.push_back(true);
    } else {
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      words.emplace_back(line.substr(start, i - start));
      quoted.push_back(false);
    }
  }
  return true;
}

std::optional<long long> number(std::string_view s, long long lo, long long hi) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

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
  if (i != s.size()) return std::nullopt;
  return text::cp866_from_unicode(u);
}

uint16_t key_id_of(ScriptKey k) {
  return static_cast<uint16_t>(k.ch | k.scan << 8);
}

}  // namespace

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
  if (const int l = letter("alt+"); l >= 0) return ScriptKey{0, kLetterScan[static_cast<std::size_t>(l)]};
  if (const int l = letter("ctrl+"); l >= 0)
    return ScriptKey{static_cast<uint8_t>(l + 1), kLetterScan[static_cast<std::size_t>(l)]};
  if (n.size() >= 6 && n.compare(0, 5, "alt+f") == 0) {
    if (const auto f = number(std::string_view(n).substr(5), 1, 10))
      return ScriptKey{0, static_cast<uint8_t>(103 + *f)};  // Alt+F1 104 .. Alt+F10 113
  }
  return std::nullopt;
}

std::optional<Script> parse_script(std::string_view text, std::string& error) {
  Script script;
  int line_no = 0;
  std::size_t pos = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte order mark some editors write
  while (pos <= text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    const std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++line_no;
    const auto fail = [&](const std::string& what) {
      error = "script line " + std::to_string(line_no) + ": " + what;
      return std::nullopt;
    };
    std::vector<std::string> w;
    std::vector<bool> quoted;
    std::string split_error;
    if (!split(line, w, quoted, split_error)) return fail(split_error);
    if (w.empty()) continue;
    const std::string cmd = quoted[0] ? std::string("\"") : lower(w[0]);
    const auto want = [&](std::size_t args) { return w.size() == args + 1; };
    const auto usage = [&](const char* form) {
      // "key #" loses its key to the comment; say how to name that key.
      const bool comment_ate_it = line.find('#') != std::string_view::npos && (cmd == "key" || cmd == "hold");
      return fail(std::string("expected '") + form + "'" +
                  (comment_ate_it ? " (# starts a comment: write \"#\" for the # key)" : ""));
    };
    ScriptEvent e;
    e.line = line_no;
    auto& ev = script.events;
    const std::size_t before = ev.size();

    if (cmd == "wait") {
      if (!want(1)) return usage("wait TICKS");
      const auto n = number(w[1], 0, 100000000);
      if (!n) return fail("bad number of ticks '" + w[1] + "'");
      if (*n > 0) {
        e.kind = ScriptEvent::Kind::kWait;
        e.ticks = static_cast<uint32_t>(*n);
        ev.push_back(e);
      }
    } else if (cmd == "key") {
      if (!want(1)) return usage("key NAME");
      const auto k = key_by_name(w[1]);
      if (!k) return fail("unknown key '" + w[1] + "'");
      e.kind = ScriptEvent::Kind::kStroke;
      e.key = *k;
      ev.push_back(e);
    } else if (cmd == "type") {
      if (!want(1) || !quoted[1]) return usage("type \"TEXT\"");
      for (std::size_t i = 0; i < w[1].size();) {
        const std::size_t start = i;
        const auto code = text::cp866_from_unicode(text::next_utf8(w[1], i));
        if (!code) return fail("'" + w[1].substr(start, i - start) + "' has no code page 866 character");
        e.kind = ScriptEvent::Kind::kStroke;
        e.key = *key_by_name(w[1].substr(start, i - start));
        ev.push_back(e);
      }
    } else if (cmd == "hold") {
      if (!want(2)) return usage("hold NAME TICKS");
      const auto k = key_by_name(w[1]);
      if (!k) return fail("unknown key '" + w[1] + "'");
      const auto n = number(w[2], 1, 100000000);
      if (!n) return fail("bad number of ticks '" + w[2] + "'");
      e.kind = ScriptEvent::Kind::kKeyDown;
      e.key = *k;
      e.key_id = key_id_of(*k);
      ev.push_back(e);
      if (*n > 1) {
        ScriptEvent wait = e;
        wait.kind = ScriptEvent::Kind::kWait;
        wait.ticks = static_cast<uint32_t>(*n - 1);
        ev.push_back(wait);
      }
      e.kind = ScriptEvent::Kind::kKeyUp;
      ev.push_back(e);
    } else if (cmd == "mouse") {
      if (!want(2)) return usage("mouse X Y");
      const auto x = number(w[1], -32768, 32767), y = number(w[2], -32768, 32767);
      if (!x || !y) return fail("bad coordinates '" + w[1] + " " + w[2] + "'");
      e.kind = ScriptEvent::Kind::kMouse;
      e.x = static_cast<int>(*x);
      e.y = static_cast<int>(*y);
      ev.push_back(e);
    } else if (cmd == "press" || cmd == "release") {
      if (!want(1)) return usage(cmd == "press" ? "press left|right|middle" : "release left|right|middle");
      const auto b = button_by_name(w[1]);
      if (!b) return fail("unknown button '" + w[1] + "'");
      e.kind = cmd == "press" ? ScriptEvent::Kind::kPress : ScriptEvent::Kind::kRelease;
      e.button = *b;
      ev.push_back(e);
    } else if (cmd == "wheel") {
      if (!want(1)) return usage("wheel NOTCHES");
      const auto n = number(w[1], -127, 127);
      if (!n || *n == 0) return fail("bad wheel notches '" + w[1] + "' (-127..127, not 0)");
      e.kind = ScriptEvent::Kind::kWheel;
      e.x = static_cast<int>(*n);
      ev.push_back(e);
    } else if (cmd == "click") {
      if (!want(3)) return usage("click left|right|middle X Y");
      const auto b = button_by_name(w[1]);
      if (!b) return fail("unknown button '" + w[1] + "'");
      const auto x = number(w[2], -32768, 32767), y = number(w[3], -32768, 32767);
      if (!x || !y) return fail("bad coordinates '" + w[2] + " " + w[3] + "'");
      // Move, press, hold for two ticks, release: four idles.
      e.kind = ScriptEvent::Kind::kMouse;
      e.x = static_cast<int>(*x);
      e.y = static_cast<int>(*y);
      ev.push_back(e);
      e.kind = ScriptEvent::Kind::kPress;
      e.button = *b;
      ev.push_back(e);
      e.kind = ScriptEvent::Kind::kWait;
      e.ticks = 1;
      ev.push_back(e);
      e.kind = ScriptEvent::Kind::kRelease;
      ev.push_back(e);
    } else if (cmd == "shot") {
      if (!want(1)) return usage("shot FILE.png");
      const std::string& f = w[1];
      // Shots land in the shots directory only: a plain file name, no path.
      if (f.find('/') != std::string::npos || f.find('\\') != std::string::npos || f == "." || f == "..")
        return fail("shot takes a plain file name, not a path: '" + f + "'");
      if (f.size() < 5 || lower(f.substr(f.size() - 4)) != ".png")
        return fail("shot file must end in .png: '" + f + "'");
      e.kind = ScriptEvent::Kind::kShot;
      e.file = f;
      ev.push_back(e);
    } else {
      return fail("unknown command '" + w[0] + "'");
    }
    if (ev.size() != before) script.last_line = line_no;
    if (eol == text.size()) break;
  }
  return script;
}

}  // namespace pc::headless
