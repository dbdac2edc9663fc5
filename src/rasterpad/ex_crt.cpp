// The dialog kit: every character is its own console write in the kit's attribute, the dialogs
// sit in the middle of the 25- or 50-line screen, and waits are busy polls of the tick count.
#include "rasterpad/ex_crt.h"

#include <utility>

#include "text/cp866.h"
#include "text/i18n.h"

namespace rasterpad {

namespace {
constexpr uint8_t kDialogAttr = 79;  // white on red
constexpr uint8_t kEnter = 13, kBackspace = 8;
constexpr uint8_t kScanLeft = 75, kScanRight = 77, kScanDelete = 83;
}  // namespace

// `st` is translated once, here, so the language has to be chosen before the kit is constructed.
ExCrt::ExCrt(pc::Pc& pc, pc::Console& console, mouse::Mouse& mouse)
    : st(text::tr("Do you really want exit? (Y/N)")), pc_(pc), con_(console), mouse_(mouse) {}

void ExCrt::writexy(int x, int y, std::string_view text) {
  con_.set_attribute(attr);
  con_.goto_xy(x, y);
  con_.write(text);
}

void ExCrt::writexyh(int x, int y, std::string_view text) {
  const int cx = con_.where_x(), cy = con_.where_y();
  const uint8_t ca = con_.attribute();
  writexy(x, y, text);
  con_.goto_xy(cx, cy);
  con_.set_attribute(ca);
}

void ExCrt::dbar(int x1, int y1, int x2, int y2) {
  // Saved before the flat-box test and given back at the end, because every `put` moves the cursor
  // and sets the console attribute.
  const int cx = con_.where_x(), cy = con_.where_y();
  const uint8_t ca = con_.attribute();
  if (x1 == x2 || y1 == y2) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  con_.set_attribute(attr);
  const auto put = [this](int x, int y, uint8_t code) {
    writexy(x, y, std::string_view(reinterpret_cast<const char*>(&code), 1));
  };
  put(x1, y1, 201);
  put(x1, y2, 200);
  put(x2, y1, 187);
  put(x2, y2, 188);
  for (int x = x1 + 1; x <= x2 - 1; ++x) {
    put(x, y1, 205);
    put(x, y2, 205);
  }
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    put(x1, y, 186);
    put(x2, y, 186);
  }
  // Blanking the inside overwrites whatever the screen showed there, so a dialog's text stands on
  // a plain background.
  for (int x = x1 + 1; x <= x2 - 1; ++x)
    for (int y = y1 + 1; y <= y2 - 1; ++y) put(x, y, ' ');
  con_.goto_xy(cx, cy);
  con_.set_attribute(ca);
}

bool ExCrt::accepted(uint8_t key) {
  // Drops the 0 that starts a two-code key, the control codes and the space.
  if (key < 33) return false;
  // Punctuation that DOS short names cannot hold, the dot included, so no extension can be typed.
  // 229 is the byte that marks a deleted entry in a FAT directory.
  switch (key) {
    case 34:
    case 42:
    case 43:
    case 44:
    case 46:
    case 47:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 91:
    case 92:
    case 93:
    case 124:
    case 229:
      return false;
    default:
      return true;
  }
}

// Keeps 1 <= pos <= len + 1 with len equal to s.size(); the insert and both erases rely on it.
// With "AB" and pos 2, typing X gives "AXB" and pos 3.
void ExCrt::readfname(int x, int y, std::string& out) {
  discard_keys();
  const int cx = con_.where_x(), cy = con_.where_y();
  std::string s;
  std::size_t pos = 1, len = 0;  // pos: where the next character goes, 1-based
  uint8_t key = 0;
  do {
    con_.goto_xy(x + static_cast<int>(pos) - 1, y);
    wait(1);
    uint8_t key1 = 0;
    key = read_key(key1);
    if (accepted(key) && len < maxlenf) {
      s.insert(pos - 1, 1, static_cast<char>(key));
      ++pos;
      ++len;
    }
    // `key1` is nonzero only after a first code of 0, so a typed 'K' (75) is text and not a cursor
    // move.
    if (key1 == kScanLeft && pos > 1) --pos;
    if (key1 == kScanRight && pos <= len) ++pos;
    if (key == kBackspace && pos > 1) {
      s.erase(pos - 2, 1);
      --pos;
      --len;
    }
    if (key1 == kScanDelete && pos <= len) {
      s.erase(pos - 1, 1);
      --len;
    }
    // One pass removes at most one character, so a single trailing space is enough to wipe the
    // cell it leaves.
    writexy(x, y, s + ' ');
  } while (!(key == kEnter && !s.empty()) && !closing);
  con_.goto_xy(cx, cy);
  if (!closing) out = s;
}

