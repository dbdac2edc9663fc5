// The later program's kit of clicks, boxes and dialogs (ui.h).
#include "kestrun_later/ui.h"

#include <algorithm>
#include <array>

#include "text/i18n.h"

namespace kestrun_later {

// Draws message and question dialogs centred on a 640 by 480 screen and waits in them for a key or
// a click. Both dialogs take the same path: the box is drawn first and gives back the row for the
// buttons, the buttons are shown, and a loop then hands each tick's key and mouse press to the
// dialog's own callback until it answers. The picture under the box, the viewport and the text
// settings are not put back here, so the caller has to redraw.
std::string shown_bus_name(uint8_t bus) {
  static constexpr std::array<const char*, 4> kNames = {text::tr_noop("Икарус"), text::tr_noop("ЛИАЗ"),
                                                        text::tr_noop("ЛИАЗ авт"), text::tr_noop("Волжанин")};
  // A number past the table gives an empty name.
  return bus < kNames.size() ? text::tr(kNames[bus]) : std::string();
}

namespace {

constexpr int kBoxWidth = 460;
constexpr int kLinePitch = 14;
constexpr int kDialogFrame = graph::Yellow;

struct Dialog {
  int x1, y1, x2, y2;
  int buttons_y;
};

// Draws the dialog box with its text and returns where it lies.
Dialog draw_dialog(App& app, std::string_view text) {
  graph::Graph& g = app.graph;
  g.setviewport(0, 0, g.getmaxx(), g.getmaxy(), true);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  // The text style must be set before this, because wrapping measures with the current one.
  const std::vector<std::string> lines = wrap_text(g, text, kBoxWidth - 30);
  // Three lines give 3 * 14 + 70 = 112, so the box spans rows 184 to 296, the text sits at 206,
  // 220 and 234, and the buttons start at 258.
  const int height = static_cast<int>(lines.size()) * kLinePitch + 70;
  Dialog d{(640 - kBoxWidth) / 2, (480 - height) / 2, (640 + kBoxWidth) / 2, (480 + height) / 2, 0};
  d.buttons_y = d.y2 - 38;
  // Stays hidden until run_dialog shows it, after the caller has drawn the buttons.
  app.mouse.HideMouse();
  draw_box(g, d.x1, d.y1, d.x2, d.y2, kDialogFrame);
  g.rectangle(d.x1 + 3, d.y1 + 3, d.x2 - 3, d.y2 - 3);
  g.setcolor(graph::White);
  g.settextjustify(graph::CenterText, graph::CenterText);
  for (std::size_t i = 0; i < lines.size(); ++i)
    g.outtextxy(320, d.y1 + 22 + static_cast<int>(i) * kLinePitch, lines[i]);
  g.settextjustify(graph::LeftText, graph::CenterText);
  return d;
}

// Waits, a tick at a time, until `choose` gives an answer.
template <class Choose>
int run_dialog(App& app, Choose&& choose) {
  // Keys typed before the dialog appeared must not answer it.
  app.pc.flush_keys();
  Clicks clicks(app.mouse);
  app.mouse.ShowMouse();
  for (;;) {
    wait_tick(app.pc);
    Key key;
    const bool got = read_key(app.pc, key);
    const std::optional<Clicks::At> at = clicks.poll();
    // A negative result means keep waiting; 0 is already an answer.
    if (const int answer = choose(got ? &key : nullptr, at); answer >= 0) {
      app.mouse.HideMouse();
      return answer;
    }
  }
}

}  // namespace

kestrun::Button framed_button(std::string_view caption, int x1, int y1, int x2, int y2) {
  kestrun::Button b;
  b.name = std::string("\x10\x0A") + std::string(caption);
  b.x1 = static_cast<uint16_t>(x1);
  b.y1 = static_cast<uint16_t>(y1);
  b.x2 = static_cast<uint16_t>(x2);
  b.y2 = static_cast<uint16_t>(y2);
  return b;
}

// The edges count as inside, and the corners may be given in either order.
bool inside(const kestrun::Button& b, int x, int y) {
  return std::min(b.x1, b.x2) <= x && x <= std::max(b.x1, b.x2) && std::min(b.y1, b.y2) <= y &&
         y <= std::max(b.y1, b.y2);
}

// A press is a change from up to held between two calls, so this has to be called every tick; a
// click that starts and ends between calls goes unseen.
std::optional<Clicks::At> Clicks::poll() {
  const bool now = mouse_->lBPressed();
  const bool pressed = now && !down_;
  down_ = now;
  if (!pressed) return std::nullopt;
  return At{mouse_->MouseX(), mouse_->MouseY()};
}

void draw_box(graph::Graph& g, int x1, int y1, int x2, int y2, int frame) {
  g.setfillstyle(graph::SolidFill, graph::Black);
  g.bar(x1, y1, x2, y2);
  g.setcolor(frame);
  g.rectangle(x1, y1, x2, y2);
}

// Fills each line greedily. A word wider than the width is not broken but gets a line of its own.
std::vector<std::string> wrap_text(const graph::Graph& g, std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    const std::string_view word = text.substr(i, end - i);
    const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (!line.empty() && g.textwidth(joined) > width) {
      lines.push_back(line);
      line = std::string(word);
    } else {
      line = joined;
    }
    i = end + 1;
  }
  // Empty text still yields one empty line, so the result is never empty.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

void message_box(App& app, std::string_view text) {
  const Dialog d = draw_dialog(app, text);
  const kestrun::Button ok = framed_button(text::tr("Далее"), 280, d.buttons_y, 360, d.buttons_y + 24);
  kestrun::Showbutton(app.widgets(), ok);
  run_dialog(app, [&](const Key* key, std::optional<Clicks::At> at) {
    if (key && key->scan == 0 && (key->ch == kEnter || key->ch == kEsc || key->ch == ' ')) return 1;
    if (at && inside(ok, at->x, at->y)) return 1;
    return -1;
  });
}

bool question(App& app, std::string_view text) {
  const Dialog d = draw_dialog(app, text);
  const kestrun::Button yes = framed_button(text::tr("Да"), 200, d.buttons_y, 300, d.buttons_y + 24);
  const kestrun::Button no = framed_button(text::tr("Нет"), 340, d.buttons_y, 440, d.buttons_y + 24);
  kestrun::Showbutton(app.widgets(), yes);
  kestrun::Showbutton(app.widgets(), no);
  const std::string yes_keys = text::tr("yYдД"), no_keys = text::tr("nNнН");
  // Both 0 and 1 end the loop, and a key wins over a click in the same tick.
  return run_dialog(app, [&](const Key* key, std::optional<Clicks::At> at) {
           if (key && key->ch != 0) {
             if (key->ch == kEnter || yes_keys.find(static_cast<char>(key->ch)) != std::string::npos)
               return 1;
             if (key->ch == kEsc || no_keys.find(static_cast<char>(key->ch)) != std::string::npos) return 0;
           }
           if (at && inside(yes, at->x, at->y)) return 1;
           if (at && inside(no, at->x, at->y)) return 0;
           return -1;
         }) == 1;
}

}  // namespace kestrun_later
