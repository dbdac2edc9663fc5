// The race screen (race_room.h).
#include "kestrun_later/race_room.h"

#include <algorithm>

#include "kestrun_later/instruments.h"
#include "kestrun_later/palette16.h"
#include "kestrun_later/run_motion.h"
#include "kestrun_later/ui.h"
#include "kestrun_later/view3d.h"

namespace kestrun_later {

namespace {

// Runs one race by handing later::Race an input object that polls the mouse and keyboard and
// paints the frames. Each read() keeps its state, and frame() passes the pointer position from it
// to the RaceScreen, which draws the world first and the instruments after it. run_race sets the
// race palette, clears the screen and flushes the keys before the race, then puts the menu palette
// back. A finished run is kept together with its track name, so that other screens can tell
// whether it belongs to the current track.
constexpr uint8_t kScanA = 0x1E, kScanZ = 0x2C;

class ScreenRaceInput final : public later::RaceInput {
 public:
  ScreenRaceInput(App& app, bool with_opponent) : app_(app), screen_(app, with_opponent) {}

  State read() override {
    State s;
    pc::Registers r;
    // Mouse driver function 3 returns the buttons in bx and the position in cx and dx.
    r.ax = 3;
    app_.pc.int33(r);
    s.buttons = static_cast<uint8_t>(r.bx);
    s.Mx = static_cast<int16_t>(r.cx);
    s.My = static_cast<int16_t>(r.dx);
    Key key;
    if (read_key(app_.pc, key)) {
      // A close in the race is its leaving question, which answers the window's request.
      app_.pc.take_close_key({key.ch, key.scan});
      // The gear is looked up at each key, since A and Z step from the gear selected at that
      // moment.
      const later::TBus& b = app_.st->Bus.Bus;
      s.Key = race_key(key, b.ManualIndex, b.CountT);
    }
    last_ = s;
    return s;
  }

  void set_mouse_range(int16_t x_max, int16_t y_max) override {
    pc::Registers r;
    // Functions 7 and 8 take the upper limit of the horizontal and the vertical range in dx.
    r.ax = 7;
    r.dx = static_cast<uint16_t>(x_max);
    app_.pc.int33(r);
    r = {};
    r.ax = 8;
    r.dx = static_cast<uint16_t>(y_max);
    app_.pc.int33(r);
    // The field starts with the pointer in its centre cell: straight ahead, no pedal.
    if (x_max == later::kFieldWidth - 1) set_mouse_position(later::kFieldWidth / 2, later::kFieldHeight / 2);
  }

  void set_mouse_position(int16_t x, int16_t y) override {
    pc::Registers r;
    r.ax = 4;
    r.cx = static_cast<uint16_t>(x);
    r.dx = static_cast<uint16_t>(y);
    app_.pc.int33(r);
  }

  bool ask(std::string_view q) override {
    // The pointer has to be free for the dialog. Once it is grabbed again, the flush drops keys
    // left over from the dialog, which would otherwise reach the race.
    app_.pc.set_pointer_grab(false);
    const bool yes = question(app_, q);
    app_.pc.set_pointer_grab(true);
    app_.pc.flush_keys();
    return yes;
  }

  void show(std::string_view message) override {
    app_.pc.set_pointer_grab(false);
    message_box(app_, message);
  }

  void frame(const later::BusObj& bus) override { screen_.draw(bus, last_.Mx, last_.My); }

  void overrun(int marks) override { screen_.overrun(marks); }

 private:
  App& app_;
  RaceScreen screen_;
  State last_;
};

}  // namespace

struct RaceScreen::Parts {
  WorldView view;
  Instruments instruments;
};

RaceScreen::RaceScreen(App& app, bool with_opponent)
    : app_(app), with_opponent_(with_opponent), parts_(std::make_unique<Parts>()) {
  parts_->instruments.start(app.st->Map);
}

// Defined here, where Parts is complete, because the unique_ptr's deleter needs the full type.
RaceScreen::~RaceScreen() = default;

void RaceScreen::draw(const later::BusObj& bus, int16_t Mx, int16_t My) {
  std::span<uint8_t> page = app_.pc.planar_page(0);
  const later::TBus& b = bus.Bus;
  std::optional<ViewBus> opponent;
  // The opponent is placed where its run was at the player's own race time; the result can be
  // empty, and then no bus is drawn.
  if (with_opponent_) opponent = bus_on_run(app_.st->TrRacer, app_.st->Gamer.Time);
  std::span<const ViewBus> buses;
  if (opponent) buses = std::span<const ViewBus>(&*opponent, 1);
  parts_->view.draw(page, app_.st->Map, driver_eye(b.X, b.Y, b.Angle, b.LFor), buses);
  parts_->instruments.draw(app_.graph, page, {&bus, &app_.st->Gamer, Mx, My, opponent});
}

void RaceScreen::overrun(int marks) {
  parts_->instruments.draw_overrun(app_.graph, marks);
}

std::optional<uint8_t> race_key(const Key& key, int8_t ManualIndex, uint8_t CountT) {
  if (key.ch == 0) {
    if (key.scan == kScanAltF4) return later::kEscKey;
    return std::nullopt;
  }
  // A and Z by the place of the key (what a Cyrillic layout types there, too).
  const bool up = key.scan == kScanA || key.ch == 'a' || key.ch == 'A';
  const bool down = key.scan == kScanZ || key.ch == 'z' || key.ch == 'Z';
  if (up || down) {
    // Reverse is -1 and travels as the digit '9'. With CountT 5, A in gear 3 gives '4' and in gear
    // 5 stays '5'; Z in gear 0 gives '9', and A from there gives '0'.
    const int next = std::clamp(ManualIndex + (up ? 1 : -1), -1, int{CountT});
    return static_cast<uint8_t>(next < 0 ? '9' : '0' + next);
  }
  return key.ch;
}

later::RaceResult run_race(App& app) {
  later::Later& st = *app.st;
  // An opponent chosen on another track would drive through this one's walls, so the track names
  // must match as well as the bus number being valid.
  const bool with_opponent = st.TrRacer.Bus < later::kBusCount && app.opponent_track == st.FileName;
  set_race_palette(app.pc, st.Map);
  app.mouse.HideMouse();
  whole_screen(app.graph);
  app.graph.cleardevice();
  app.pc.flush_keys();
  later::RaceResult result;
  {
    // Declared before the input object, so the grab is released after that object is gone and
    // before the result is handled.
    pc::PointerGrab grab(app.pc);
    ScreenRaceInput input(app, with_opponent);
    result = later::Race(app.pc, input, st);
  }
  if (result.end == later::RaceEnd::kFinish) {
    *app.last_run = st.Gamer;
    app.last_run_track = st.FileName;
  }
  set_menu_palette(app.pc);
  return result;
}

}  // namespace kestrun_later
