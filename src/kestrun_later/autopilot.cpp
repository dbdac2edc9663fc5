// The demo driver (autopilot.h).
#include "kestrun_later/autopilot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>

#include "later/busobj.h"
#include "later/results.h"

namespace kestrun_later {

namespace {

constexpr double kPi = std::numbers::pi;

double wrap(double a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

// The route as a polyline with the distance along it at every point.
class Route {
 public:
  explicit Route(const std::vector<RoutePoint>& p) : p_(p) {
    at_.push_back(0);
    for (std::size_t i = 1; i < p_.size(); ++i)
      at_.push_back(at_.back() + std::hypot(p_[i].x - p_[i - 1].x, p_[i].y - p_[i - 1].y));
  }
  double length() const { return at_.back(); }
  // The distance along the route of the point nearest to (x, y), looked for near `from`.
  double project(double x, double y, double from) const {
    double best = 1e300, where = from;
    for (std::size_t i = 1; i < p_.size(); ++i) {
      if (at_[i] < from - 50 || at_[i - 1] > from + 80) continue;
      const double ex = p_[i].x - p_[i - 1].x, ey = p_[i].y - p_[i - 1].y, len2 = ex * ex + ey * ey;
      const double f =
          len2 > 0 ? std::clamp(((x - p_[i - 1].x) * ex + (y - p_[i - 1].y) * ey) / len2, 0.0, 1.0) : 0;
      const double dx = p_[i - 1].x + f * ex - x, dy = p_[i - 1].y + f * ey - y, d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        where = at_[i - 1] + f * (at_[i] - at_[i - 1]);
      }
    }
    return std::max(where, from);
  }
  RoutePoint point(double s) const {
    s = std::clamp(s, 0.0, length());
    std::size_t i = 1;
    while (i + 1 < p_.size() && at_[i] < s) ++i;
    const double seg = at_[i] - at_[i - 1], f = seg > 0 ? (s - at_[i - 1]) / seg : 0;
    return {p_[i - 1].x + f * (p_[i].x - p_[i - 1].x), p_[i - 1].y + f * (p_[i].y - p_[i - 1].y)};
  }
  double heading(double s) const {
    const RoutePoint a = point(s), b = point(s + 2);
    return std::atan2(b.y - a.y, b.x - a.x);
  }

 private:
  std::vector<RoutePoint> p_;
  std::vector<double> at_;
};

// The pointer position that gives the steering rt and the pedal acc.
int16_t field_x(double rt) {
  rt = std::clamp(rt, -1.0, 1.0);
  if (std::fabs(rt) < 0.02) return later::kFieldWidth / 2;
  return static_cast<int16_t>(std::clamp(rt < 0 ? 800 + rt * 800 : 1599 + rt * 800, 0.0, 2399.0));
}
int16_t field_y(double acc) {
  acc = std::clamp(acc, -1.0, 1.0);
  if (std::fabs(acc) < 0.02) return later::kFieldHeight / 2;
  return static_cast<int16_t>(std::clamp(acc > 0 ? 160 - acc * 160 : 319 - acc * 160, 0.0, 479.0));
}

// Whether pressing digit k now would engage it (tried on a copy of the bus).
bool engages(const later::BusObj& bus, int k, int8_t want) {
  later::BusObj copy = bus;
  copy.SetIndex(static_cast<uint8_t>('0' + k));
  return copy.Bus.Index == want;
}

class Script {
 public:
  void mouse(int x, int y) {
    flush();
    out_ << "mouse " << x << ' ' << y << '\n';
  }
  void key(char k) {
    flush();
    out_ << "key " << k << '\n';
  }
  void wait() { ++waits_; }
  std::string text() {
    flush();
    return out_.str();
  }

 private:
  void flush() {
    if (waits_ > 0) out_ << "wait " << waits_ << '\n';
    waits_ = 0;
  }
  std::ostringstream out_;
  long waits_ = 0;
};

}  // namespace

std::optional<std::vector<RoutePoint>> parse_route(const std::string& text, std::string& error) {
  std::vector<RoutePoint> points;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    RoutePoint p;
    std::string extra;
    if (!(words >> p.x)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      error = "route line " + std::to_string(n) + ": expected X Y";
      return std::nullopt;
    }
    if (!(words >> p.y) || (words >> extra) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
      error = "route line " + std::to_string(n) + ": expected X Y";
      return std::nullopt;
    }
    points.push_back(p);
  }
  if (points.size() < 2) {
    error = "a route needs two points at least";
    return std::nullopt;
  }
  return points;
}

