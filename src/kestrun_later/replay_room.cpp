// The replay viewer (replay_room.h).
#include "kestrun_later/replay_room.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kestrun_later/instruments.h"
#include "kestrun_later/map_view.h"
#include "kestrun_later/palette16.h"
#include "kestrun_later/run_motion.h"
#include "kestrun_later/ui.h"
#include "kestrun_later/view3d.h"
#include "later/results.h"
#include "text/i18n.h"

namespace kestrun_later {

namespace {

// Plays a stored run against a clock, t_, that runs from 0 to end_ in seconds. Each pass of
// Viewer::run draws the state at t_, waits a tick, advances the clock if playing, and then handles
// one key, one click and a held slider. Both buses are looked up from the same t_, so seeking
// needs no other state to be brought up to date. Buttons are turned into key codes, which leaves
// act_on_key as the one place where those commands are carried out. time_gap stands apart from the
// viewer's state and compares two runs by position.
constexpr int kMapBottom = 375;
constexpr int kPanelY = 380;
constexpr int kSliderX1 = 10, kSliderX2 = 629, kSliderY1 = 388, kSliderY2 = 400;
constexpr double kSeekStep = 5, kSeekPage = 60;
constexpr uint8_t kScanW = 0x11, kScanA = 0x1E, kScanS = 0x1F, kScanD = 0x20;

kestrun::Button control(int i, const char* caption) {
  // Buttons are 82 wide and 7 apart: number 0 spans 10..92, number 1 spans 99..181, and number 6
  // ends at 626, inside the 640 pixels.
  return framed_button(text::tr(caption), 10 + i * 89, 440, 92 + i * 89, 466);
}

class Viewer {
 public:
  Viewer(App& app, const later::TRecord& run) : app_(app), run_(run) {
    // The player's last run is compared only if it was made on this track and has a valid bus
    // number; otherwise other_ stays null and everything about the second run is left out.
    if (app.last_run_track == app.st->FileName && app.last_run->Bus < later::kBusCount)
      other_ = app.last_run.get();
    end_ = run_end_second(run_);
    fit_ = MapFrame::fit(0, 0, 639, kMapBottom, app.st->Map);
    map_ = fit_;
  }

  void run();

  double time() const { return t_; }

 private:
  void draw();
  void draw_map(std::span<uint8_t> page);
  void draw_panel();
  bool act_on_key(const Key& key);
  bool act_on_click(int x, int y);
  void seek(double t) { t_ = std::clamp(t, 0.0, double(end_)); }
  // The limits are half the scale that fits the whole track and a fixed 40, so repeated zooming
  // can't lose the track or reach a scale of zero, by which pan divides.
  void zoom(double factor) { map_.scale = std::clamp(map_.scale * factor, fit_.scale / 2, 40.0); }
  void pan(double dx, double dy) {
    // Following has to stop here, or the next draw_map would move the centre back to the bus.
    follow_ = false;
    // One step is 80 screen pixels at any zoom: at scale 2 it moves the centre by 40 world units.
    map_.cx += dx * 80 / map_.scale;
    map_.cy += dy * 80 / map_.scale;
  }