int32_t ExCrt::time() {
  return static_cast<int32_t>(pc_.ticks());
}

int ExCrt::dialog_offset() const {
  return (con_.last_mode() & pc::Console::kFont8x8) != 0 ? 12 : 0;
}

void ExCrt::centred(int row, std::string_view line) {
  // Up to 80 characters are centred on column 41; a longer line (a message naming a long path)
  // starts in column 1 and is cut at the screen's edge rather than wrapping into the next row.
  if (line.size() > static_cast<std::size_t>(pc::Console::kColumns)) {
    writexyh(1, row, line.substr(0, pc::Console::kColumns));
    return;
  }
  // 10 characters start at column 36 and end at 45; 80 characters start at column 1.
  writexyh(41 - static_cast<int>(line.size()) / 2, row, line);
}

void ExCrt::discard_keys() {
  while (pc_.keypressed()) pc_.readkey();
}

uint8_t ExCrt::read_key(uint8_t& second) {
  const uint8_t key = pc_.readkey();
  // The second code is fetched at once, otherwise the next read would take it for a key of its
  // own.
  second = key == 0 ? pc_.readkey() : 0;
  if (pc_.take_close_key({key, second})) closing = true;
  return key;
}

bool ExCrt::confirm() {
  const int k = dialog_offset();
  // Keys typed ahead are dropped so that they cannot answer a question not yet seen.
  discard_keys();
  const uint8_t saved_attr = attr, saved_console = con_.attribute();
  setattr(kDialogAttr);
  dbar(21, k + 10, 60, k + 14);
  centred(k + 12, st);
  bool answer = false;
  for (;;) {
    uint8_t second = 0;
    const uint8_t key = read_key(second);
    // 141 and 173 are Cyrillic Н and н in code page 866, on the same key as Y in the Russian
    // layout; 146 and 226 below are Т and т, on the key of N.
    if (key == 'Y' || key == 'y' || key == 141 || key == 173) {
      answer = true;
      break;
    }
    if (key == 'N' || key == 'n' || key == 146 || key == 226) break;
  }
  attr = saved_attr;
  con_.set_attribute(saved_console);
  discard_keys();
  return answer;
}

void ExCrt::msg(std::string_view s1, std::string_view s2) {
  const int k = dialog_offset();
  discard_keys();
  const uint8_t saved_attr = attr, saved_console = con_.attribute();
  setattr(kDialogAttr);
  const bool p = !s2.empty();
  dbar(21, k + 10, 60, k + 14 + (p ? 1 : 0));
  centred(k + 12, s1);
  if (p) centred(k + 13, s2);
  for (;;) {
    uint8_t second = 0;
    // The read comes first because it is what may set `closing`.
    if (read_key(second) == kEnter || closing) break;
  }
  attr = saved_attr;
  con_.set_attribute(saved_console);
}

// `t` lasts between calls, so time already spent counts. With t = 100 and the tick count at 105,
// wait(2) passes its first round at once and then waits for 106.
void ExCrt::wait(uint16_t i) {
  for (uint16_t n = 0; n < i; ++n) {
    while (time() == t) pc_.idle();
    t = time();
  }
}

std::string ExCrt::upstring(std::string_view s) {
  std::string out(s);
  // Only ASCII letters change; Cyrillic bytes stay as they are, so such labels match only in the
  // same case.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool ExCrt::writeact(int16_t x, int16_t y, std::string_view s) {
  if (count >= kMaxActive) return false;
  ++count;
  writexy(x, y, s);
  writing& e = w[static_cast<std::size_t>(count - 1)];
  e.x = x;
  e.y = y;
  // The whole text is on the screen, but only the part kept here answers to the mouse.
  e.s = std::string(s.substr(0, kLabelLength));
  return true;
}

bool ExCrt::pressed(std::string_view s) {
  if (!mouse_.lBPressed()) return false;
  // A cell is 8 driver units wide and cells count from 1: unit 320 falls in column 41.
  const int mx = mouse_.MouseX() / 8 + 1;
  const int my = mouse_.MouseY() / 8 + 1;
  const std::string wanted = upstring(s);
  bool hit = false;
  for (int i = 0; i < count; ++i) {
    const writing& e = w[static_cast<std::size_t>(i)];
    const bool matches = s.empty() || upstring(e.s) == wanted;
    // A label of 4 characters at column 5 covers columns 5 to 8.
    const bool on = my == e.y && e.x <= mx && mx <= e.x + static_cast<int>(e.s.size()) - 1;
    if (matches && on) hit = true;
  }
  return hit;
}

}  // namespace rasterpad
