// The start menu (menu_room.h).
#include "kestrun_later/menu_room.h"

#include <algorithm>
#include <array>
#include <memory>

#include "kestrun_later/map_view.h"
#include "kestrun_later/ui.h"
#include "later/busobj.h"
#include "later/track.h"
#include "text/i18n.h"

namespace kestrun_later {

namespace {

// Runs the start menu: each draw_ method paints one panel from the shared state in app_.st, and
// run() passes keys and clicks to handlers that change this state and repaint only the panels
// affected. The handlers return true when the menu is to close, with the choice already set. The
// highlighted track is also loaded into the shared state, by the preview. The constants below
// serve both drawing and hit testing, so a panel and its clickable area move together.
constexpr int kListX1 = 0, kListX2 = 150, kListTop = 22, kRowPitch = 12;
// (479 - 22 - 4) / 12 gives 37 whole rows.
constexpr int kListRows = (479 - kListTop - 4) / kRowPitch;
constexpr int kMapX1 = 480, kMapY1 = 18, kMapX2 = 639, kMapY2 = 179;
constexpr int kNameX1 = 160, kNameY1 = 160, kNameX2 = 470, kNameY2 = 230;
constexpr int kNamesX1 = 480, kNamesY1 = 190, kNamesX2 = 639, kNamesY2 = 330;
constexpr int kNamesTop = 210, kNamesRows = (kNamesY2 - kNamesTop - 2) / kRowPitch;
// Bus number for each button from top to bottom, read by both drawing and clicking. The arrow keys
// step BusNum itself, so they follow the buttons only while this order is ascending.
constexpr std::array<uint8_t, 4> kBusOrder = {0, 1, 2, 3};

// Buttons are 20 pixels high at a pitch of 26, so clicks in the 6-pixel gaps hit none. The caption
// is left empty for draw_buses to fill in.
kestrun::Button bus_button(int i) {
  return framed_button("", 180, 34 + i * 26, 300, 54 + i * 26);
}
// Made when asked, not at start-up: their captions come in the language chosen by then.
kestrun::Button race_button() {
  return framed_button(text::tr("Начать&гонку"), 500, 344, 620, 384);
}
kestrun::Button results_button() {
  return framed_button(text::tr("Результаты"), 500, 392, 620, 420);
}
kestrun::Button leave_button() {
  return framed_button(text::tr("Выйти"), 500, 428, 620, 456);
}

// Sets up a throwaway bus so that the text comes from the same data as the bus itself. The ending
// follows Russian plurals: "4 передачи" but "5 передач".
std::string gearbox_text(uint8_t bus) {
  later::BusObj b;
  b.BusInit(bus);
  return (b.Bus.Auto ? text::tr("автомат, ") : text::tr("ручная, ")) + std::to_string(b.Bus.CountT) +
         (b.Bus.CountT < 5 ? text::tr(" передачи") : text::tr(" передач"));
}

constexpr std::array<const char*, 15> kHelpLines = {
    text::tr_noop("Мышь водит по полю из 3 x 3 клеток (его видно"),
    text::tr_noop("внизу слева). Верхний ряд - газ, нижний - тормоз,"),
    text::tr_noop("средний - накат. Левый столбец - руль влево,"),
    text::tr_noop("правый - вправо, средний - прямо. Чем дальше"),
    text::tr_noop("к краю поля, тем сильнее."),
    text::tr_noop("0 - нейтраль, 1..5 - передачи, 9 - задний ход"),
    text::tr_noop("(A / Z - передача вверх / вниз). С ручной коробкой"),
    text::tr_noop("передача включается только из нейтрали, когда"),
    text::tr_noop("обороты близки к нужным; на автомате выберите"),
    text::tr_noop("1 и дайте газ. Двигатель глохнет ниже 100"),
    text::tr_noop("оборотов и слабеет, когда греется."),
    text::tr_noop("Остановитесь в голубом прямоугольнике финиша."),
    text::tr_noop("Esc - выход из гонки. Джойстик: левый стик -"),
    text::tr_noop("руль, правый / левый курок - газ / тормоз."),
    text::tr_noop("Enter - гонка, F2 - результаты, Esc - выход."),
};

// Codes from 128 up are accepted too, so letters beyond ASCII can be typed, one byte each.
bool printable(uint8_t ch) {
  return ch >= 32 && ch != 127;
}

}  // namespace

// later_demo_tool counts its Down keys in this same list, so the menu must show the tracks in
// exactly this order.
std::vector<std::string> list_tracks(const pc::Dos& dos) {
  return dos.find("*.rc");
}

void StartMenu::draw_tracks() {
  graph::Graph& g = app_.graph;
  draw_box(g, kListX1, 0, kListX2, 479);
  g.setcolor(graph::LightGreen);
  g.outtextxy(8, 10, text::tr("Трассы:"));
  if (tracks_.empty()) {
    g.setcolor(graph::LightRed);
    g.outtextxy(8, kListTop + 6, text::tr("Нет трасс (*.rc)"));
    return;
  }
  // Scrolls just far enough to keep the highlighted row visible. With current_ = 40 and 37 rows
  // the top must lie between 4 and 40, so a top of 0 becomes 4 and track 40 lands on the last row.
  track_top_ = std::clamp(track_top_, std::max(0, current_ - kListRows + 1), current_);
  for (int r = 0; r < kListRows && track_top_ + r < static_cast<int>(tracks_.size()); ++r) {
    const int i = track_top_ + r, y = kListTop + r * kRowPitch + 6;
    if (i == current_) {
      g.setfillstyle(graph::SolidFill, graph::Blue);
      g.bar(2, y - 5, kListX2 - 2, y + 6);
    }
    g.setcolor(i == current_ ? graph::Yellow : graph::White);
    g.outtextxy(8, y, tracks_[static_cast<std::size_t>(i)]);
  }
}

void StartMenu::draw_preview() {
  graph::Graph& g = app_.graph;
  draw_box(g, kMapX1, 0, kMapX2, kMapY2);
  g.setcolor(graph::LightGreen);
  g.outtextxy(kMapX1 + 8, 9, text::tr("Карта трассы"));
  if (tracks_.empty()) return;
  later::TTrack& t = app_.st->Map;
  const std::string& name = tracks_[static_cast<std::size_t>(current_)];
  // FileName tells which track Map holds, so a repaint of the same track doesn't read the file
  // again. It is set before loading: an unreadable file is tried once, and map_ok_ keeps the
  // message up on later repaints.
  if (app_.st->FileName != name) {
    app_.st->FileName = name;
    // Starts from a new track so that nothing of the previous one carries over.
    t = later::NewTrack();
    map_ok_ = later::OpenMap(app_.pc.dos(), name, t);
  }
  if (!map_ok_) {
    g.setcolor(graph::LightRed);
    g.outtextxy(kMapX1 + 8, 90, text::tr("Файл не читается"));
    return;
  }
  draw_track_map(g, MapFrame::fit(kMapX1 + 2, kMapY1, kMapX2 - 2, kMapY2 - 2, t), t);
  // draw_track_map leaves the view port on the map box, and the panels drawn next use screen
  // coordinates.
  whole_screen(g);
}

void StartMenu::draw_buses() {
  graph::Graph& g = app_.graph;
  draw_box(g, 160, 0, 470, 150);
  g.setcolor(graph::LightGreen);
  g.outtextxy(170, 14, text::tr("Выберите автобус:"));
  for (int i = 0; i < 4; ++i) {
    const uint8_t bus = kBusOrder[static_cast<std::size_t>(i)];
    kestrun::Button b = bus_button(i);
    b.name = shown_bus_name(bus);
    if (bus == app_.st->BusNum) {
      kestrun::ShowActiveButton(app_.widgets(), b);
    } else {
      kestrun::Showbutton(app_.widgets(), b);
    }
    g.setcolor(bus == app_.st->BusNum ? graph::Yellow : graph::LightGray);
    g.outtextxy(312, 44 + i * 26, gearbox_text(bus));
  }
}

void StartMenu::draw_name() {
  graph::Graph& g = app_.graph;
  draw_box(g, kNameX1, kNameY1, kNameX2, kNameY2);
  g.setcolor(graph::LightGreen);
  g.outtextxy(170, kNameY1 + 12, text::tr("Введите имя:"));
  draw_box(g, 170, kNameY1 + 24, 460, kNameY1 + 42, graph::Green);
  g.setcolor(graph::White);
  g.outtextxy(176, kNameY1 + 33, app_.st->Nick);
  // textwidth measures in the current font, so the text style must be set before this method runs,
  // as draw_all and redraw do.
  const int caret = 176 + g.textwidth(app_.st->Nick) + 1;
  g.setcolor(graph::Yellow);
  g.line(caret, kNameY1 + 28, caret, kNameY1 + 38);
  g.setcolor(graph::LightGray);
  g.outtextxy(170, kNameY1 + 56, text::tr("или выберите его в списке игроков (Tab)"));
}

void StartMenu::draw_names() {
  graph::Graph& g = app_.graph;
  const later::TNames& names = app_.st->Names;
  draw_box(g, kNamesX1, kNamesY1, kNamesX2, kNamesY2);
  g.setcolor(graph::LightGreen);
  g.outtextxy(kNamesX1 + 8, kNamesY1 + 10, text::tr("Игроки:"));
  if (names.empty()) {
    g.setcolor(graph::DarkGray);
    g.outtextxy(kNamesX1 + 8, kNamesTop + 6, text::tr("пока никого"));
    return;
  }
  // Stops the list from scrolling past its end: 12 names in 9 rows allow a top of at most 3, and a
  // list that fits stays at 0.
  name_top_ = std::clamp(name_top_, 0, std::max(0, static_cast<int>(names.size()) - kNamesRows));
  for (int r = 0; r < kNamesRows && name_top_ + r < static_cast<int>(names.size()); ++r) {
    const int i = name_top_ + r, y = kNamesTop + r * kRowPitch + 6;
    // Compared by text and not by index, so a known name lights up when it is typed as well as
    // when it is picked.
    const bool chosen = names[static_cast<std::size_t>(i)] == app_.st->Nick;
    g.setcolor(chosen ? graph::Yellow : graph::White);
    g.outtextxy(kNamesX1 + 8, y, names[static_cast<std::size_t>(i)]);
  }
}

void StartMenu::draw_help() {
  graph::Graph& g = app_.graph;
  draw_box(g, 160, 240, 470, 479);
  g.setcolor(graph::LightGreen);
  g.outtextxy(170, 252, text::tr("Управление:"));
  g.setcolor(graph::White);
  // The lines are stored untranslated and translated here, as each is drawn. The last of the 15 is
  // at 268 + 14 * 13 = 450, inside the box.
  for (std::size_t i = 0; i < kHelpLines.size(); ++i)
    g.outtextxy(170, 268 + static_cast<int>(i) * 13, text::tr(kHelpLines[i]));
}

void StartMenu::draw_all() {
  graph::Graph& g = app_.graph;
  app_.mouse.HideMouse();
  whole_screen(g);
  // The panels take the font and justification as they find them, so both are set before the first
  // one.
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::CenterText);
  g.cleardevice();
  draw_tracks();
  draw_buses();
  draw_name();
  draw_help();
  draw_preview();
  draw_names();
  draw_box(g, 480, 336, 639, 479);
  for (const kestrun::Button& b : {race_button(), results_button(), leave_button()})
    kestrun::Showbutton(app_.widgets(), b);
  app_.mouse.ShowMouse();
}

