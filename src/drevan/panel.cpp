// The buttons and the status lines (see panel.h).
#include "drevan/panel.h"

#include <array>
#include <cstdio>

#include "text/i18n.h"

namespace drevan {

namespace {

// The table is indexed by the command's number, so its order must follow enum Command; a new
// command needs its caption at the same place and a larger kCommands. The strings come back
// untranslated, and command_button passes them through tr.
const char* caption_of(Command c) {
  static constexpr std::array<const char*, kCommands> kCaptions = {
      text::tr_noop("Линия"),      text::tr_noop("Низкая стена"), text::tr_noop("Высокая стена"),
      text::tr_noop("Арка"),       text::tr_noop("Дорога"),       text::tr_noop("Выбор"),
      text::tr_noop("Старт"),      text::tr_noop("Финиш"),        text::tr_noop("Объекты"),
      text::tr_noop("Вид"),        text::tr_noop("Тест"),         text::tr_noop("Цвета"),
      text::tr_noop("Импорт SVG"), text::tr_noop("Открыть"),      text::tr_noop("Сохранить"),
      text::tr_noop("Выйти")};
  return kCaptions[static_cast<std::size_t>(c)];
}

// The empty string is for a value outside the four kinds.
std::string kind_text(kestrun::SegmentKind k) {
  switch (k) {
    case kestrun::SegmentKind::Ground:
      return text::tr("линии");
    case kestrun::SegmentKind::LowWall:
      return text::tr("низкие стены");
    case kestrun::SegmentKind::HighWall:
      return text::tr("высокие стены");
    case kestrun::SegmentKind::Arch:
      return text::tr("арки");
  }
  return "";
}

std::string tool_hint(const Editor& e) {
  switch (e.tool) {
    case Tool::kGround:
    case Tool::kLow:
    case Tool::kHigh:
    case Tool::kArch:
      return text::tr("Щелчок - точка цепочки, правая кнопка или Enter - конец цепочки");
    case Tool::kRoad: {
      // The line is rebuilt from the road's present settings on each call. A positive `gates` is
      // shown as the distance in metres between arches, zero as no arches.
      std::string s = text::tr("Дорога: ширина ") + std::to_string(e.road.width) +
                      text::tr(" м ([ ]), края - ") + kind_text(e.road.kind) + text::tr(" (K), арки ");
      s += e.road.gates > 0 ? text::tr("через ") + std::to_string(e.road.gates) + text::tr(" м")
                            : text::tr("нет");
      s += text::tr(" (A). Первая точка замыкает, правая кнопка - конец");
      return s;
    }
    case Tool::kSelect:
      return text::tr("Щелчок или рамка - выбор, тащить - сдвиг, Delete - удалить, 1..4 - вид отрезков");
    case Tool::kStart:
      return text::tr("Нажмите в месте старта и тяните в сторону движения");
    case Tool::kFinish:
      return text::tr("Нажмите в одном углу финиша и тяните к другому");
    case Tool::kObjects:
      // The order matters: a track whose objects cannot be edited says so whether or not it has
      // models, and the model set must be known to exist before the line below reads a name from
      // it. `e.model` counts from 1 and is expected to be within the set.
      if (!e.scenery) return text::tr("Объекты этой трассы здесь не правятся");
      if (!e.models) return text::tr("Нет набора моделей: нарисуйте его в wireframer");
      return text::tr("Модель ") + std::to_string(e.model) + ": " + e.models->Models[e.model - 1].Name +
             text::tr(" (Tab). Щелчок - поставить и повернуть, тащить - сдвиг, правая - удалить");
    case Tool::kView:
      return text::tr("Нажмите в точке взгляда и тяните в сторону взгляда; V - вид со старта");
  }
  return "";
}

}  // namespace

// The commands from kGround to kView are tools and are converted by number, so Tool must list its
// values in the same order; a new command that is no tool belongs after kView.
std::optional<Tool> tool_of(Command c) {
  if (static_cast<int>(c) <= static_cast<int>(Command::kView)) return static_cast<Tool>(c);
  return std::nullopt;
}

// The caption is built from the front: a mark for the tool in use, for the first four commands a
// byte with the colour kind_colour gives their segments, then the translated text. The button and
// the top view thus share one source of colours.
wireframer::Button command_button(const Editor& e, Command c) {
  const int i = static_cast<int>(c);
  std::string caption;
  const auto t = tool_of(c);
  if (t && *t == e.tool) caption += std::string{'\x10', static_cast<char>(graph::Yellow)};
  if (c <= Command::kArch)
    caption.push_back(
        static_cast<char>(kind_colour(static_cast<kestrun::SegmentKind>(c == Command::kGround ? 0
                                                                        : c == Command::kLow  ? 1
                                                                        : c == Command::kHigh ? 2
                                                                                              : 3))));
  caption += text::tr(caption_of(c));
  // Button i starts at 4 + 24 * i and ends 21 lower, so the last one (i = 15) spans 364 to 385 and
  // stays above the status lines at 402.
  return {caption, static_cast<uint16_t>(kButtonLeft), static_cast<uint16_t>(kButtonTop + i * kButtonPitch),
          static_cast<uint16_t>(kButtonRight),
          static_cast<uint16_t>(kButtonTop + i * kButtonPitch + kButtonHeight)};
}

// The reverse of the layout in command_button, so both must use the same constants. Points above
// the first button are refused before the division, which would round them into row 0.
std::optional<Command> command_at(int x, int y) {
  if (x < kButtonLeft || x > kButtonRight || y < kButtonTop) return std::nullopt;
  const int i = (y - kButtonTop) / kButtonPitch;
  // The two rows of pixels between buttons belong to none: y = 25 is still the first button, 26
  // and 27 hit nothing, and 28 is the second.
  if (i >= kCommands || y > kButtonTop + i * kButtonPitch + kButtonHeight) return std::nullopt;
  return static_cast<Command>(i);
}

void draw_panel(Editor& e) {
  auto& g = e.dev.graph;
  g.setviewport(0, 0, g.getmaxx(), g.getmaxy(), true);
  g.setfillstyle(graph::SolidFill, graph::Black);
  // The bar stops one pixel short of the view and of the status area, so the map is left as drawn.
  g.bar(0, 0, e.view.left - 1, kStatusTop - 1);
  for (int i = 0; i < kCommands; ++i)
    wireframer::Showbutton(e.dev, command_button(e, static_cast<Command>(i)));
}

// Nothing is drawn here: the text and colour wait in the editor until draw_status shows them, and
// `redraw` asks for that. A later message replaces an earlier one.
void say(Editor& e, const std::string& text, bool problem) {
  e.message = text;
  e.message_colour = problem ? graph::LightRed : graph::LightGreen;
  e.redraw = true;
}

void draw_status(Editor& e) {
  auto& g = e.dev.graph;
  g.setviewport(0, 0, g.getmaxx(), g.getmaxy(), true);
  g.setfillstyle(graph::SolidFill, graph::Black);
  // The area is cleared first because the texts vary in length and would otherwise leave the ends
  // of old ones behind.
  g.bar(0, kStatusTop - 2, g.getmaxx(), g.getmaxy());
  g.setcolor(graph::DarkGray);
  g.line(0, kStatusTop - 2, g.getmaxx(), kStatusTop - 2);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::TopText);
  char line[160];
  const MapView& v = e.view;
  std::string where;
  // The coordinates are shown only while the pointer is over the view, and after snapping, so with
  // snap on they are grid points and not the pointer's own place.
  if (v.contains(e.mx, e.my)) {
    const auto p = v.snapped(v.wx(e.mx), v.wy(e.my), e.snap);
    std::snprintf(line, sizeof line, "X %d  Y %d", p[0], p[1]);
    where = line;
  }
  // The buffer is used again here; the coordinates were already copied into `where`. %g drops
  // trailing zeros, so the scales read as 0.05 or 25.
  std::snprintf(line, sizeof line, "%g", v.scale());
  std::string head = where + (where.empty() ? "" : "    ") + text::tr("Масштаб: ") + line +
                     text::tr(" м/точку (+ - Home)   Сетка ") + std::to_string(v.grid()) + text::tr(" м: ") +
                     (e.grid ? text::tr("видна") : text::tr("скрыта")) + text::tr(" (G), привязка ") +
                     (e.snap ? text::tr("вкл.") : text::tr("выкл.")) + " (N)";
  g.setcolor(graph::White);
  g.outtextxy(4, kStatusTop + 2, head);
  const std::string file = (e.name.empty() ? text::tr("новая трасса") : e.name) + (e.changed() ? " *" : "") +
                           "   " + std::to_string(e.work.doc.segments.size()) + text::tr(" отр.");
  g.setcolor(graph::LightGray);
  // Right-aligned by its own width, since the name and the segment count change in length.
  g.outtextxy(g.getmaxx() - 4 - g.textwidth(file), kStatusTop + 2, file);
  g.setcolor(graph::LightCyan);
  g.outtextxy(4, kStatusTop + 14, tool_hint(e));
  g.setcolor(e.message_colour);
  g.outtextxy(4, kStatusTop + 26, e.message);
  const auto lines = check_lines(e);
  // At most eight checks fit, in two columns filled row by row: i = 5 goes to the right column at
  // x = 322 and the third row at y = 460. Further ones are not shown.
  for (std::size_t i = 0; i < lines.size() && i < 8; ++i) {
    g.setcolor(lines[i].problem ? graph::LightRed : graph::Green);
    g.outtextxy(4 + static_cast<int>(i % 2) * 318, kStatusTop + 38 + static_cast<int>(i / 2) * 10,
                lines[i].text);
  }
}

}  // namespace drevan
