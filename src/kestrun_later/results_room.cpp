// The results screen (results_room.h).
#include "kestrun_later/results_room.h"

#include <optional>
#include <string>
#include <utility>

#include "kestrun_later/map_view.h"
#include "kestrun_later/replay_room.h"
#include "kestrun_later/run_motion.h"
#include "kestrun_later/ui.h"
#include "later/results.h"
#include "text/i18n.h"

namespace kestrun_later {

namespace {

// Shows the stored results of the current track one at a time, with the run's path on the map, and
// leads on to the replay or the choice of an opponent. Keys and clicks are both reduced to an Act,
// which results_screen carries out in one switch before it redraws the whole screen. The record on
// display is app.st->Racer, the one handed to the browser, and drawing, replay and messages all
// work from it. The chosen opponent goes into app.st->TrRacer along with its track name, which the
// race checks later.
constexpr int kInfoX1 = 10, kInfoY1 = 40, kInfoX2 = 300, kInfoY2 = 250;
constexpr int kMapX1 = 310, kMapY1 = 40, kMapX2 = 630, kMapY2 = 360;

kestrun::Button button(int i, const char* caption) {
  // Two columns, filled row by row: button 3 is in the second column and second row, at 158..298
  // by 314..346.
  return framed_button(text::tr(caption), 10 + (i % 2) * 148, 270 + (i / 2) * 44, 150 + (i % 2) * 148,
                       302 + (i / 2) * 44);
}

struct Screen {
  App& app;
  later::ResultsBrowser browser;
  std::optional<std::string> message;  // why the last read failed
  int shown = 0;                       // the number of the result shown, 1 for the oldest
  kestrun::Button next = button(0, text::tr_noop("Следующий")), restart = button(1, text::tr_noop("Сначала")),
                  view = button(2, text::tr_noop("Просмотр")), rival = button(3, text::tr_noop("Соперник")),
                  back = button(4, text::tr_noop("В меню"));

  Screen(App& a) : app(a), browser(a.pc.dos(), a.st->FileName, a.st->Racer) {}

  // Starts over or steps on by one result. A failed step leaves the number as it was and keeps the
  // reason for draw; a failed start shows 0. The caller sets shown to 0 before starting over, so
  // that the first result counts as 1.
  void read(bool first) {
    message = first ? browser.first() : browser.next();
    if (!message) ++shown;
    if (first && message) shown = 0;
  }

  void draw() {
    graph::Graph& g = app.graph;
    const later::TRecord& r = app.st->Racer;
    app.mouse.HideMouse();
    whole_screen(g);
    g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
    g.settextjustify(graph::LeftText, graph::CenterText);
    g.cleardevice();
    g.setcolor(graph::LightGreen);
    g.settextstyle(graph::TriplexFont, graph::HorizDir, 7);
    g.outtextxy(12, 16, text::tr("Результаты: ") + app.st->FileName);
    g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
    draw_box(g, kInfoX1, kInfoY1, kInfoX2, kInfoY2);
    const auto row = [&](int n, const std::string& name, const std::string& value) {
      g.setcolor(graph::LightGray);
      // Rows are 20 pixels apart, from y = 80 for row 0 to 180 for row 5, which leaves the message
      // at 230 free.
      g.outtextxy(kInfoX1 + 10, kInfoY1 + 40 + n * 20, name);
      g.setcolor(graph::White);
      g.outtextxy(kInfoX1 + 150, kInfoY1 + 40 + n * 20, value);
    };
    // Tested separately from the message below, since a result can still be present when a read
    // has failed, and then both are drawn.
    if (browser.has_result()) {
      g.setcolor(graph::Yellow);
      g.outtextxy(kInfoX1 + 10, kInfoY1 + 16, text::tr("Результат ") + std::to_string(shown));
      row(0, text::tr("Игрок:"), r.Name);
      row(1, text::tr("Автобус:"), shown_bus_name(r.Bus));
      row(2, text::tr("Время:"), later::TimeText(static_cast<long>(r.Time)));
      row(3, text::tr("Макс. скорость:"), later::Fixed2(r.MaxSpeed) + text::tr(" км/ч"));
      row(4, text::tr("Сред. скорость:"), later::Fixed2(r.AvSpeed) + text::tr(" км/ч"));
      row(5, text::tr("Расстояние:"), later::Fixed2(r.Dist) + text::tr(" м"));
    }
    if (message) {
      g.setcolor(graph::LightRed);
      g.outtextxy(kInfoX1 + 10, kInfoY2 - 20, *message);
    }
    // The same condition run_race uses, so the opponent is named here exactly when it would take
    // part in a race on this track.
    if (app.st->TrRacer.Bus < later::kBusCount && app.opponent_track == app.st->FileName) {
      g.setcolor(graph::Yellow);
      g.outtextxy(kInfoX1, 420,
                  text::tr("Соперник: ") + app.st->TrRacer.Name + ", " +
                      later::TimeText(static_cast<long>(app.st->TrRacer.Time)));
    }
    g.setcolor(graph::LightGray);
    g.outtextxy(kInfoX1, 440, text::tr("Пробел - следующий, Home - сначала, Enter - просмотр,"));
    g.outtextxy(kInfoX1, 453, text::tr("O - соперник, Esc - в меню"));
    const MapFrame f = MapFrame::fit(kMapX1, kMapY1, kMapX2, kMapY2, app.st->Map);
    draw_track_map(g, f, app.st->Map);
    // A record with an invalid bus number still has its values listed, but its path is not drawn.
    if (browser.has_result() && r.Bus < later::kBusCount) {
      draw_path(g, f, r, run_end_second(r), graph::Yellow);
    }
    whole_screen(g);
    for (const kestrun::Button& b : {next, restart, view, rival, back}) kestrun::Showbutton(app.widgets(), b);
    app.mouse.ShowMouse();
  }