// Repaints one panel under the conditions draw_all provides: pointer hidden, menu font and
// justification set. Call the draw_ methods through this once the menu is up.
void StartMenu::redraw(void (StartMenu::*part)()) {
  app_.mouse.HideMouse();
  app_.graph.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  app_.graph.settextjustify(graph::LeftText, graph::CenterText);
  (this->*part)();
  whole_screen(app_.graph);
  app_.mouse.ShowMouse();
}

// Accepts an index beyond either end, so callers can add or subtract a whole page without
// checking. The empty list must return first, since the clamp would otherwise have an upper limit
// of -1.
void StartMenu::select_track(int index) {
  if (tracks_.empty()) return;
  current_ = std::clamp(index, 0, static_cast<int>(tracks_.size()) - 1);
  redraw(&StartMenu::draw_tracks);
  redraw(&StartMenu::draw_preview);
}

void StartMenu::pick_name(int index) {
  const later::TNames& names = app_.st->Names;
  if (names.empty()) return;
  // Wraps round in both directions: with 5 names, 5 becomes 0 and -1 becomes 4. This lets Tab run
  // through the list endlessly.
  index = (index % static_cast<int>(names.size()) + static_cast<int>(names.size())) %
          static_cast<int>(names.size());
  app_.st->Nick = names[static_cast<std::size_t>(index)];
  name_pick_ = index;
  // A name out of view becomes the top row; draw_names then pulls the top back if that leaves
  // empty rows at the end.
  if (index < name_top_ || index >= name_top_ + kNamesRows) name_top_ = index;
  redraw(&StartMenu::draw_name);
  redraw(&StartMenu::draw_names);
}

