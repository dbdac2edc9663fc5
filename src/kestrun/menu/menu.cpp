// The start menu (see menu.h): the screen is built once per entry, then one loop iteration per
// timer tick polls the option groups, the name field, the track list, the arrow keys and the two
// buttons until a track is chosen or the program ends.
#include "kestrun/menu/menu.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "kestrun/menu/buttons2.h"
#include "kestrun/menu/menu_list.h"
#include "kestrun/menu/preview.h"
#include "kestrun/shell/choices.h"
#include "text/cp866.h"
#include "text/i18n.h"

namespace kestrun {
namespace {

constexpr uint8_t kNoKey = 1, kEnter = 13, kEsc = 27;
constexpr uint8_t kUp = 72, kDown = 80;

struct Outline {
  int x1, y1, x2, y2;
};
constexpr std::array<Outline, 8> kOutlines = {{{0, 0, 120, 479},
                                               {509, 29, 610, 130},
                                               {480, 0, 639, 179},
                                               {480, 280, 639, 479},
                                               {480, 190, 639, 270},
                                               {130, 200, 470, 479},
                                               {130, 0, 470, 190},
                                               {490, 220, 629, 240}}};

struct Label {
  int x, y;
  std::string_view text;
};
constexpr std::array<Label, 5> kOptionLabels = {{{200, 95, text::tr_noop("Автопереключение передач:")},
                                                 {250, 135, text::tr_noop("Небо:")},
                                                 {240, 35, text::tr_noop("Выберите автобус:")},
                                                 {230, 175, text::tr_noop("Задержка команд:")},
                                                 {510, 10, text::tr_noop("Миникарта")}}};
constexpr std::array<Label, 23> kInstructions = {{
    {142, 230, text::tr_noop("E - D или соответствующие стрелочки - газ - тормоз.")},
    {142, 240, text::tr_noop("Поворачивать можно при помощи левой / правой")},
    {135, 250, text::tr_noop("кнопки мыши.")},
    {142, 260, text::tr_noop("Кнопки A - Z (или G - B) предназначены для переключения")},
    {135, 270, text::tr_noop("передач (A / G - передача вверх, Z / B - передача вниз).")},
    {142, 280, text::tr_noop("Нужную передачу можно выбрать и при нажатии на")},
    {135, 290, text::tr_noop("соответствующую клавишу с цифрой.")},
    {142, 300, text::tr_noop("F1 - показать / спрятать миникарту,")},
    {142, 310, text::tr_noop("F2 - показать / спрятать приборы,")},
    {142, 320, text::tr_noop("F3 - включить / выключить звук,")},
    {142, 330, text::tr_noop("F4 - показать / убрать каркасные объекты,")},
    {142, 340, text::tr_noop("F5 - изменить дальность видения,")},
    {142, 350, text::tr_noop("F6 - показать / спрятать звёзды,")},
    {142, 360, text::tr_noop("ESC - выход.")},
    {142, 370, text::tr_noop("Перед переключением передачи необходимо")},
    {135, 380, text::tr_noop("отпустить газ, после - снова нажать,")},
    {135, 390, text::tr_noop("иначе автобус начнёт терять скорость.")},
    {142, 400, text::tr_noop("В последнем случае надо отпустиь и снова нажать газ.")},
    {142, 410, text::tr_noop("Автобус портится при привышении оборотов за 2000.")},
    {142, 420, text::tr_noop("Необходимо въехать в голубой прямоугольник.")},
    {142, 430, text::tr_noop("Не забудьте переключиться на английскую раскладку")},
    {135, 440, text::tr_noop("перед игрой.")},
    {142, 450, text::tr_noop("Удачи!")},
}};
constexpr std::string_view kCredit = text::tr_noop("Новая версия на C++20 для Linux, 2026 г.");

struct Cheat {
  std::string_view code;
  bool Game::*flag;
};
constexpr std::array<Cheat, 4> kCheats = {{{"KOWTROPELIVGH", &Game::cheetmosh},
                                           {"BRIXOLTEPMAV", &Game::cheetper},
                                           {"QUENTAFORIB", &Game::cheetcar},
                                           {"PLOVERANKH", &Game::cheetund}}};

// The name field: where a press starts editing, where the editor and the name are drawn.
constexpr int kFieldX1 = 491, kFieldY1 = 221, kFieldX2 = 628, kFieldY2 = 239;
constexpr int kNameX = 500, kNameEditY = 226, kNameY = 228;

// The menu's state while it is shown.
struct Menu {
  Shell& sh;
  Widgets w;
  std::vector<ListEntry> names;  // the last entry is "Выход"
  Button halter, opener;
  buttgroup buses, auto_, zaderz, skyc;
  bool p = false;  // the left button was held at the end of the previous iteration
  uint8_t hod = kNoKey, hod1 = 0;
  std::string stri;

