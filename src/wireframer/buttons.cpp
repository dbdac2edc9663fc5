// Buttons and name fields of the model editor.
#include "wireframer/buttons.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "formats/picture.h"
#include "wireframer/plain_file.h"

namespace wireframer {

namespace {

constexpr int kCaptionPitch = 14;  // pixels between caption lines
constexpr int kMaxCaptionLines = 4;

// Draws the ".im" picture `file` centred on the button; a red "?" when it cannot be opened. A file
// that ends early gives the end-of-file byte 26 for every missing pixel, as text files read.
void show_picture(Devices& dev, const Button& b, std::string_view file, int threshold) {
  auto& g = dev.graph;
  auto f = open_plain_file(dev.pc.dos(), file);
  if (!f) {
    g.settextjustify(graph::CenterText, graph::CenterText);
    g.setcolor(graph::Red);
    g.outtextxy((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, "?");
    return;
  }
  formats::ByteReader in(*f, formats::kDosPastEnd);
  const formats::Picture picture = formats::read_picture(in, {.size_limits = false, .cells_past_end = true});
  const int W = picture.width, H = picture.height;
  const int left = (b.x1 + b.x2 - W) / 2, top = (b.y1 + b.y2 - H) / 2;
  std::size_t k = 0;
  for (int j = 1; j <= H; ++j) {
    for (int i = 1; i <= W; ++i) {
      int c = picture.cells[k++];
      if (c % 16 != 0 && c > threshold) c = (c >> 3) + 2;
      g.putpixel(left + i, top + j, c % 16);
    }
  }
  f->close();
}

// The caption's lines, split at every "&" (at most four).
void show_caption(Devices& dev, const Button& b, std::string_view text) {
  std::string_view lines[kMaxCaptionLines];
  int n = 0;
  for (;;) {
    const auto amp = text.find('&');
    if (amp == std::string_view::npos || n == kMaxCaptionLines - 1) {
      // A fifth line would not fit: what follows the fourth "&" stays on the fourth line.
      lines[n++] = text;
      break;
    }
    lines[n++] = text.substr(0, amp);
    text.remove_prefix(amp + 1);
  }
  auto& g = dev.graph;
  for (int k = 1; k <= n; ++k) {
    const auto line = lines[k - 1];
    const int x = (b.x1 + b.x2 - g.textwidth(line)) / 2;
    const int y = (b.y1 + b.y2 - (n - 1) * kCaptionPitch) / 2 + (k - 1) * kCaptionPitch;
    g.outtextxy(x, y, line);
  }
}

}  // namespace

void Showbutton(Devices& dev, const Button& butt) {
  auto& g = dev.graph;
  std::string_view caption = butt.name;
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::CenterText);
  g.setfillstyle(graph::SolidFill, graph::Black);
  g.bar(butt.x1, butt.y1, butt.x2, butt.y2);
  int frame = graph::Green;
  if (caption.size() >= 2 && caption[0] == 16) {
    frame = static_cast<uint8_t>(caption[1]);
    caption.remove_prefix(2);
  }
  g.setcolor(frame);
  g.rectangle(butt.x1, butt.y1, butt.x2, butt.y2);
  int text_colour = graph::White;
  if (!caption.empty() && static_cast<uint8_t>(caption[0]) <= 15) {
    text_colour = static_cast<uint8_t>(caption[0]);
    caption.remove_prefix(1);
  }
  int threshold = 15;
  if (!caption.empty() && caption[0] == '?') {
    caption.remove_prefix(1);
    threshold = 3;
  }
  g.setcolor(text_colour);
  if (!caption.empty() && caption[0] == '@') {
    show_picture(dev, butt, caption.substr(1), threshold);
    return;
  }
  show_caption(dev, butt, caption);
}

bool Buttonpressed(Devices& dev, const Button& butt) {
  int x1 = butt.x1, y1 = butt.y1, x2 = butt.x2, y2 = butt.y2;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (!dev.mouse.lBPressed()) return false;
  const int mx = dev.mouse.MouseX(), my = dev.mouse.MouseY();
  return x1 <= mx && mx <= x2 && y1 <= my && my <= y2;
}

namespace {

struct FieldRules {
  bool (*accepts)(uint8_t c);
  std::size_t limit;   // typing inserts only while the text is shorter
  bool may_end_empty;  // Enter and the mouse finish an empty field too
};

bool file_name_character(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool model_name_character(uint8_t c) {
  return c >= 32;
}

constexpr uint8_t kEnter = 13, kBackspace = 8;
constexpr uint8_t kScanLeft = 0x4B, kScanRight = 0x4D, kScanDelete = 0x53;
constexpr int kHoldPasses = 5;

// One key as the field reads it: a character, or an extended key (character 0) with its scan code.
struct FieldKey {
  uint8_t ch = 0, scan = 0;
};

// The key waiting, if any.
std::optional<FieldKey> waiting_key(pc::Pc& pc) {
  if (!pc.keypressed()) return std::nullopt;
  FieldKey k;
  k.ch = pc.readkey();
  if (k.ch == 0) k.scan = pc.readkey();
  return k;
}

// The column of the cursor before character `pos` of the text.
int cursor_x(graph::Graph& g, const std::string& st, std::size_t pos) {
  return g.textwidth(std::string_view(st).substr(0, pos));
}

// The text in white with the yellow cursor before character `pos`.
void show_field(Devices& dev, int16_t x, int16_t y, const std::string& st, std::size_t pos) {
  auto& g = dev.graph;
  dev.mouse.HideMouse();
  g.setcolor(graph::White);
  g.outtextxy(x, y + 2, st);
  g.setcolor(graph::Yellow);
  g.line(x + cursor_x(g, st, pos) - 1, y, x + cursor_x(g, st, pos) - 1, y + 7);
  dev.mouse.ShowMouse();
}

// The text and the cursor blacked out, before a key changes them.
void erase_field(Devices& dev, int16_t x, int16_t y, const std::string& st, std::size_t pos) {
  auto& g = dev.graph;
  dev.mouse.HideMouse();
  g.setfillstyle(graph::SolidFill, graph::Black);
  g.bar(x, y - 1, x + g.textwidth(st), y + g.textheight(st));
  g.setcolor(graph::Black);
  g.line(x + cursor_x(g, st, pos) - 1, y, x + cursor_x(g, st, pos) - 1, y + 7);
  dev.mouse.ShowMouse();
}

// A key's edit: a character the field takes is inserted at the cursor while there is room,
// Backspace deletes before the cursor, Delete at it, the arrows move it.
void apply_key(FieldKey key, const FieldRules& rules, std::string& st, std::size_t& pos, std::size_t& len) {
  if (key.ch != 0) {
    if (rules.accepts(key.ch) && len < rules.limit) {
      st.insert(pos, 1, static_cast<char>(key.ch));
      ++pos;
      ++len;
    } else if (key.ch == kBackspace && pos > 0) {
      st.erase(pos - 1, 1);
      --pos;
      --len;
    }
  } else if (key.scan == kScanLeft && pos > 0) {
    --pos;
  } else if (key.scan == kScanRight && pos < len) {
    ++pos;
  } else if (key.scan == kScanDelete && pos < len) {
    st.erase(pos, 1);
    --len;
  }
}

void edit_name(Devices& dev, int16_t x, int16_t y, std::string& st, const FieldRules& rules) {
  auto& pc = dev.pc;
  pc.flush_keys();
  dev.graph.settextjustify(graph::LeftText, graph::CenterText);
  std::size_t len = st.size(), pos = len;
  // Passes in a row with the left button down, the press that opened the field included: held on,
  // it finishes the field after its five passes.
  int hold = 0;
  for (;;) {
    const std::optional<FieldKey> key = waiting_key(pc);
    // A close ends the field as it stands; the screen behind it answers the close.
    if (key && pc.take_close_key({key->ch, key->scan})) {
      dev.closing = true;
      return;
    }
    show_field(dev, x, y, st, pos);
    wait_tick(pc);
    hold = dev.mouse.lBPressed() ? hold + 1 : 0;
    if (key) {
      erase_field(dev, x, y, st, pos);
      apply_key(*key, rules, st, pos, len);
    }
    const bool finish = (key && key->ch == kEnter) || hold >= kHoldPasses;
    if (finish && (rules.may_end_empty || len > 0)) return;
  }
}

}  // namespace

void note_close_request(Devices& dev) {
  if (dev.pc.take_close()) dev.closing = true;
}

void readname(Devices& dev, int16_t x, int16_t y, std::string& st) {
  edit_name(dev, x, y, st, FieldRules{file_name_character, 8, false});
}

void read1name(Devices& dev, int16_t x, int16_t y, std::string& st) {
  edit_name(dev, x, y, st, FieldRules{model_name_character, 15, true});
}

}  // namespace wireframer