// Keys without a character arrive with ch == 0 and are told apart by their scan code; the others
// either end the menu or edit the name. `nick` refers to the shared state, so each edit takes
// effect at once.
bool StartMenu::handle_key(const Key& key, MenuChoice& choice) {
  std::string& nick = app_.st->Nick;
  if (key.ch == 0) {
    switch (key.scan) {
      case kScanUp:
        select_track(current_ - 1);
        break;
      case kScanDown:
        select_track(current_ + 1);
        break;
      case kScanHome:
        select_track(0);
        break;
      case kScanEnd:
        select_track(static_cast<int>(tracks_.size()) - 1);
        break;
      case kScanPgUp:
        select_track(current_ - kListRows);
        break;
      case kScanPgDn:
        select_track(current_ + kListRows);
        break;
      case kScanLeft:
      case kScanRight:
        // Left adds 3 instead of subtracting 1, which is the same modulo 4 and never goes
        // negative: bus 0 steps to 3.
        app_.st->BusNum = static_cast<uint8_t>((app_.st->BusNum + (key.scan == kScanLeft ? 3 : 1)) % 4);
        redraw(&StartMenu::draw_buses);
        break;
      case 60:  // F2
        choice = MenuChoice::kResults;
        return true;
      case kScanAltF4:
        choice = MenuChoice::kLeave;
        return true;
      default:
        break;
    }
    return false;
  }
  switch (key.ch) {
    case kEnter:
      choice = MenuChoice::kRace;
      return true;
    case kEsc:
      choice = MenuChoice::kLeave;
      return true;
    case kTab:
      // Returns directly because pick_name repaints both name panels itself.
      pick_name(name_pick_ + 1);
      return false;
    case kBackspace:
      if (!nick.empty()) nick.pop_back();
      break;
    default:
      // A control character or a key typed into a full name is dropped without a repaint.
      if (!printable(key.ch) || nick.size() >= later::kMaxPlayerName) return false;
      nick.push_back(static_cast<char>(key.ch));
      break;
  }
  redraw(&StartMenu::draw_name);
  // The highlight in the player list depends on the typed name, so it is repainted along with it.
  redraw(&StartMenu::draw_names);
  return false;
}