  void view_run() {
    // An unusable run is refused with the browser's reason and never reaches the viewer.
    if (const auto refusal = browser.check_usable()) return message_box(app, *refusal);
    replay_viewer(app, app.st->Racer);
  }

  void choose_rival() {
    if (const auto refusal = browser.choose_opponent(app.st->TrRacer)) return message_box(app, *refusal);
    // Set only after the choice succeeded. Without it run_race would not match the opponent to
    // this track and would leave it out.
    app.opponent_track = app.st->FileName;
    message_box(app, text::tr("Соперник выбран: ") + app.st->TrRacer.Name + ". " +
                         text::tr("Он поедет с вами в следующей гонке на этой трассе."));
  }
};

// What a key or a click on the results screen asks for.
enum class Act { kNone, kNext, kRestart, kView, kRival, kBack };

// Extended keys come with ch 0 and are told apart by scan code, the others by character. Alt+F4
// acts as Esc and goes back to the menu.
Act act_of_key(const Key& key) {
  if (key.ch == 0) {
    if (key.scan == kScanRight || key.scan == kScanDown || key.scan == kScanPgDn) return Act::kNext;
    if (key.scan == kScanHome) return Act::kRestart;
    if (key.scan == kScanAltF4) return Act::kBack;
    return Act::kNone;
  }
  switch (key.ch) {
    case ' ':
    case 'n':
    case 'N':
      return Act::kNext;
    case 'r':
    case 'R':
      return Act::kRestart;
    case kEnter:
    case 'v':
    case 'V':
      return Act::kView;
    case 'o':
    case 'O':
      return Act::kRival;
    case kEsc:
      return Act::kBack;
    default:
      return Act::kNone;
  }
}

// The button clicked (the last of them, should they overlap), or `act` when none is.
Act act_of_click(const Screen& s, int x, int y, Act act) {
  // Pairs each button with its action; the same five buttons are listed in draw, and a new one has
  // to be added in both places.
  const std::pair<const kestrun::Button*, Act> buttons[] = {{&s.next, Act::kNext},
                                                            {&s.restart, Act::kRestart},
                                                            {&s.view, Act::kView},
                                                            {&s.rival, Act::kRival},
                                                            {&s.back, Act::kBack}};
  for (const auto& [b, a] : buttons)
    if (inside(*b, x, y)) act = a;
  return act;
}

}  // namespace

void results_screen(App& app) {
  // The map of the track the results belong to (the menu's preview may not have read it).
  later::TTrack track = later::NewTrack();
  // If the track can't be read, the map already in app.st->Map stays in use.
  if (later::OpenMap(app.pc.dos(), app.st->FileName, track)) app.st->Map = std::move(track);
  Screen s(app);
  s.read(true);
  s.draw();
  Clicks clicks(app.mouse);
  // Drops keys pressed before the screen was up, so they don't step through the results.
  app.pc.flush_keys();
  for (;;) {
    wait_tick(app.pc);
    Act act = Act::kNone;
    Key key;
    if (read_key(app.pc, key)) act = act_of_key(key);
    // When a key and a click arrive in the same tick, a click on a button wins, and a click
    // elsewhere leaves the key's action in force.
    if (const auto at = clicks.poll()) act = act_of_click(s, at->x, at->y, act);
    switch (act) {
      case Act::kNone:
        // Goes straight to the next tick, past the redraw at the end of the loop.
        continue;
      case Act::kNext:
        s.read(false);
        break;
      case Act::kRestart:
        // read counts up on success, so the first result becomes number 1 again.
        s.shown = 0;
        s.read(true);
        break;
      case Act::kView:
        s.view_run();
        // The viewer followed the mouse with a Clicks of its own, so tracking starts afresh here
        // instead of from the state before the replay.
        clicks = Clicks(app.mouse);
        break;
      case Act::kRival:
        s.choose_rival();
        break;
      case Act::kBack:
        app.mouse.HideMouse();
        return;
    }
    // Needed after every action, as the replay clears the screen and a read changes what is shown.
    s.draw();
  }
}

}  // namespace kestrun_later