  explicit Menu(Shell& s) : sh(s), w{s.pc, s.graph, s.mouse} {}

  int col() const { return static_cast<int>(names.size()); }
  const ListEntry& highlighted() const { return names[static_cast<std::size_t>(sh.game.number - 1)]; }

  void fill_controls();
  void draw_screen();
  void read_key();
  void bars();
  void preview() { createminimap(sh, highlighted().file); }
  void copy_back();
  void remember();           // copy_back, and the choices kept for the next session
  [[noreturn]] void quit();  // remember, then hal
  bool edit_name();          // true: a direct track was typed, the menu is done
  void enter();
  bool name_field_pressed();  // true: the menu is done
  bool list_pressed();        // true: another track is highlighted
  bool arrow_pressed();       // true: another track is highlighted
  bool buttons_pressed();     // true: the menu is done
  void leave();
  void run();
};

void Menu::fill_controls() {
  const Game& g = sh.game;
  halter = make_button(text::tr("Выйти&в&систему"), 520, 400, 599, 459);
  opener = make_button(text::tr("Начать&игру"), 520, 300, 599, 359);
  buses.count = 4;
  for (int i = 1; i <= 4; ++i)
    buses.butt[static_cast<std::size_t>(i - 1)] =
        make_button(text::tr(kBusNamesShown[static_cast<std::size_t>(i)]), 350,
                    static_cast<uint16_t>(15 * i - 8), 450, static_cast<uint16_t>(15 * i + 6));
  buses.active = g.busnum;
  auto_.count = 2;
  auto_.butt[0] = make_button(text::tr("Вкл"), 380, 80, 420, 94);
  auto_.butt[1] = make_button(text::tr("Выкл"), 380, 95, 420, 109);
  auto_.active = g.autostup ? 1 : 2;
  skyc.count = 4;
  constexpr std::array<std::string_view, 4> kSky = {text::tr_noop("ночь"), text::tr_noop("день"),
                                                    text::tr_noop("серый день"), text::tr_noop("вечер")};
  for (int i = 1; i <= 4; ++i) {
    const auto x1 = static_cast<uint16_t>(320 + 70 * ((i / 2) % 2)),
               y1 = static_cast<uint16_t>(125 + 15 * (i % 2));
    skyc.butt[static_cast<std::size_t>(i - 1)] =
        make_button(text::tr(kSky[static_cast<std::size_t>(i - 1)]), x1, y1, static_cast<uint16_t>(x1 + 69),
                    static_cast<uint16_t>(y1 + 14));
  }
  skyc.active = g.ScC;
  zaderz.count = 4;
  for (int i = 1; i <= 4; ++i) {
    const std::string caption(1, static_cast<char>('0' + i - 1));
    zaderz.butt[static_cast<std::size_t>(i - 1)] = make_button(caption, static_cast<uint16_t>(355 + 15 * i),
                                                               170, static_cast<uint16_t>(369 + 15 * i), 184);
  }
  zaderz.active = static_cast<uint8_t>(g.zaderzkom + 1);
}

// The menu screen drawn whole: outlines, the two buttons, the labels, the version, the instructions
// and the four option groups. The texts are drawn with the justification the buttons leave behind
// (left, vertically centred), as the screen was laid out with.
void Menu::draw_screen() {
  auto& gr = sh.graph;
  gr.cleardevice();
  gr.setcolor(graph::White);
  for (const auto& o : kOutlines) gr.rectangle(o.x1, o.y1, o.x2, o.y2);
  Showbutton(w, halter);
  Showbutton(w, opener);
  gr.settextstyle(graph::SmallFont, graph::HorizDir, 7);
  gr.setcolor(graph::Yellow);
  gr.outtextxy(230, 210, text::tr("Управление:"));
  gr.outtextxy(490, 205, text::tr("Введите имя:"));
  gr.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  for (const auto& l : kOptionLabels) gr.outtextxy(l.x, l.y, text::tr(l.text));
  gr.setcolor(graph::White);
  gr.outtextxy(10, 460, "Kestrun V 1.09");
  gr.outtextxy(10, 470, text::tr("Вариант 320X200"));
  for (const auto& l : kInstructions) gr.outtextxy(l.x, l.y, text::tr(l.text));
  gr.outtextxy(220, 460, text::tr(kCredit));
  Showgroup(w, buses);
  Showgroup(w, auto_);
  Showgroup(w, skyc);
  Showgroup(w, zaderz);
  gr.settextjustify(graph::LeftText, graph::TopText);
}

void Menu::read_key() {
  hod = kNoKey;
  hod1 = 0;
  if (!sh.pc.keypressed()) return;
  hod = sh.pc.readkey();
  if (hod == 0) hod1 = sh.pc.readkey();
  if (sh.pc.take_close({hod, hod1})) quit();
}

void Menu::bars() {
  auto& gr = sh.graph;
  sh.mouse.HideMouse();
  gr.settextjustify(graph::LeftText, graph::CenterText);
  for (int i = 1; i <= col(); ++i) {
    const auto& shown = names[static_cast<std::size_t>(i - 1)].shown;
    gr.setcolor(graph::White);
    gr.outtextxy(2, 10 * i - 6, shown);
    gr.setcolor(i == sh.game.number ? graph::Yellow : graph::Black);
    gr.rectangle(1, 10 * i - 9, gr.textwidth(shown) + 3, 10 * i);
  }
  read_key();
  sh.mouse.ShowMouse();
}

void Menu::remember() {
  copy_back();
  const Game& g = sh.game;
  Choices c{g.busnum, g.autostup, g.ScC, std::nullopt};
  if (g.number < col()) c.track = highlighted().file;  // the exit entry is no track
  store_choices(sh.pc.dos(), c);
}

void Menu::quit() {
  remember();
  hal(sh);
}

void Menu::copy_back() {
  Game& g = sh.game;
  g.busnum = buses.active;
  g.autostup = auto_.active == 1;
  g.ScC = skyc.active;
  g.zaderzkom = static_cast<uint8_t>(zaderz.active - 1);
}

// The name field of the loop: the player edits the name; a cheat code toggles its flag, a ">" in front
// names the track to race on.
bool Menu::edit_name() {
  Game& g = sh.game;
  stri = g.nick;
  if (read1name(w, kNameX, kNameEditY, g.nick)) {
    g.nick = stri;  // a close leaves the name as it was before this edit
    quit();
  }
  sh.graph.setcolor(graph::White);
  sh.mouse.HideMouse();
  sh.graph.outtextxy(kNameX, kNameY, g.nick);
  const std::string up = Upstring(g.nick);
  for (const auto& cheat : kCheats)
    if (up == cheat.code) g.*cheat.flag = !(g.*cheat.flag);
  if (!g.nick.empty() && g.nick[0] == '>') {
    g.name = g.nick.substr(1);
    g.nick = stri;
    remember();
    return true;
  }
  sh.mouse.ShowMouse();
  return false;
}

// The menu's screen, the track list and the highlighted track's preview, drawn on entry.
void Menu::enter() {
  Game& g = sh.game;
  auto& gr = sh.graph;
  auto& m = sh.mouse;
  m.MouseZone(0, 0, 639, 479);
  m.MouseGotoXY(320, 240);
  m.HideMouse();
  fill_controls();
  draw_screen();
  gr.settextstyle(graph::SmallFont, graph::HorizDir, 4);  // the list's texts are measured at size 4
  names = track_list(sh.pc.dos(), gr);
  if (g.number > col()) g.number = static_cast<uint8_t>(col());
  if (g.number < 1) g.number = 1;
  bars();
  p = m.lBPressed();
  m.HideMouse();
  preview();
  m.ShowMouse();
  gr.setcolor(graph::White);
  hod = 'p';
  gr.outtextxy(kNameX, kNameY, g.nick);
}

// A press on the name field edits the name.
bool Menu::name_field_pressed() {
  auto& m = sh.mouse;
  if (!m.lBPressed()) return false;
  const int x = m.MouseX(), y = m.MouseY();
  return x >= kFieldX1 && x <= kFieldX2 && y >= kFieldY1 && y <= kFieldY2 && edit_name();
}

// A press on a track's entry of the list highlights it.
bool Menu::list_pressed() {
  auto& m = sh.mouse;
  if (!m.lBPressed()) return false;
  const int x = m.MouseX(), y = m.MouseY();
  if (!(y >= 1 && y <= 10 * col() && x >= 1)) return false;
  const int k = (y - 1) / 10 + 1;
  if (x > sh.graph.textwidth(names[static_cast<std::size_t>(k - 1)].shown) + 3) return false;
  sh.game.number = static_cast<uint8_t>(k);
  preview();
  return true;
}

// The Up and Down arrows move the highlight, round from one end of the list to the other.
bool Menu::arrow_pressed() {
  if (!(hod == 0 && (hod1 == kUp || hod1 == kDown))) return false;
  int n = sh.game.number + (hod1 == kUp ? -1 : 1);
  if (n == 0) n = col();
  if (n == col() + 1) n = 1;
  sh.game.number = static_cast<uint8_t>(n);
  preview();
  return true;
}

// The exit button ends the program (unless the button was already held when the last iteration
// ended); the start button starts the highlighted track, unless that is the exit entry.
bool Menu::buttons_pressed() {
  if (Buttonpressed(w, halter) && !p) quit();
  if (!(Buttonpressed(w, opener) && sh.game.number != col())) return false;
  sh.game.name = highlighted().file;
  remember();
  return true;
}

// After Enter or Esc: Enter starts the highlighted track (the exit entry ends the program), Esc
// ends the program.
void Menu::leave() {
  Game& g = sh.game;
  if (hod == kEnter) g.name = highlighted().file;
  if (hod == kEsc) quit();
  if (g.number == col()) quit();
  remember();
}

void Menu::run() {
  auto& gr = sh.graph;
  enter();
  do {
    Checkgroup(w, buses);
    Checkgroup(w, auto_);
    Checkgroup(w, zaderz);
    Checkgroup(w, skyc);
    if (name_field_pressed()) return;
    gr.setfillstyle(graph::SolidFill, graph::Black);
    gr.settextjustify(graph::LeftText, graph::TopText);
    gr.setcolor(graph::White);
    gr.settextstyle(graph::SmallFont, graph::HorizDir, 4);
    bool moved = list_pressed();
    read_key();
    if (arrow_pressed()) moved = true;
    if (buttons_pressed()) return;
    p = sh.mouse.lBPressed();
    delay(sh);
    if (moved) bars();
  } while (hod != kEnter && hod != kEsc);
  leave();
}

}  // namespace

void openfile(Shell& sh) {
  Menu menu(sh);
  menu.run();
}

}  // namespace kestrun
