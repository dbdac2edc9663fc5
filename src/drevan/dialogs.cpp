// Questions, fields and the colours box (see dialogs.h).
#include "drevan/dialogs.h"

#include <algorithm>
#include <array>
#include <utility>

#include "drevan/panel.h"
#include "drevan/preview.h"
#include "text/i18n.h"
#include "wireframer/buttons.h"

namespace drevan {

namespace {

constexpr uint8_t kEsc = 27, kEnter = 13, kBackspace = 8, kAltF4Scan = 107;

// A press that begins now (the button was up in the last frame).
bool pressed_now(Editor& e, bool& was_down) {
  const bool down = e.dev.mouse.lBPressed();
  const bool edge = down && !was_down;
  was_down = down;
  return edge;
}

bool inside(const wireframer::Button& b, int x, int y) {
  return x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
}

void frame_box(Editor& e, int x1, int y1, int x2, int y2) {
  auto& g = e.dev.graph;
  g.setviewport(0, 0, g.getmaxx(), g.getmaxy(), true);
  g.setfillstyle(graph::SolidFill, graph::Black);
  g.bar(x1, y1, x2, y2);
  g.setcolor(graph::Green);
  g.rectangle(x1, y1, x2, y2);
}

}  // namespace

void draw_all(Editor& e) {
  update_checks(e);
  draw_panel(e);
  draw_map(e.dev.graph, e.view, e.work, e.models ? &*e.models : nullptr, overlay_of(e));
  draw_status(e);
}

namespace {

// Esc and the window's close leave every box.
bool is_cancel(const pc::KeyCode& k) {
  return k.ch == kEsc || (k.ch == 0 && k.scan == kAltF4Scan);
}

// The answers' buttons in a row, centred under the question, above the box's bottom y2.
std::vector<wireframer::Button> answer_buttons(const std::vector<Answer>& answers, int y2) {
  std::vector<wireframer::Button> buttons;
  const int bw = 100, gap = 12,
            total = static_cast<int>(answers.size()) * bw + (static_cast<int>(answers.size()) - 1) * gap;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const int bx = 385 - total / 2 + static_cast<int>(i) * (bw + gap);
    buttons.push_back({answers[i].caption, static_cast<uint16_t>(bx), static_cast<uint16_t>(y2 - 40),
                       static_cast<uint16_t>(bx + bw), static_cast<uint16_t>(y2 - 16)});
  }
  return buttons;
}

// The answer's letter by the key's place (any layout), or typed as a small or capital letter.
bool gives(const Answer& a, const pc::KeyCode& k, char us) {
  return a.key != 0 &&
         (us == a.key || k.ch == static_cast<uint8_t>(a.key) || k.ch == static_cast<uint8_t>(a.key - 32));
}

// The answer a key gives: `cancel` for Esc, the first answer for Enter; nothing for other keys.
std::optional<int> key_answer(const pc::KeyCode& k, const std::vector<Answer>& answers, int cancel) {
  if (is_cancel(k)) return cancel;
  const char us = pc::us_character(k.scan);
  for (std::size_t i = 0; i < answers.size(); ++i)
    if (gives(answers[i], k, us)) return static_cast<int>(i);
  if (k.ch == kEnter && !answers.empty()) return 0;
  return std::nullopt;
}

// The button under the pointer, once the mouse button is up again.
std::optional<int> clicked_button(Editor& e, const std::vector<wireframer::Button>& buttons) {
  const int mx = e.dev.mouse.MouseX(), my = e.dev.mouse.MouseY();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (inside(buttons[i], mx, my)) {
      while (e.dev.mouse.lBPressed()) wireframer::wait_tick(e.dev.pc);
      return static_cast<int>(i);
    }
  return std::nullopt;
}

void draw_question(Editor& e, const std::string& question, const std::vector<wireframer::Button>& buttons,
                   int x1, int y1, int x2, int y2) {
  auto& g = e.dev.graph;
  frame_box(e, x1, y1, x2, y2);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::CenterText, graph::TopText);
  g.setcolor(graph::Yellow);
  g.outtextxy(385, y1 + 16, question);
  g.settextjustify(graph::LeftText, graph::TopText);
  for (const auto& b : buttons) wireframer::Showbutton(e.dev, b);
}

}  // namespace