  App& app_;
  // Held by reference, so the record must outlive the viewer.
  const later::TRecord& run_;
  const later::TRecord* other_ = nullptr;
  int end_ = 0;
  double t_ = 0;
  bool playing_ = true;
  int speed_ = 2;  // index into kReplaySpeeds: 1x
  bool first_person_ = false;
  // While set, draw_map recentres the map on the replayed bus at each draw.
  bool follow_ = false;
  MapFrame fit_, map_;
  // The map box with the track as last drawn, and the frame it was drawn for.
  std::vector<uint8_t> map_pixels_;
  // Means something only while map_pixels_ is not empty.
  MapFrame kept_{};
  WorldView view_;
  kestrun::Button play_ = control(0, text::tr_noop("Пуск/пауза")),
                  slower_ = control(1, text::tr_noop("Медленнее")),
                  faster_ = control(2, text::tr_noop("Быстрее")),
                  nearer_ = control(3, text::tr_noop("Ближе")),
                  farther_ = control(4, text::tr_noop("Дальше")), eye_ = control(5, text::tr_noop("Вид")),
                  back_ = control(6, text::tr_noop("Назад"));
};

std::string speed_text(double s) {
  // The two fractions need their own text, since the cast below would turn them into 0.
  if (s == 0.25) return "1/4x";
  if (s == 0.5) return "1/2x";
  return std::to_string(static_cast<int>(s)) + "x";
}

void Viewer::draw_map(std::span<uint8_t> page) {
  graph::Graph& g = app_.graph;
  if (follow_) {
    if (const auto bus = bus_on_run(run_, t_)) {
      map_.cx = bus->X;
      map_.cy = bus->Y;
    }
  }
  const std::size_t w = 640, h = kMapBottom + 1;
  // Exact comparison is intended: any change of centre or scale needs a new picture. A paused or
  // unfollowed map is copied, while a moving bus that is followed makes the track be drawn again.
  const bool same =
      !map_pixels_.empty() && kept_.cx == map_.cx && kept_.cy == map_.cy && kept_.scale == map_.scale;
  if (same) {
    // The page holds one byte per pixel in rows of 640, so the copy covers rows 0..375 and leaves
    // the panel alone.
    std::memcpy(page.data(), map_pixels_.data(), w * h);
  } else {
    draw_track_map(g, map_, app_.st->Map);
    // Copied before the paths and markers are drawn, so that the kept picture holds the track
    // alone and old markers don't come back with it.
    map_pixels_.assign(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(w * h));
    kept_ = map_;
  }
  // Clips the paths and markers one pixel inside the map box, as they can run past its edges when
  // zoomed in.
  g.setviewport(1, 1, 638, kMapBottom - 1, true);
  if (other_) {
    draw_path(g, map_, *other_, run_end_second(*other_), graph::DarkGray);
    if (const auto b = bus_on_run(*other_, t_)) draw_marker(g, map_, b->X, b->Y, b->Angle, graph::White);
  }
  // This path grows with the clock up to the last whole second, whereas the other run's is drawn
  // in full. It comes second so that it lies on top.
  draw_path(g, map_, run_, static_cast<int>(std::floor(t_)), graph::Yellow);
  if (const auto b = bus_on_run(run_, t_)) draw_marker(g, map_, b->X, b->Y, b->Angle, graph::LightRed);
  whole_screen(g);
}

void Viewer::draw_panel() {
  graph::Graph& g = app_.graph;
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::CenterText);
  g.setfillstyle(graph::SolidFill, graph::Black);
  // The top edge is 352 in first person and 376 on the map, to clear the line about the player's
  // run, which sits at 364 or 378. On the map, 376 is the first row below the kept picture.
  g.bar(0, kPanelY - (first_person_ ? 28 : 4), 639, 479);
  // The slider: where the replay stands in the run.
  g.setcolor(graph::DarkGray);
  g.rectangle(kSliderX1, kSliderY1, kSliderX2, kSliderY2);
  // At 30 of 120 seconds the knob is at 10 + 154 = 164. A run of length zero keeps it at the left
  // end instead of dividing by zero.
  const int knob = kSliderX1 + (end_ > 0 ? static_cast<int>((kSliderX2 - kSliderX1) * t_ / end_) : 0);
  g.setfillstyle(graph::SolidFill, graph::LightCyan);
  // The maximum keeps the right edge from falling left of the bar's start when the knob is at 10.
  g.bar(kSliderX1 + 1, kSliderY1 + 1, std::max(kSliderX1 + 1, knob), kSliderY2 - 1);
  g.setcolor(graph::White);
  std::string clock = later::TimeText(static_cast<long>(std::floor(t_))) + " / " + later::TimeText(end_);
  g.outtextxy(10, 418, clock);
  g.setcolor(graph::Yellow);
  g.outtextxy(130, 418, run_.Name + ", " + shown_bus_name(run_.Bus));
  g.setcolor(graph::LightGray);
  g.outtextxy(330, 418,
              (playing_ ? text::tr("идёт ") : text::tr("пауза ")) + speed_text(kReplaySpeeds[speed_]));
  if (t_ >= end_) {
    g.setcolor(graph::LightGreen);
    g.outtextxy(430, 418, text::tr("финиш"));
  }
  if (other_) {
    const auto gap = time_gap(run_, *other_, t_);
    g.setcolor(graph::White);
    std::string s = text::tr("Ваш заезд ") + later::TimeText(static_cast<long>(other_->Time));
    if (gap) {
      // Rounded to whole tenths first, with the sign written separately: -0.3 becomes -3 and
      // prints as "-0.3", where -3 / 10 alone would lose the minus. A gap of 1.26 prints as
      // "+1.3".
      const long tenths = std::lround(*gap * 10);
      s += text::tr(", отставание ") + (tenths < 0 ? "-" : "+") + std::to_string(std::labs(tenths) / 10) +
           "." + std::to_string(std::labs(tenths) % 10) + text::tr(" с");
    }
    g.outtextxy(10, first_person_ ? 364 : 378, s);
  }
  for (const kestrun::Button& b : {play_, slower_, faster_, nearer_, farther_, eye_, back_})
    kestrun::Showbutton(app_.widgets(), b);
}

void Viewer::draw() {
  std::span<uint8_t> page = app_.pc.planar_page(0);
  app_.mouse.HideMouse();
  if (first_person_) {
    std::optional<ViewBus> me = bus_on_run(run_, t_);
    std::optional<ViewBus> rival;
    if (other_) rival = bus_on_run(*other_, t_);
    // Without a position for the run there is no eye to draw from, so the view is left as it was
    // and just the panel is repainted.
    if (me) {
      std::span<const ViewBus> buses;
      if (rival) buses = std::span<const ViewBus>(&*rival, 1);
      view_.draw(page, app_.st->Map, driver_eye(me->X, me->Y, me->Angle, me->LFor), buses);
    }
  } else {
    draw_map(page);
  }
  draw_panel();
  app_.mouse.ShowMouse();
}

// Returns false when the viewer is to close, and true for every other key, including those without
// a meaning here.
bool Viewer::act_on_key(const Key& key) {
  if (key.ch == 0) {
    switch (key.scan) {
      case kScanLeft:
        seek(t_ - kSeekStep);
        break;
      case kScanRight:
        seek(t_ + kSeekStep);
        break;
      case kScanPgUp:
        seek(t_ - kSeekPage);
        break;
      case kScanPgDn:
        seek(t_ + kSeekPage);
        break;
      case kScanHome:
        seek(0);
        break;
      case kScanEnd:
        seek(end_);
        break;
      case kScanUp:
        zoom(1.5);
        break;
      case kScanDown:
        zoom(1 / 1.5);
        break;
      case kScanAltF4:
        return false;
      default:
        break;
    }
    return true;
  }
  switch (key.ch) {
    case kEsc:
      return false;
    case ' ':
      if (!playing_ && t_ >= end_) t_ = 0;  // played to its end: again from the start
      playing_ = !playing_;
      break;
    case ',':
    case '<':
      speed_ = std::max(speed_ - 1, 0);
      break;
    case '.':
    case '>':
      speed_ = std::min<int>(speed_ + 1, kReplaySpeeds.size() - 1);
      break;
    case '+':
    case '=':
      zoom(1.5);
      break;
    case '-':
      zoom(1 / 1.5);
      break;
    case 'c':
    case 'C':
      follow_ = !follow_;
      // Leaving follow mode also drops any zoom and shows the whole track again; entering it keeps
      // the current scale.
      if (!follow_) map_ = fit_;
      break;
    case 'v':
    case 'V':
    case kTab:
      first_person_ = !first_person_;
      if (first_person_) {
        // The driver's view uses the track's own colours and the map the standard ones, so the
        // palette has to change with the view.
        set_race_palette(app_.pc, app_.st->Map);
      } else {
        set_menu_palette(app_.pc);
        // Emptying the copy makes the next draw_map paint the track afresh.
        map_pixels_.clear();
      }
      app_.graph.cleardevice();
      break;
    default:
      // Matched by place on the keyboard, so panning works in any layout. Button clicks arrive
      // with scan 0 and can't match.
      if (key.scan == kScanW) pan(0, -1);
      if (key.scan == kScanS) pan(0, 1);
      if (key.scan == kScanA) pan(-1, 0);
      if (key.scan == kScanD) pan(1, 0);
      break;
  }
  return true;
}

bool Viewer::act_on_click(int x, int y) {
  if (inside(back_, x, y)) return false;
  // The button stands in for its key, so a click and a key press behave alike.
  const auto key = [&](uint8_t ch) { return act_on_key(Key{ch, 0}); };
  if (inside(play_, x, y)) return key(' ');
  if (inside(slower_, x, y)) return key(',');
  if (inside(faster_, x, y)) return key('.');
  if (inside(nearer_, x, y)) return key('+');
  if (inside(farther_, x, y)) return key('-');
  if (inside(eye_, x, y)) return key('v');
  // The slider accepts clicks up to 4 pixels above and below its frame.
  if (x >= kSliderX1 && x <= kSliderX2 && y >= kSliderY1 - 4 && y <= kSliderY2 + 4) {
    // The ends map exactly: x = 10 gives 0 and x = 629 gives end_. With end_ 120, x = 319 gives
    // about 59.9 seconds.
    seek(double(x - kSliderX1) / (kSliderX2 - kSliderX1) * end_);
  } else if (!first_person_ && y < kMapBottom) {
    // A click on the map brings that point to the middle.
    follow_ = false;
    map_.cx = map_.world_x(x);
    map_.cy = map_.world_y(y);
  }
  return true;
}

void Viewer::run() {
  set_menu_palette(app_.pc);
  app_.graph.cleardevice();
  app_.pc.flush_keys();
  Clicks clicks(app_.mouse);
  for (;;) {
    draw();
    wait_tick(app_.pc);
    if (playing_) {
      // The clock moves by a tick's length times the speed, so the speed changes the step and not
      // the frame rate.
      t_ += kReplaySpeeds[static_cast<std::size_t>(speed_)] * later::kTickSeconds;
      if (t_ >= end_) {
        // Landing exactly on end_ shows the finish text and lets the space bar start the replay
        // over.
        t_ = end_;
        playing_ = false;
      }
    }
    Key key;
    if (read_key(app_.pc, key) && !act_on_key(key)) break;
    if (const auto at = clicks.poll(); at && !act_on_click(at->x, at->y)) break;
    // Dragging the slider seeks as the pointer moves.
    if (app_.mouse.lBPressed()) {
      // Checked on each tick while the button is held, so a playing replay stays at the pointer
      // until it is released or leaves the slider.
      const int x = app_.mouse.MouseX(), y = app_.mouse.MouseY();
      if (x >= kSliderX1 && x <= kSliderX2 && y >= kSliderY1 - 4 && y <= kSliderY2 + 4)
        seek(double(x - kSliderX1) / (kSliderX2 - kSliderX1) * end_);
    }
  }
  app_.mouse.HideMouse();
  // The viewer can be left from the driver's seat, where the race palette is still loaded.
  set_menu_palette(app_.pc);
}

}  // namespace

