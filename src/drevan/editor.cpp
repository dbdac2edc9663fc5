// The editor's program: start-up, the frame loop (keys, buttons, the mouse in the top view, the
// screen drawn again when anything changed), opening, saving with its questions, importing a
// drawing and leaving.
#include "drevan/editor.h"

#include <algorithm>
#include <array>
#include <span>

#include "drevan/dialogs.h"
#include "drevan/edits.h"
#include "drevan/panel.h"
#include "drevan/preview.h"
#include "formats/objects.h"
#include "text/i18n.h"
#include "trackbuild/svg_roads.h"
#include "wireframer/editor.h"

namespace drevan {

namespace {

constexpr uint8_t kEsc = 27, kEnter = 13, kBackspace = 8, kTab = 9, kCtrlS = 19, kCtrlY = 25, kCtrlZ = 26;
constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77, kScanDelete = 83,
                  kScanHome = 71, kScanPgUp = 73, kScanPgDn = 81, kScanF2 = 60, kScanAltF4 = 107;

// The answers of the yes-or-no questions.
std::vector<Answer> yes_no_cancel() {
  return {{text::tr("Да"), 'y'}, {text::tr("Нет"), 'n'}, {text::tr("Отмена"), 0}};
}

// The view of an opened track: all of it.
void reset_view(Editor& e) {
  e.view = track_view(e.work);
  e.selected.assign(e.work.doc.segments.size(), false);
  e.chain_last.reset();
  e.road_points.clear();
  e.drag = {};
  e.checks_stale = true;
  e.redraw = true;
}

// Saves the track; asks for a name when it has none, for the format of a later-edition track,
// and whether to drop the record when the geometry it was driven on has changed.
bool save(Editor& e) {
  if (e.name.empty()) {
    const auto typed = edit_field(e, text::tr("Имя файла трассы:"), "");
    e.redraw = true;
    if (!typed) return false;
    const std::string name = track_file_name(*typed);
    if (e.dev.pc.dos().exists(name) && ask(e, name + text::tr(" уже есть. Заменить?"),
                                           {{text::tr("Да"), 'y'}, {text::tr("Нет"), 'n'}}, 1) != 0)
      return false;
    e.name = name;
    e.dev.pc.set_open_file(e.name);
    // The model set beside the new name is the track's now; an object list there is what the
    // objects are compared with, so the placed ones replace it.
    Opened beside;
    read_scenery(e.dev.pc.dos(), e.name, beside);
    if (!e.models) e.models = beside.models;
    e.scenery = beside.scenery;
    e.saved.objects = beside.work.objects;
  }
  Format format = e.work.doc.format == Format::kOld ? Format::kCurrent : e.work.doc.format;
  if (e.work.doc.format == Format::kLater) {
    const int a = ask(e, text::tr("Формат: позднего издания (с результатами) или игры Kestrun?"),
                      {{text::tr("Позднее"), 'l'}, {text::tr("Игры"), 'k'}, {text::tr("Отмена"), 0}}, 2);
    e.redraw = true;
    if (a == 2) return false;
    format = a == 0 ? Format::kLater : Format::kCurrent;
  }
  bool drop = false;
  if (has_record(e.work.doc) && !same_geometry(e.work.doc, e.saved.doc)) {
    const int a = ask(e, text::tr("Трасса изменилась, её рекорд проехан по другой. Удалить рекорд?"),
                      yes_no_cancel(), 2);
    e.redraw = true;
    if (a == 2) return false;
    drop = a == 0;
  }
  std::string problem;
  const ObjectList* on_disk = e.scenery ? &e.saved.objects : nullptr;
  if (!save_track(e.dev.pc.dos(), e.name, e.work, format, drop, on_disk, problem)) {
    say(e, problem, true);
    return false;
  }
  // What was written is what the document is now: its format, and its record if one was dropped.
  std::string ignored;
  if (const auto reread = decode_document(encode_document(e.work.doc, format, drop), ignored)) {
    const Work before = e.work;
    e.work.doc = *reread;
    if (!(before.doc == e.work.doc)) e.history.changed(before);
  }
  e.saved = e.work;
  say(e, text::tr("Записано: ") + e.name);
  return true;
}

// True when the work may be left: nothing unsaved, or saved, or the user lets it go.
bool may_leave(Editor& e) {
  if (!e.changed()) return true;
  const int a = ask(e, text::tr("Трасса изменена. Сохранить?"), yes_no_cancel(), 2);
  e.redraw = true;
  if (a == 2) return false;
  return a == 1 || save(e);
}

[[noreturn]] void quit(Editor& e) {
  e.dev.mouse.HideMouse();
  e.dev.graph.closegraph();
  e.dev.pc.halt(0);
}

void import_svg(Editor& e) {
  const auto typed = edit_field(e, text::tr("Рисунок SVG (имя файла):"), "", 40);
  e.redraw = true;
  if (!typed) return;
  std::string name = *typed;
  if (name.find('.') == std::string::npos) name += ".svg";
  std::string problem;
  const auto bytes = read_whole(e.dev.pc.dos(), name, problem);
  if (!bytes) {
    say(e, name + ": " + problem, true);
    return;
  }
  std::string error;
  const auto lines =
      trackbuild::read_svg(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                           error, e.road.step / 4.0);
  if (!lines) {
    say(e, name + text::tr(": не читается (") + error + ")", true);
    return;
  }
  trackbuild::SvgRoadOptions o;
  o.kind = e.road.kind;
  o.width = e.road.width;
  o.step = e.road.step;
  o.gates = e.road.gates;
  const auto roads = trackbuild::roads_from_svg(*lines, o);
  if (roads.empty()) {
    say(e, name + text::tr(": в рисунке нет линий"), true);
    return;
  }
  const Work before = e.work;
  for (const trackbuild::RoadSpec& r : roads)
    if (!add_road(e.work.doc, e.selected, r, problem)) {
      e.work = before;
      e.selected.assign(e.work.doc.segments.size(), false);
      say(e, name + ": " + problem, true);
      return;
    }
  e.commit(before);
  say(e, name + text::tr(": дорог ") + std::to_string(roads.size()));
}

void open_command(Editor& e) {
  if (!may_leave(e)) return;
  const auto typed = edit_field(e, text::tr("Открыть трассу (имя файла):"), "");
  e.redraw = true;
  if (!typed) return;
  open_into(e, track_file_name(*typed));
}

void run_command(Editor& e, Command c) {
  if (const auto t = tool_of(c)) {
    // With segments selected, a kind's button changes their kind.
    const bool kind_button = c <= Command::kArch;
    if (kind_button && e.tool == Tool::kSelect &&
        std::find(e.selected.begin(), e.selected.end(), true) != e.selected.end()) {
      const Work before = e.work;
      set_kind_selected(e.work.doc, e.selected,
                        static_cast<kestrun::SegmentKind>(c == Command::kGround ? 0
                                                          : c == Command::kLow  ? 1
                                                          : c == Command::kHigh ? 2
                                                                                : 3));
      e.commit(before);
      e.redraw = true;
      return;
    }
    finish_drawing(e, true);
    e.tool = *t;
    e.redraw = true;
    return;
  }
  switch (c) {
    case Command::kTest:
      finish_drawing(e, false);
      test_drive(e);
      break;
    case Command::kColours:
      colours_box(e);
      break;
    case Command::kImport:
      import_svg(e);
      break;
    case Command::kOpen:
      open_command(e);
      break;
    case Command::kSave:
      finish_drawing(e, true);
      save(e);
      break;
    case Command::kExit:
      finish_drawing(e, false);
      if (may_leave(e)) quit(e);
      break;
    default:
      break;
  }
  e.redraw = true;
}

void undo(Editor& e, bool redo) {
  finish_drawing(e, false);
  if (redo ? e.history.redo(e.work) : e.history.undo(e.work)) {
    e.selected.assign(e.work.doc.segments.size(), false);
    e.checks_stale = true;
    say(e, redo ? text::tr("Повторено") : text::tr("Отменено"));
  }
}

// The editor's keys, each with its step: extended keys by scan code, others by character,
// letters by the key's place (so any layout works).
struct KeyAction {
  int code;
  void (*act)(Editor&);
};

void zoom_by(Editor& e, int steps) {
  e.view.zoom_at(steps, static_cast<int>(e.view.centre_sx()), static_cast<int>(e.view.centre_sy()));
}

void delete_key(Editor& e) {
  if (e.tool != Tool::kSelect) return;
  const Work before = e.work;
  delete_selected(e.work.doc, e.selected);
  e.commit(before);
}

void leave_key(Editor& e) {
  finish_drawing(e, false);
  if (may_leave(e)) quit(e);
}

// Home: the whole track in view; pressed again (the view is that already), the whole field.
void home_key(Editor& e) {
  const MapView track = track_view(e.work);
  e.view = e.view == track ? MapView{} : track;
}

constexpr std::array<KeyAction, 10> kExtendedKeys = {{
    {kScanUp, [](Editor& e) { e.view.pan_pixels(0, -100); }},
    {kScanDown, [](Editor& e) { e.view.pan_pixels(0, 100); }},
    {kScanLeft, [](Editor& e) { e.view.pan_pixels(-100, 0); }},
    {kScanRight, [](Editor& e) { e.view.pan_pixels(100, 0); }},
    {kScanPgUp, [](Editor& e) { zoom_by(e, 1); }},
    {kScanPgDn, [](Editor& e) { zoom_by(e, -1); }},
    {kScanHome, home_key},
    {kScanDelete, delete_key},
    {kScanF2, [](Editor& e) { save(e); }},
    {kScanAltF4, leave_key},
}};

// Esc ends the drawing and clears the selection.
void escape_key(Editor& e) {
  finish_drawing(e, false);
  e.selected.assign(e.work.doc.segments.size(), false);
}

// Backspace takes back the road tool's last point.
void drop_road_point(Editor& e) {
  if (!e.road_points.empty()) e.road_points.pop_back();
}

void next_model(Editor& e) {
  if (e.models && e.models->Count > 0) e.model = e.model % e.models->Count + 1;
}

constexpr std::array<KeyAction, 12> kCharacterKeys = {{
    {kCtrlZ, [](Editor& e) { undo(e, false); }},
    {kCtrlY, [](Editor& e) { undo(e, true); }},
    {kCtrlS, [](Editor& e) { save(e); }},
    {kEsc, escape_key},
    {kEnter, [](Editor& e) { finish_drawing(e, true); }},
    {kBackspace, drop_road_point},
    {kTab, next_model},
    {'+', [](Editor& e) { zoom_by(e, 1); }},
    {'=', [](Editor& e) { zoom_by(e, 1); }},
    {'-', [](Editor& e) { zoom_by(e, -1); }},
    {'[', [](Editor& e) { e.road.width = std::max(2, e.road.width - 2); }},
    {']', [](Editor& e) { e.road.width = std::min(200, e.road.width + 2); }},
}};

// The road tool's edges: the next of the four kinds, round again.
void next_road_kind(Editor& e) {
  e.road.kind = static_cast<kestrun::SegmentKind>((static_cast<int>(e.road.kind) + 1) % 4);
}

// The road tool's arches: none, then every 50, 100 and 200 metres.
void next_gate_interval(Editor& e) {
  e.road.gates = e.road.gates == 0 ? 50 : e.road.gates == 50 ? 100 : e.road.gates == 100 ? 200 : 0;
}

// Turns the object under the pointer by a 32nd of a turn.
void turn_object(Editor& e) {
  if (e.tool != Tool::kObjects || !e.scenery) return;
  const double radius = std::max(5 * e.view.scale(), 2.5);
  if (const auto hit = object_at(e.work.objects, e.view.wx(e.mx), e.view.wy(e.my), radius)) {
    const Work before = e.work;
    e.work.objects.objects[*hit].heading = static_cast<uint8_t>(e.work.objects.objects[*hit].heading + 8);
    e.commit(before);
  }
}

constexpr std::array<KeyAction, 6> kLetterKeys = {{
    {'g', [](Editor& e) { e.grid = !e.grid; }},
    {'n', [](Editor& e) { e.snap = !e.snap; }},
    {'k', next_road_kind},
    {'a', next_gate_interval},
    {'v', [](Editor& e) { first_person(e, e.work.doc.startx, e.work.doc.starty, e.work.doc.heading); }},
    {'r', turn_object},
}};

// Works the key's step from the table; false when the table has no such key.
bool run_key(std::span<const KeyAction> keys, int code, Editor& e) {
  for (const KeyAction& k : keys)
    if (k.code == code) {
      k.act(e);
      return true;
    }
  return false;
}

void key(Editor& e, pc::KeyCode k) {
  const char us = pc::us_character(k.scan);
  e.redraw = true;
  if (k.ch == 0) {
    run_key(kExtendedKeys, k.scan, e);
    return;
  }
  if (run_key(kCharacterKeys, k.ch, e)) return;
  // 1..4 give the selected segments a kind.
  if (us >= '1' && us <= '4' && e.tool == Tool::kSelect) {
    const Work before = e.work;
    set_kind_selected(e.work.doc, e.selected, static_cast<kestrun::SegmentKind>(us - '1'));
    e.commit(before);
    return;
  }
  run_key(kLetterKeys, us, e);
}

void frame(Editor& e) {
  auto& pc = e.dev.pc;
  auto& mouse = e.dev.mouse;
  while (pc.keypressed()) key(e, pc.bios_readkey());
  const int mx = mouse.MouseX(), my = mouse.MouseY();
  if (mx != e.mx || my != e.my) {
    e.mx = mx;
    e.my = my;
    e.redraw = true;  // the coordinates under the pointer
  }
  if (const int w = mouse.MouseWheel(); w != 0 && e.view.contains(e.mx, e.my)) {
    e.view.zoom_at(w < 0 ? 1 : -1, e.mx, e.my);
    e.redraw = true;
  }
  const bool left = mouse.lBPressed(), right = mouse.rBPressed(), middle = mouse.mBPressed();
  if (left && !e.left_was && e.drag.kind == Editor::Drag::kNone)
    if (const auto c = command_at(e.mx, e.my)) {
      e.left_was = true;
      run_command(e, *c);
      // The press that worked a button does not act again when it ends in the view.
      while (mouse.lBPressed()) wireframer::wait_tick(pc);
      e.left_was = false;
      return;
    }
  map_mouse(e, left, right, middle);
  e.left_was = left;
  e.right_was = right;
  e.middle_was = middle;
  if (e.quit_requested) {
    e.quit_requested = false;
    if (may_leave(e)) quit(e);
  }
  if (e.redraw) {
    draw_all(e);
    e.redraw = false;
  }
  wireframer::wait_tick(pc);
}

}  // namespace

bool open_into(Editor& e, const std::string& name) {
  bool is_new = false;
  std::string problem;
  auto opened = open_track(e.dev.pc.dos(), name, is_new, problem);
  if (!opened) {
    say(e, name + ": " + problem, true);
    return false;
  }
  e.name = name;
  e.work = opened->work;
  e.saved = e.work;
  e.models = opened->models;
  e.scenery = opened->scenery;
  e.model = 1;
  e.history.clear();
  reset_view(e);
  e.dev.pc.set_open_file(e.name);
  std::string words = is_new ? text::tr("Новая трасса ") + name : text::tr("Открыта ") + name;
  for (const std::string& n : opened->notes) words += "; " + n;
  say(e, words, !opened->notes.empty() && !is_new);
  return true;
}

void drevan_main(pc::Pc& pc, const std::vector<std::string>& args) {
  graph::Graph graph(pc);
  mouse::Mouse mouse(pc);
  auto e = std::make_unique<Editor>(Devices{pc, graph, mouse});
  graph.initgraph(graph::VgaHi);
  mouse.MouseZone(0, 0, 639, 479);
  mouse.MouseGotoXY(385, 200);
  mouse.WheelOn();
  mouse.ShowMouse();
  graph.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  graph.settextjustify(graph::LeftText, graph::TopText);
  e->work.doc = new_document();
  e->saved = e->work;
  reset_view(*e);
  say(*e, text::tr("Новая трасса"));
  if (!args.empty()) open_into(*e, wireframer::name_from_argument(args[0]));
  for (;;) frame(*e);
}

}  // namespace drevan
