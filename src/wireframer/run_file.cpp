// One editing run: the frame loop with the model list, the four buttons, the view, mouse editing,
// the view keys, renaming, deleting, saving, importing and leaving.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "text/cp866.h"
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
constexpr std::string_view kSaveCaption = "Сохранить"_cp;
constexpr std::string_view kImportCaption = "Импортировать..."_cp;
constexpr std::string_view kRemoveCaption = "Удалить"_cp;
constexpr std::string_view kExitCaption = "Выйти"_cp;

struct RunState {
  bool changed = false;
  bool left_was_up = false;
  int page = 0;
  std::optional<uint8_t> key;
  int mx = 0, my = 0;
  Button save{std::string(kSaveCaption), 10, 190, 140, 220};
  Button import{std::string(kImportCaption), 10, 230, 140, 260};
  Button remove{std::string(kRemoveCaption), 10, 270, 140, 300};
  Button exit{std::string(kExitCaption), 10, 310, 140, 340};
  // The left button has been up at least once in this run: a press carried over from the picker
  // does not work the level-triggered buttons ("Сохранить", "Импортировать...", "Выйти").
  bool armed = false;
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
  if (count < models::kMaxModels) g.outtextxy(10, kListRow * count + 1, "Новая модель"_cp);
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
  g.outtextxy(10, 6, std::string("Файл: "_cp) + w.Name);
  g.setviewport(0, 0, 639, kViewBottom, false);
  if (w.save_failed) {
    g.setcolor(graph::LightRed);
    g.outtextxy(kViewLeft + 10, 330, std::string("Не удалось записать "_cp) + w.Name + "!");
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

// The read key, or none; an extended key's second code is read and dropped.
std::optional<uint8_t> read_frame_key(pc::Pc& pc) {
  if (!pc.keypressed()) return std::nullopt;
  const uint8_t c = pc.readkey();
  if (c == 0) {
    pc.readkey();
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
  g.outtextxy(260, 175, "Сохранить (Y / N)?"_cp);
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

}  // namespace

void RunFile(Wireframer& w) {
  auto& Map = w.Map;
  auto& mouse = w.dev.mouse;
  auto& pc = w.dev.pc;
  std::optional<models::TMap> loaded;
  if (!w.Name.empty() && is_plain_file(pc.dos(), w.Name)) {
    models::TMap m;
    if (models::ReadMap(pc.dos(), w.Name, m)) loaded = m;
  }
  if (loaded) {
    Map = *loaded;
  } else {
    Map.Count = 0;
  }
  Map.ActiveModel = 1;
  pc.set_open_file(w.Name);
  w.dev.graph.cleardevice();
  RunState s;
  w.view.reset();
  w.save_failed = false;

  for (;;) {
    // 1. The key and the mouse.
    s.key = read_frame_key(pc);
    s.mx = mouse.MouseX();
    s.my = mouse.MouseY();
    // 2. A new model when the "Новая модель" row is active (or the set is empty).
    if (Map.ActiveModel == Map.Count + 1 && Map.ActiveModel <= models::kMaxModels) new_model(w, s);
    // 3, 4. The frame on the hidden page, shown; the cursor on it.
    DrawFrame(w, s);
    w.view.draw_cursor(s.mx, s.my);
    // 5. One frame a tick at most.
    while (static_cast<int32_t>(pc.ticks()) == w.T) pc.idle();
    w.T = static_cast<int32_t>(pc.ticks());
    // 6. The view keys.
    w.view.SetRot();
    if (s.key) w.view.view_key(*s.key);
    const bool left = mouse.lBPressed();
    // 7. A click in the model list.
    if (left) list_click(w, s);
    // 8. The right button deletes at the cursor.
    if (mouse.rBPressed() && s.mx >= kViewLeft) {
      if (auto* m = active_model(Map))
        if (const auto p = w.view.cursor_point(s.mx, s.my)) w.view.delete_at(*m, *p);
      s.changed = true;
    }
    // 9. Leaving, with the question when the set changed. A save that fails keeps the run going.
    if (s.armed && Buttonpressed(w.dev, s.exit)) {
      if (!s.changed || !ask_save(w) || save(w, s)) {
        mouse.HideMouse();
        return;
      }
    }
    // 10. Deleting the active model.
    if (s.left_was_up && Buttonpressed(w.dev, s.remove)) {
      models::DeleteModel(Map, Map.ActiveModel);
      if (Map.ActiveModel > 1) --Map.ActiveModel;
      s.changed = true;
    }
    // 11. Saving, in every frame the button is held.
    if (s.armed && Buttonpressed(w.dev, s.save)) save(w, s);
    // 12. A new segment where a press begins in the view.
    const auto cursor = w.view.cursor_point(s.mx, s.my);
    if (left && s.left_was_up && cursor) {
      if (auto* m = active_model(Map); m && m->Count < models::kMaxLines) {
        const auto v = [](uint8_t c) { return static_cast<uint8_t>(17 * c); };
        m->Lines[m->Count] = models::T3DPoint{v(cursor->X), v(cursor->Y), v(cursor->Z)};
        ++m->Count;
        s.changed = true;
        s.dragging = true;
      }
    }
    // 13. Its end follows the cursor while that press is held.
    if (mouse.lBPressed() && cursor && s.dragging) {
      if (auto* m = active_model(Map); m && m->Count > 0) {
        auto& l = m->Lines[m->Count - 1];
        l.X = static_cast<uint8_t>((l.X & 15) | cursor->X << 4);
        l.Y = static_cast<uint8_t>((l.Y & 15) | cursor->Y << 4);
        l.Z = static_cast<uint8_t>((l.Z & 15) | cursor->Z << 4);
      }
    }
    // 14.
    s.left_was_up = !mouse.lBPressed();
    if (s.left_was_up) {
      s.armed = true;
      s.dragging = false;
    }
    // 15. Importing a model into the active one.
    if (s.armed && Buttonpressed(w.dev, s.import)) {
      mouse.HideMouse();
      const std::string before = w.Name;
      if (auto* m = active_model(Map); m && OpenModel(w, *m)) s.changed = true;
      // A new file name chosen in the import picker is where the set goes now: it counts as a
      // change, so that leaving asks whether to write it there.
      if (w.Name != before) s.changed = true;
      while (mouse.lBPressed()) wait_tick(pc);
      s.dragging = false;
    }
  }
}

}  // namespace wireframer