int ask(Editor& e, const std::string& question, const std::vector<Answer>& answers, int cancel) {
  auto& g = e.dev.graph;
  auto& pc = e.dev.pc;
  const int w = std::max(300, g.textwidth(question) + 40), x1 = 385 - w / 2, y1 = 150, x2 = x1 + w, y2 = 240;
  const std::vector<wireframer::Button> buttons = answer_buttons(answers, y2);
  pc.flush_keys();
  bool was_down = e.dev.mouse.lBPressed();
  for (;;) {
    draw_question(e, question, buttons, x1, y1, x2, y2);
    wireframer::wait_tick(pc);
    while (pc.keypressed())
      if (const auto a = key_answer(pc.bios_readkey(), answers, cancel)) return *a;
    if (pressed_now(e, was_down))
      if (const auto a = clicked_button(e, buttons)) return *a;
  }
}

namespace {

// The characters a file name may hold here.
bool is_name_character(uint8_t ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' ||
         ch == '.' || ch == '-';
}

void draw_field(Editor& e, const std::string& prompt, const std::string& text, int x1, int y1, int x2,
                int y2) {
  auto& g = e.dev.graph;
  frame_box(e, x1, y1, x2, y2);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::TopText);
  g.setcolor(graph::Yellow);
  g.outtextxy(x1 + 12, y1 + 10, prompt);
  g.setcolor(graph::White);
  g.outtextxy(x1 + 12, y1 + 32, text);
  g.setcolor(graph::Yellow);
  const int cx = x1 + 12 + g.textwidth(text);
  g.line(cx, y1 + 30, cx, y1 + 40);
  g.setcolor(graph::LightGray);
  g.outtextxy(x1 + 12, y1 + 52, text::tr("Enter - готово, Esc - отмена"));
}

}  // namespace

std::optional<std::string> edit_field(Editor& e, const std::string& prompt, std::string text,
                                      std::size_t limit) {
  auto& pc = e.dev.pc;
  pc.flush_keys();
  const int x1 = 185, y1 = 160, x2 = 585, y2 = 230;
  for (;;) {
    draw_field(e, prompt, text, x1, y1, x2, y2);
    wireframer::wait_tick(pc);
    while (pc.keypressed()) {
      const pc::KeyCode k = pc.bios_readkey();
      if (is_cancel(k)) return std::nullopt;
      if (k.ch == kEnter) {
        if (!text.empty()) return text;
      } else if (k.ch == kBackspace) {
        if (!text.empty()) text.pop_back();
      } else if (text.size() < limit && is_name_character(k.ch)) {
        text.push_back(static_cast<char>(k.ch));
      }
    }
  }
}

namespace {

// One line of the colours box: its numbers (one or three), each with a - and a + button.
struct ColourRow {
  std::string label;
  uint8_t* v[3];
  int count;
  int max;
};

// The lines the track's format has: the three surface colours, then for the later edition a
// fourth set and `He`, else the scenery's colour when the track has scenery.
std::vector<ColourRow> colour_rows(Editor& e) {
  Document& d = e.work.doc;
  std::vector<ColourRow> rows = {
      {text::tr("Земля"), {&d.colours[0].r, &d.colours[0].g, &d.colours[0].b}, 3, 63},
      {text::tr("Стены"), {&d.colours[1].r, &d.colours[1].g, &d.colours[1].b}, 3, 63},
      {text::tr("Арки"), {&d.colours[2].r, &d.colours[2].g, &d.colours[2].b}, 3, 63},
  };
  if (d.format == Format::kLater) {
    rows.push_back({text::tr("Набор 4"), {&d.colours[3].r, &d.colours[3].g, &d.colours[3].b}, 3, 63});
    rows.push_back({text::tr("He"), {&d.He, nullptr, nullptr}, 1, 255});
  } else if (e.scenery) {
    rows.push_back({text::tr("Объекты"),
                    {&e.work.objects.colour.r, &e.work.objects.colour.g, &e.work.objects.colour.b},
                    3,
                    63});
  }
  return rows;
}

// The colours box on the screen: its lines and where everything of it lies.
struct ColoursBox {
  std::vector<ColourRow> rows;
  int x1 = 170, y1 = 60, x2 = 600, y2 = 0;
  wireframer::Button done, sky;

  explicit ColoursBox(std::vector<ColourRow> r)
      : rows(std::move(r)),
        y2(120 + static_cast<int>(rows.size()) * 30 + 40),
        done{text::tr("Готово"), static_cast<uint16_t>(x2 - 110), static_cast<uint16_t>(y2 - 34),
             static_cast<uint16_t>(x2 - 10), static_cast<uint16_t>(y2 - 10)},
        sky{text::tr("Небо"), static_cast<uint16_t>(x2 - 220), static_cast<uint16_t>(y2 - 34),
            static_cast<uint16_t>(x2 - 120), static_cast<uint16_t>(y2 - 10)} {}

