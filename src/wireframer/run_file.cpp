// One editing run: the frame loop with the model list, the four buttons, the view, mouse editing,
// the view keys, renaming, deleting, saving, importing and leaving.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "text/cp866.h"
#include "text/i18n.h"
#include "wireframer/buttons.h"
#include "wireframer/editor.h"
#include "wireframer/plain_file.h"

namespace wireframer {

namespace {

constexpr int kListRow = 15;  // pixels per model list row
constexpr int kListWidth = 160;
constexpr int kMarkerColumn = 10;  // clicks at or left of it select, right of it rename

// The panel's captions as named constants: clang 14 cannot take a _cp literal inside a braced
// initialiser.
constexpr std::string_view kSaveCaption = text::tr_noop("Сохранить");
constexpr std::string_view kImportCaption = text::tr_noop("Импортировать...");
constexpr std::string_view kRemoveCaption = text::tr_noop("Удалить");
constexpr std::string_view kExitCaption = text::tr_noop("Выйти");

struct RunState {
  bool changed = false;
  bool left_was_up = false;
  int page = 0;
  std::optional<uint8_t> key;
  int mx = 0, my = 0;
  Button save{text::tr(kSaveCaption), 10, 190, 140, 220};
  Button import{text::tr(kImportCaption), 10, 230, 140, 260};
  Button remove{text::tr(kRemoveCaption), 10, 270, 140, 300};
  Button exit{text::tr(kExitCaption), 10, 310, 140, 340};
  // The press that created the last segment is still held: only it stretches the segment.
  bool dragging = false;
};

models::T3DModel* active_model(models::TMap& Map) {
  if (Map.ActiveModel < 1 || Map.ActiveModel > Map.Count || Map.ActiveModel > models::kMaxModels)
    return nullptr;
  return &Map.Models[Map.ActiveModel - 1];
}

void DrawModelList(Wireframer& w) {
  auto& g = w.dev.graph;
  g.setcolor(graph::White);
  g.settextjustify(graph::LeftText, graph::TopText);
  const int count = std::min<int>(w.Map.Count, models::kMaxModels);
  for (int k = 1; k <= count; ++k)
    g.outtextxy(10, kListRow * k - 14, w.Map.Models[static_cast<std::size_t>(k - 1)].Name);
  if (count < models::kMaxModels) g.outtextxy(10, kListRow * count + 1, text::tr("Новая модель"));
  const int a = w.Map.ActiveModel;
  g.line(1, kListRow * a - 7, 8, kListRow * a - 7);
}

void DrawView(Wireframer& w) {
  auto& g = w.dev.graph;
  w.view.SetPort(kViewLeft, 0, kViewRight, kViewBottom, true);
  g.clearviewport();
  w.view.Show(w.Map);
  w.view.level_label();
  g.setviewport(0, 0, 639, kViewBottom, false);
}

// Which file the set goes to, under the list (clipped to the list's width), and in red in the view
// when the last save failed.
void DrawFileLine(Wireframer& w) {
  auto& g = w.dev.graph;
  g.settextjustify(graph::LeftText, graph::TopText);
  g.setviewport(0, 166, kListWidth - 1, 188, true);
  g.setcolor(graph::LightGray);
  g.outtextxy(10, 6, text::tr("Файл: ") + w.Name);
  g.setviewport(0, 0, 639, kViewBottom, false);
  if (w.save_failed) {
    g.setcolor(graph::LightRed);
    g.outtextxy(kViewLeft + 10, 330, text::tr("Не удалось записать ") + w.Name + "!");
  }
}

// The list's own text of row k is taken away before a name field edits that name in the row: the
// field writes its copy centred on its own line, which the font need not put on the list's rows,
// and two copies a few rows apart would garble the name while it is typed.
void wipe_list_row(Wireframer& w, int k) {
  auto& g = w.dev.graph;
  g.setfillstyle(graph::SolidFill, graph::Black);
  g.bar(kMarkerColumn - 1, kListRow * k - 14, kListWidth - 1, kListRow * k - 1);
}

void DrawFrame(Wireframer& w, RunState& s) {
  auto& g = w.dev.graph;
  s.page = 1 - s.page;
  g.setactivepage(s.page);
  g.cleardevice();
  for (const Button* b : {&s.save, &s.import, &s.remove, &s.exit}) Showbutton(w.dev, *b);
  DrawModelList(w);
  DrawView(w);
  DrawFileLine(w);
  g.setvisualpage(s.page);
}

// Writes the set; a failure keeps the set marked as changed and is shown until a save succeeds.
bool save(Wireframer& w, RunState& s) {
  const bool ok = models::WriteMap(w.dev.pc.dos(), w.Name, w.Map);
  w.save_failed = !ok;
  s.changed = !ok;
  return ok;
}

// A save the user asked for, told to the user when it worked.
bool save_and_tell(Wireframer& w, RunState& s) {
  if (!save(w, s)) return false;
  w.dev.pc.notice(text::tr("Сохранено: ") + w.Name);
  return true;
}

// The read key, or none; an extended key's second code is read and dropped (a close is noted).
std::optional<uint8_t> read_frame_key(Devices& dev) {
  auto& pc = dev.pc;
  if (!pc.keypressed()) return std::nullopt;
  const uint8_t c = pc.readkey();
  if (c == 0) {
    if (pc.take_close_key({c, pc.readkey()})) dev.closing = true;
    return std::nullopt;
  }
  return c;
}

// "Сохранить (Y / N)?": true for Y or y, false for N or n; every other key is ignored.
bool ask_save(Wireframer& w) {
  auto& g = w.dev.graph;
  auto& pc = w.dev.pc;
  g.setcolor(graph::Red);
  g.settextjustify(graph::LeftText, graph::TopText);
  g.outtextxy(260, 175, text::tr("Сохранить (Y / N)?"));
  pc.flush_keys();
  for (;;) {
    const uint8_t c = pc.readkey();
    if (c == 0) {
      pc.readkey();
      continue;
    }
    if (c == 'Y' || c == 'y') return true;
    if (c == 'N' || c == 'n') return false;
  }
}

void new_model(Wireframer& w, RunState& s) {
  auto& Map = w.Map;
  s.page = 1;  // the next DrawFrame draws and shows page 0, where the name is then typed
  Map.Models[Map.ActiveModel - 1].Count = 0;
  DrawFrame(w, s);
  ++Map.Count;
  auto& model = Map.Models[Map.ActiveModel - 1];
  model.Count = 0;
  model.Name = "Новая модель"_cp;
  wipe_list_row(w, Map.Count);
  read1name(w.dev, 10, static_cast<int16_t>(kListRow * Map.Count - 11), model.Name);
  w.dev.graph.settextjustify(graph::LeftText, graph::TopText);
  s.changed = true;
  w.dev.mouse.HideMouse();
}

void list_click(Wireframer& w, RunState& s) {
  const int k = s.my / kListRow + 1;
  if (!(s.left_was_up && k <= w.Map.Count + 1 && k <= models::kMaxModels && s.mx < kListWidth)) return;
  auto& g = w.dev.graph;
  if (s.mx <= kMarkerColumn) {
    g.setcolor(graph::Black);
    g.line(1, kListRow * w.Map.ActiveModel - 7, 8, kListRow * w.Map.ActiveModel - 7);
    w.Map.ActiveModel = static_cast<uint8_t>(k);
    g.setcolor(graph::White);
    g.line(1, kListRow * k - 7, 8, kListRow * k - 7);
  } else if (k <= w.Map.Count) {
    s.page = 1;
    DrawFrame(w, s);
    wipe_list_row(w, k);
    read1name(w.dev, 10, static_cast<int16_t>(kListRow * k - 11),
              w.Map.Models[static_cast<std::size_t>(k - 1)].Name);
    w.dev.mouse.HideMouse();
    s.changed = true;
  }
}

// The set of Name when it is a plain file that reads as a set, else an empty set; model 1 active.
void load_set(Wireframer& w) {
  auto& dos = w.dev.pc.dos();
  models::TMap m;
  if (!w.Name.empty() && is_plain_file(dos, w.Name) && models::ReadMap(dos, w.Name, m)) {
    w.Map = m;
  } else {
    w.Map.Count = 0;
  }
  w.Map.ActiveModel = 1;
}

// The start of a frame: 1. the key and the mouse; 2. a new model when the "Новая модель" row is
// active (or the set is empty); 3. the frame drawn on the hidden page and shown, 4. the cursor on
// it; 5. one frame a tick at most.
void begin_frame(Wireframer& w, RunState& s) {
  auto& pc = w.dev.pc;
  s.key = read_frame_key(w.dev);
  s.mx = w.dev.mouse.MouseX();
  s.my = w.dev.mouse.MouseY();
  if (w.Map.ActiveModel == w.Map.Count + 1 && w.Map.ActiveModel <= models::kMaxModels) new_model(w, s);
  DrawFrame(w, s);
  w.view.draw_cursor(s.mx, s.my);
  while (static_cast<int32_t>(pc.ticks()) == w.T) pc.idle();
  w.T = static_cast<int32_t>(pc.ticks());
}

// The right button over the view: 1. the active model's segments at the cursor go; 2. the set
// counts as changed, also when nothing was there.
void right_press(Wireframer& w, RunState& s) {
  if (!w.dev.mouse.rBPressed() || s.mx < kViewLeft) return;
  if (auto* m = active_model(w.Map))
    if (const auto p = w.view.cursor_point(s.mx, s.my)) w.view.delete_at(*m, *p);
  s.changed = true;
}

// "Выйти" held: true when the run ends. 1. An unchanged set leaves at once; 2. a changed one asks,
// and N leaves; 3. Y saves, and a save that fails keeps the run going.
bool may_leave(Wireframer& w, RunState& s) {
  return !s.changed || !ask_save(w) || save_and_tell(w, s);
}

// "Удалить" at a new press: 1. the active model goes; 2. the one before it becomes active; 3. the
// set counts as changed.
void remove_active(Wireframer& w, RunState& s) {
  models::DeleteModel(w.Map, w.Map.ActiveModel);
  if (w.Map.ActiveModel > 1) --w.Map.ActiveModel;
  s.changed = true;
}

// The left button in the view: 1. a press that begins there adds a segment at the cursor point to
// the active model (while it has fewer than 30); 2. while that press is held, the segment's end
// follows the cursor.
void left_in_view(Wireframer& w, RunState& s, bool left) {
  const auto cursor = w.view.cursor_point(s.mx, s.my);
  auto* m = active_model(w.Map);
  if (!cursor || !m) return;
  if (left && s.left_was_up && m->Count < models::kMaxLines) {
    const auto v = [](uint8_t c) { return static_cast<uint8_t>(17 * c); };
    m->Lines[m->Count] = models::T3DPoint{v(cursor->X), v(cursor->Y), v(cursor->Z)};
    ++m->Count;
    s.changed = true;
    s.dragging = true;
  }
  if (w.dev.mouse.lBPressed() && s.dragging && m->Count > 0) {
    auto& l = m->Lines[m->Count - 1];
    l.X = static_cast<uint8_t>((l.X & 15) | cursor->X << 4);
    l.Y = static_cast<uint8_t>((l.Y & 15) | cursor->Y << 4);
    l.Z = static_cast<uint8_t>((l.Z & 15) | cursor->Z << 4);
  }
}

// "Импортировать..." held: 1. the import picker, and a model taken from it changes the set (a new
// file name chosen there does not: the set is only written there by the next save); 2. the press
// that chose there is waited out and drags nothing.
void import_into_active(Wireframer& w, RunState& s) {
  w.dev.mouse.HideMouse();
  if (auto* m = active_model(w.Map); m && OpenModel(w, *m)) s.changed = true;
  while (w.dev.mouse.lBPressed()) wait_tick(w.dev.pc);
  s.dragging = false;
}

}  // namespace

// One run: 1. the set is loaded and the screen, the view and the run's state start afresh; then
// each frame 2. begins (key, mouse, new model, drawing, tick); 3. the view keys; 4. a click in the
// list; 5. the right button; 6. "Выйти"; 7. "Удалить" once a press; 8. "Сохранить" in every frame
// it is held; 9. drawing with the left button; 10. the release noted; 11. "Импортировать...".
void RunFile(Wireframer& w) {
  auto& mouse = w.dev.mouse;
  load_set(w);
  w.dev.pc.set_open_file(w.Name);
  w.dev.graph.cleardevice();
  RunState s;
  w.view.reset();
  w.save_failed = false;
  for (;;) {
    begin_frame(w, s);
    // A close (read here, or one that ended a name field or a picker) leaves as "Выйти" does
    // and then ends the program; a save that fails keeps the run going.
    if (w.dev.closing) {
      w.dev.closing = false;
      if (may_leave(w, s)) Hal(w);
    }
    w.view.SetRot();
    if (s.key) w.view.view_key(*s.key);
    const bool left = mouse.lBPressed();
    if (left) list_click(w, s);
    right_press(w, s);
    if (Buttonpressed(w.dev, s.exit) && may_leave(w, s)) {
      mouse.HideMouse();
      return;
    }
    if (s.left_was_up && Buttonpressed(w.dev, s.remove)) remove_active(w, s);
    // The set is written in every frame the button is held; the user is told once a press.
    if (Buttonpressed(w.dev, s.save) && save(w, s) && s.left_was_up)
      w.dev.pc.notice(text::tr("Сохранено: ") + w.Name);
    left_in_view(w, s, left);
    s.left_was_up = !mouse.lBPressed();
    if (s.left_was_up) s.dragging = false;
    if (Buttonpressed(w.dev, s.import)) import_into_active(w, s);
  }
}

}  // namespace wireframer
