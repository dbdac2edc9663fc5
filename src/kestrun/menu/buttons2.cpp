// The start menu's controls (see buttons2.h).
#include "kestrun/menu/buttons2.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "formats/picture.h"

namespace kestrun {
namespace {

constexpr int kFrameColour = 2;
constexpr int kActiveFrameColour = 14;
constexpr int kTextColour = 15;
constexpr int kLinePitch = 14;
constexpr int kMaxLines = 4;
constexpr int kCursorBox = 16;
constexpr int kHoldTicks = 5;

enum class Look { kNormal, kSelected };

struct Corners {
  int x1, y1, x2, y2;  // x1 <= x2, y1 <= y2
};

Corners ordered(const Button& b) {
  return {std::min(b.x1, b.x2), std::min(b.y1, b.y2), std::max(b.x1, b.x2), std::max(b.y1, b.y2)};
}

// Cuts the caption at every "&"; a caption holds at most four lines, further ones are dropped.
std::vector<std::string_view> caption_lines(std::string_view s) {
  std::vector<std::string_view> lines;
  for (;;) {
    const auto amp = s.find('&');
    lines.push_back(s.substr(0, amp));
    if (amp == std::string_view::npos || lines.size() == kMaxLines) break;
    s.remove_prefix(amp + 1);
  }
  return lines;
}

void draw_text_lines(const Widgets& w, const Button& b, std::string_view caption) {
  const auto lines = caption_lines(caption);
  const int n = static_cast<int>(lines.size());
  for (int k = 1; k <= n; ++k) {
    const auto line = lines[static_cast<std::size_t>(k - 1)];
    const int x = (b.x1 + b.x2 - w.graph.textwidth(line)) / 2;
    const int y = (b.y1 + b.y2 - kLinePitch * (n - 1)) / 2 + kLinePitch * (k - 1);
    w.graph.outtextxy(x, y, line);
  }
}

// The picture file: W, H, then H rows of W colour bytes. A file that cannot be opened shows a
// red "?"; a file that ends early shows the cells it has (the rest of the face stays black).
void draw_picture(const Widgets& w, const Button& b, std::string_view file_name, Look look, int threshold) {
  auto file = pc::File::open_read(w.pc.dos(), file_name);
  if (!file) {
    w.graph.settextjustify(graph::CenterText, graph::CenterText);
    w.graph.setcolor(graph::Red);
    w.graph.outtextxy((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, "?");
    w.graph.settextjustify(graph::LeftText, graph::CenterText);
    return;
  }
  formats::ByteReader in(*file, formats::kDosPastEnd);
  const formats::Picture picture = formats::read_picture(in, {.size_limits = false, .cells_past_end = false});
  const int W = picture.width, H = picture.height;
  const int left = (b.x1 + b.x2 - W) / 2, top = (b.y1 + b.y2 - H) / 2;
  std::size_t k = 0;
  for (int i = 1; i <= H; ++i) {
    for (int j = 1; j <= W; ++j) {
      if (k == picture.cells.size()) return;
      int V = picture.cells[k++];
      if (look == Look::kNormal) {
        if (V % 16 != 0 && V > threshold) V = V / 8 + 2;
        w.graph.putpixel(left + j, top + i, V % 16);
      } else if (V % 16 != 0) {
        w.graph.putpixel(left + j, top + i, V % 16);
      }
    }
  }
}

void show(const Widgets& w, Button b, Look look) {
  w.graph.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  w.graph.settextjustify(graph::LeftText, graph::CenterText);
  const Corners c = ordered(b);
  w.graph.setfillstyle(graph::SolidFill, graph::Black);
  w.graph.bar(c.x1, c.y1, c.x2, c.y2);

  std::string_view caption = b.name;
  int frame = look == Look::kNormal ? kFrameColour : kActiveFrameColour;
  if (look == Look::kNormal && caption.size() >= 2 && caption[0] == '\x10') {
    frame = static_cast<uint8_t>(caption[1]);
    caption.remove_prefix(2);
  }
  w.graph.setcolor(frame);
  w.graph.rectangle(c.x1, c.y1, c.x2, c.y2);

  int text_colour = kTextColour;
  if (!caption.empty() && static_cast<uint8_t>(caption[0]) <= 15) {
    text_colour = static_cast<uint8_t>(caption[0]);
    caption.remove_prefix(1);
  }
  int threshold = 15;
  if (look == Look::kNormal && !caption.empty() && caption[0] == '?') {
    threshold = 3;
    caption.remove_prefix(1);
  }
  if (!caption.empty() && caption[0] == '@') {
    caption.remove_prefix(1);
    draw_picture(w, b, caption, look, threshold);
    return;
  }
  w.graph.setcolor(text_colour);
  draw_text_lines(w, b, caption);
}

// The BIOS tick after the one current now.
void wait_tick(pc::Pc& pc) {
  const uint32_t start = pc.ticks();
  while (pc.ticks() == start) pc.idle();
}

}  // namespace

Button make_button(std::string_view name, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  return {std::string(name.substr(0, kButtonNameLength)), x1, y1, x2, y2};
}

void Showbutton(const Widgets& w, Button b) {
  show(w, std::move(b), Look::kNormal);
}

void ShowActiveButton(const Widgets& w, Button b) {
  show(w, std::move(b), Look::kSelected);
}

bool Buttonpressed(const Widgets& w, Button b) {
  const Corners c = ordered(b);
  if (!w.mouse.lBPressed()) return false;
  const int x = w.mouse.MouseX(), y = w.mouse.MouseY();
  return c.x1 <= x && x <= c.x2 && c.y1 <= y && y <= c.y2;
}

bool CursorOverButton(const Widgets& w, Button b) {
  const Corners c = ordered(b);
  const int x = w.mouse.MouseX(), y = w.mouse.MouseY();
  return c.x1 <= x + kCursorBox && x <= c.x2 && c.y1 <= y + kCursorBox && y <= c.y2;
}

void Showgroup(const Widgets& w, const buttgroup& g) {
  const int count = std::min<int>(g.count, kGroupSize);
  for (int i = 1; i <= count; ++i) {
    const Button& b = g.butt[static_cast<std::size_t>(i - 1)];
    if (CursorOverButton(w, b)) w.mouse.HideMouse();
    if (i == g.active)
      ShowActiveButton(w, b);
    else
      Showbutton(w, b);
    w.mouse.ShowMouse();
  }
}

void Checkgroup(const Widgets& w, buttgroup& g) {
  const int count = std::min<int>(g.count, kGroupSize);
  for (int i = 1; i <= count; ++i)
    if (Buttonpressed(w, g.butt[static_cast<std::size_t>(i - 1)])) g.active = static_cast<uint8_t>(i);
  for (int i = 1; i <= count; ++i) {
    const Button& b = g.butt[static_cast<std::size_t>(i - 1)];
    if (CursorOverButton(w, b)) w.mouse.HideMouse();
    const Corners c = ordered(b);
    w.graph.setcolor(i == g.active ? kActiveFrameColour : kFrameColour);
    w.graph.rectangle(c.x1, c.y1, c.x2, c.y2);
    w.mouse.ShowMouse();
  }
}

namespace {

constexpr uint8_t kNoKey = 1, kEnter = 13, kBackspace = 8;
constexpr uint8_t kLeft = 75, kRight = 77, kDelete = 83;

// A key read by the name field: a character, or the scan code of an extended key.
struct FieldKey {
  uint8_t key = kNoKey;  // kNoKey: none was pressed
  bool extended = false;
};

// The key pressed since the last tick, if any; nothing when the window asks to close.
std::optional<FieldKey> read_field_key(const Widgets& w) {
  FieldKey k;
  if (!w.pc.keypressed()) return k;
  k.key = w.pc.readkey();
  if (k.key == 0) {
    k.extended = true;
    k.key = w.pc.readkey();
  }
  if (w.pc.take_close({k.extended ? uint8_t{0} : k.key, k.extended ? k.key : uint8_t{0}}))
    return std::nullopt;
  return k;
}

// The column of the caret before character P of the field's text s at x.
int caret_x(const Widgets& w, int x, const std::string& s, std::size_t P) {
  return x + w.graph.textwidth(std::string_view(s).substr(0, P)) - 1;
}

// The text and the caret drawn (erase: blacked out, before a key changes them).
void draw_field(const Widgets& w, int x, int y, const std::string& s, std::size_t P, bool erase) {
  auto& g = w.graph;
  w.mouse.HideMouse();
  if (erase) {
    g.setfillstyle(graph::SolidFill, graph::Black);
    g.bar(x, y - 1, x + g.textwidth(s), y + g.textheight(s));
    g.setcolor(graph::Black);
  } else {
    g.setcolor(graph::White);
    g.outtextxy(x, y + 2, s);
    g.setcolor(graph::Yellow);
  }
  g.line(caret_x(w, x, s, P), y, caret_x(w, x, s, P), y + 7);
  w.mouse.ShowMouse();
}

// The key's edit of the text s with the caret before character P.
void edit_field(std::string& s, std::size_t& P, FieldKey k) {
  const std::size_t L = s.size();
  if (k.extended) {
    if (k.key == kLeft && P > 0) --P;
    if (k.key == kRight && P < L) ++P;
    if (k.key == kDelete && P < L) s.erase(P, 1);
  } else if (k.key >= 32 && L < kFieldLength) {
    s.insert(P, 1, static_cast<char>(k.key));
    ++P;
  } else if (k.key == kBackspace && P > 0) {
    s.erase(P - 1, 1);
    --P;
  }
}

}  // namespace

bool read1name(const Widgets& w, int x, int y, std::string& s) {
  w.pc.flush_keys();
  w.graph.settextjustify(graph::LeftText, graph::CenterText);
  std::size_t P = s.size();  // the caret stands before character P
  int H = 0;                 // the ticks the left button has been held
  FieldKey k;
  do {
    const std::optional<FieldKey> read = read_field_key(w);
    if (!read) return true;
    k = *read;
    draw_field(w, x, y, s, P, false);
    wait_tick(w.pc);
    H = w.mouse.lBPressed() ? H + 1 : 0;
    if (k.extended || k.key != kNoKey) draw_field(w, x, y, s, P, true);
    edit_field(s, P, k);
  } while (!(k.key == kEnter && !k.extended) && H < kHoldTicks);
  return false;
}

std::string Upstring(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace kestrun