  int row_count() const { return static_cast<int>(rows.size()); }
  const ColourRow& row(int r) const { return rows[static_cast<std::size_t>(r)]; }
  wireframer::Button minus_at(int r, int c) const {
    const int x = x1 + 110 + c * 100, y = y1 + 40 + r * 30;
    return wireframer::Button{"-", static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                              static_cast<uint16_t>(x + 18), static_cast<uint16_t>(y + 18)};
  }
  wireframer::Button plus_at(int r, int c) const {
    wireframer::Button b = minus_at(r, c);
    b.name = "+";
    b.x1 = static_cast<uint16_t>(b.x1 + 56);
    b.x2 = static_cast<uint16_t>(b.x2 + 56);
    return b;
  }
};

void draw_colours_box(Editor& e, const ColoursBox& box) {
  auto& g = e.dev.graph;
  frame_box(e, box.x1, box.y1, box.x2, box.y2);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::TopText);
  g.setcolor(graph::Yellow);
  g.outtextxy(box.x1 + 12, box.y1 + 10, text::tr("Цвета трассы (R G B, 0..63)"));
  for (int r = 0; r < box.row_count(); ++r) {
    g.setcolor(graph::White);
    g.outtextxy(box.x1 + 12, box.y1 + 44 + r * 30, box.row(r).label);
    for (int c = 0; c < box.row(r).count; ++c) {
      wireframer::Showbutton(e.dev, box.minus_at(r, c));
      wireframer::Showbutton(e.dev, box.plus_at(r, c));
      g.settextjustify(graph::LeftText, graph::TopText);
      g.setcolor(graph::White);
      g.outtextxy(box.minus_at(r, c).x2 + 8, box.y1 + 44 + r * 30, std::to_string(*box.row(r).v[c]));
    }
  }
  wireframer::Showbutton(e.dev, box.sky);
  wireframer::Showbutton(e.dev, box.done);
}

// Reads every key waiting; true when one of them leaves the box (Esc, Enter, the window's close).
bool leave_key_pressed(pc::Pc& pc) {
  bool leave = false;
  while (pc.keypressed()) {
    const pc::KeyCode k = pc.bios_readkey();
    if (is_cancel(k) || k.ch == kEnter) leave = true;
  }
  return leave;
}

// The number under the pointer one down or up, within 0..its row's max.
void step_number(const ColoursBox& box, int mx, int my) {
  for (int r = 0; r < box.row_count(); ++r)
    for (int c = 0; c < box.row(r).count; ++c) {
      uint8_t& v = *box.row(r).v[c];
      if (inside(box.minus_at(r, c), mx, my) && v > 0) --v;
      if (inside(box.plus_at(r, c), mx, my) && v < box.row(r).max) ++v;
    }
}

}  // namespace

void colours_box(Editor& e) {
  auto& pc = e.dev.pc;
  const Work before = e.work;
  const ColoursBox box(colour_rows(e));
  pc.flush_keys();
  bool was_down = e.dev.mouse.lBPressed();
  int held = 0;  // frames a +/- button has been held: it repeats after a moment
  for (;;) {
    draw_colours_box(e, box);
    wireframer::wait_tick(pc);
    bool leave = leave_key_pressed(pc);
    const bool down = e.dev.mouse.lBPressed();
    const bool edge = pressed_now(e, was_down);
    held = down ? held + 1 : 0;
    if (down && (edge || held > 8)) {
      const int mx = e.dev.mouse.MouseX(), my = e.dev.mouse.MouseY();
      step_number(box, mx, my);
      if (edge && inside(box.done, mx, my)) leave = true;
      if (edge && inside(box.sky, mx, my)) {
        while (e.dev.mouse.lBPressed()) wireframer::wait_tick(pc);
        first_person(e, e.work.doc.startx, e.work.doc.starty, e.work.doc.heading, true);
        draw_all(e);  // the race screen left a cleared screen: the editor goes under the box again
        was_down = false;
      }
    }
    if (leave) break;
  }
  while (e.dev.mouse.lBPressed()) wireframer::wait_tick(pc);
  e.commit(before);
  e.redraw = true;
}

}  // namespace drevan