namespace {

// The speed wanted: lower before bends and towards the finish (`left` metres of route to go).
double wanted_speed(const Route& route, double progress, double left, const DriveStyle& style) {
  double bend = 0;
  for (double d = 5; d <= 70; d += 5)
    bend = std::max(bend, std::fabs(wrap(route.heading(progress + d) - route.heading(progress))));
  const double want = std::clamp(style.top_speed - style.corner_care * bend, 1.2, style.top_speed);
  return std::min(want, 0.45 + left * 0.02);
}

// The steering towards a point ahead on the route.
double steering(const Route& route, double progress, const later::TBus& b) {
  const double look = 8 + 4 * std::fabs(b.Speed);
  const RoutePoint target = route.point(progress + look);
  const double err = wrap(std::atan2(target.y - b.Y, target.x - b.X) - b.Angle);
  const double curvature = 2 * std::sin(err) / look;
  const double v = std::max(std::fabs(b.Speed), 0.3);
  return v >= 2 ? curvature * v * v * later::kTickDistance / (2 * b.Rot)
                : curvature * v * later::kTickDistance / b.Rot;
}

// What a driver does for the next tick.
struct Controls {
  double acc = 0, rt = 0;
  std::optional<char> press;  // a gear key
};

// A manual bus in neutral: the gear for this speed, engaged once the engine is near its speed.
void manual_from_neutral(const later::BusObj& bus, Controls& c) {
  const later::TBus& b = bus.Bus;
  int g = 1;
  while (g < b.CountT && b.Speed > 0.9 * b.tr(g)) ++g;
  if (b.Speed < 0.2) {
    c.acc = b.w2 < 300 ? 1 : 0;
    if (b.w2 >= 300 && engages(bus, 1, 1)) c.press = '1';
  } else {
    const double W = b.Speed / b.tr(g) * b.BestW;
    c.acc = b.w2 < W ? 1 : 0;
    if (engages(bus, g, static_cast<int8_t>(g))) c.press = static_cast<char>('0' + g);
  }
}

// The pedal and the gear keys, given the pedal that would reach the speed wanted.
void pedal_and_gears(const later::BusObj& bus, bool stopping, Controls& c) {
  const later::TBus& b = bus.Bus;
  if (stopping) {
    c.acc = -1;
    c.rt = 0;
    if (b.Index != 0) c.press = '0';
  } else if (b.Auto) {
    const int top = b.CountT;
    if (b.ManualIndex != top) c.press = static_cast<char>('0' + top);
    if (b.Index == 0) c.acc = std::max(c.acc, 0.6);  // the box engages once the engine is up
  } else if (b.Index == 0) {
    manual_from_neutral(bus, c);
  } else if ((b.Index < b.CountT && b.w2 > 1750) || (b.Index > 1 && b.w2 < 650) ||
             (b.w2 < 350 && c.acc < 0.5)) {
    c.press = '0';  // to neutral, to shift (or to keep the engine from stalling)
  }
}

// The race step's ending after a tick, if it ended.
std::optional<later::RaceEnd> ending(const later::BusObj& bus, const later::TTrack& track) {
  const bool c = bus.Crash(track), f = bus.Win(track), s = bus.Bus.w2 < 100;
  if (!(c || f || s)) return std::nullopt;
  return c ? later::RaceEnd::kCrash : s ? later::RaceEnd::kStall : later::RaceEnd::kFinish;
}

// One event for the controls: the key, else a pointer move where it changed enough (or left or
// reached the field's middle), else a wait. `key` is what the race step gets on the next tick.
void give(Script& script, const Controls& c, int16_t& mx, int16_t& my, std::optional<uint8_t>& key) {
  const int16_t nx = field_x(c.rt), ny = field_y(c.acc);
  key.reset();
  if (c.press) {
    script.key(*c.press);
    key = static_cast<uint8_t>(*c.press);
  } else if (std::abs(nx - mx) > 12 || std::abs(ny - my) > 6 || (nx != mx && (nx == 1200 || mx == 1200)) ||
             (ny != my && (ny == 240 || my == 240))) {
    mx = nx;
    my = ny;
    script.mouse(mx, my);
  } else {
    script.wait();
  }
}

}  // namespace

Drive drive_route(const later::TTrack& track, uint8_t bus_number, const std::vector<RoutePoint>& points,
                  const DriveStyle& style) {
  Drive drive;
  if (points.size() < 2) return drive;
  const Route route(points);
  later::BusObj bus;
  bus.BusInit(bus_number);
  bus.Bus.X = track.StartX;
  bus.Bus.Y = track.StartY;
  bus.Bus.Angle = -track.Heading;
  auto gamer = std::make_unique<later::TRecord>();
  later::RunRecorder recorder(*gamer);
  recorder.start("", bus.Bus.Name);
  Script script;
  int16_t mx = later::kFieldWidth / 2, my = later::kFieldHeight / 2;
  std::optional<uint8_t> key;
  double progress = 0;
  bool stopping = false;
  for (long tick = 1; tick <= style.max_ticks + style.idle_ticks; ++tick) {
    // The race step of this tick, with what the script gave before it.
    bus.GetAccRt(mx, my);
    bus.SetIndex(key);
    bus.Move();
    recorder.tick(bus.Bus.X, bus.Bus.Y, bus.Bus.Speed);
    drive.ticks = tick;
    if (const auto end = ending(bus, track)) {
      drive.end = *end;
      drive.finished = drive.end == later::RaceEnd::kFinish;
      break;
    }
    // What to give for the next tick: one event at most.
    if (tick < style.idle_ticks) {
      script.wait();
      continue;
    }
    const later::TBus& b = bus.Bus;
    progress = route.project(b.X, b.Y, progress);
    const double left = route.length() - progress;
    const later::TRect& fin = track.Finish;
    const bool in_finish = fin.X1 <= b.X && b.X <= fin.X2 && fin.Y1 <= b.Y && b.Y <= fin.Y2;
    if (in_finish || left < 1) stopping = true;
    const double want = wanted_speed(route, progress, left, style);
    Controls c;
    c.rt = steering(route, progress, b);
    c.acc = std::clamp((want - b.Speed) * 3, -1.0, 1.0);
    pedal_and_gears(bus, stopping, c);
    give(script, c, mx, my, key);
  }
  drive.time = gamer->Time;
  drive.script = script.text();
  return drive;
}

}  // namespace kestrun_later