std::optional<double> time_gap(const later::TRecord& run, const later::TRecord& other, double t) {
  const auto here = later::OpponentPosition(run, t);
  if (!here || other.Bus >= later::kBusCount) return std::nullopt;
  // The other run's nearest approach to where the run's bus is, between its seconds.
  const int end = run_end_second(other);
  double best = 1e300, when = 0;
  // Runs at least once, so a run whose last second is 0 still gives an answer: both ends are then
  // the same point and the time is 0.
  for (int s = 0; s < std::max(end, 1); ++s) {
    const auto& a = other.Positions[static_cast<std::size_t>(s)];
    const auto& b = other.Positions[static_cast<std::size_t>(std::min(s + 1, end))];
    // Stored positions are divided by 6 to bring them to the units of `here`.
    const double ax = a.X / 6.0, ay = a.Y / 6.0, ex = b.X / 6.0 - ax, ey = b.Y / 6.0 - ay;
    const double len2 = ex * ex + ey * ey;
    // Projects the bus onto the segment and clamps to its ends. From (0,0) to (10,0) with the bus
    // at (4,3), f is 0.4 and the squared distance 9; in second 7 that means a time of 7.4. A
    // segment without length uses its start.
    const double f =
        len2 > 0 ? std::clamp(((here->first - ax) * ex + (here->second - ay) * ey) / len2, 0.0, 1.0) : 0;
    const double dx = ax + f * ex - here->first, dy = ay + f * ey - here->second;
    const double d = dx * dx + dy * dy;
    // Being strict, this keeps the earliest of equally near points, which matters where a run
    // passes the same place twice.
    if (d < best) {
      best = d;
      when = s + f;
    }
  }
  // A nearest point passed at 7.4 when t is 6 gives +1.4: the other run was later there.
  return when - t;
}

void replay_viewer(App& app, const later::TRecord& run) {
  Viewer(app, run).run();
}

}  // namespace kestrun_later