// Only the three large buttons close the menu; a click on a bus, a track or a player changes the
// selection and returns false.
bool StartMenu::handle_click(int x, int y, MenuChoice& choice) {
  if (inside(race_button(), x, y)) {
    choice = MenuChoice::kRace;
    return true;
  }
  if (inside(results_button(), x, y)) {
    choice = MenuChoice::kResults;
    return true;
  }
  if (inside(leave_button(), x, y)) {
    choice = MenuChoice::kLeave;
    return true;
  }
  for (int i = 0; i < 4; ++i)
    if (inside(bus_button(i), x, y)) {
      app_.st->BusNum = kBusOrder[static_cast<std::size_t>(i)];
      redraw(&StartMenu::draw_buses);
      return false;
    }
  if (x >= kListX1 && x <= kListX2 && y >= kListTop && !tracks_.empty()) {
    // y = 50 gives (50 - 22) / 12 = 2, the third visible row. Clicks below the last track are
    // ignored.
    const int row = (y - kListTop) / kRowPitch;
    if (row < kListRows && track_top_ + row < static_cast<int>(tracks_.size()))
      select_track(track_top_ + row);
    return false;
  }
  if (x >= kNamesX1 && x <= kNamesX2 && y >= kNamesTop && y < kNamesY2) {
    const int row = (y - kNamesTop) / kRowPitch;
    // The panel is slightly taller than its 9 rows: y = 319 gives row 9, which this test turns
    // down.
    if (row < kNamesRows && name_top_ + row < static_cast<int>(app_.st->Names.size()))
      pick_name(name_top_ + row);
  }
  return false;
}

// On return the shared state holds the selected bus and name, and FileName the highlighted track;
// it stays empty if the list is empty.
MenuChoice StartMenu::run() {
  tracks_ = list_tracks(app_.pc.dos());
  // The track raced or looked at last stays highlighted.
  const auto it = std::find(tracks_.begin(), tracks_.end(), app_.st->FileName);
  // Must come before FileName is cleared, as it is the only record of the last track. If that file
  // is gone, the first track is highlighted.
  current_ = it == tracks_.end() ? 0 : static_cast<int>(it - tracks_.begin());
  app_.st->FileName.clear();  // the preview reads the highlighted track afresh
  // Drops keys pressed before the menu appeared, so that a leftover Enter doesn't start a race.
  app_.pc.flush_keys();
  draw_all();
  Clicks clicks(app_.mouse);
  // Just an initial value: the loop ends only when a handler returns true, and each such return
  // sets the choice first.
  MenuChoice choice = MenuChoice::kLeave;
  for (;;) {
    wait_tick(app_.pc);
    Key key;
    // At most one key and one click are handled per tick, the key first; a key that closes the
    // menu leaves the click unread.
    if (read_key(app_.pc, key) && handle_key(key, choice)) break;
    if (const auto at = clicks.poll(); at && handle_click(at->x, at->y, choice)) break;
  }
  app_.mouse.HideMouse();
  return choice;
}

}  // namespace kestrun_later
