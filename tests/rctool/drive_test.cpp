// The demo tracks driven for real: the bus of the race, steered by a simple autopilot that looks
// along a fan of rays, must reach each track's finish rectangle without touching a wall, as a
// new player would, in a frame loop with the race's order (steer, gears, collision, move, finish).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "formats/track.h"
#include "kestrun/game/busobj.h"
#include "reach.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Distance along a ray from (x, y) in direction angle `rot` (the bus's heading convention:
// forwards is (-sin, cos)) to the first solid segment, at most `limit`.
double ray(const std::vector<kestrun::Lines>& near, double x, double y, double rot, double limit) {
  const double dx = -std::sin(rot), dy = std::cos(rot);
  double best = limit;
  for (const kestrun::Lines& l : near) {
    const double ax = kestrun::x1_of(l), ay = l.Y1, bx = l.X2, by = l.Y2;
    const double ex = bx - ax, ey = by - ay;
    const double den = dx * ey - dy * ex;
    if (std::fabs(den) < 1e-12) continue;
    const double along = ((ax - x) * ey - (ay - y) * ex) / den;
    const double on_segment = ((ax - x) * dy - (ay - y) * dx) / den;
    if (along >= 0 && on_segment >= 0 && on_segment <= 1) best = std::min(best, along);
  }
  return best;
}

// The free length of a lane as wide as the bus's collision circle plus a margin: the shortest of
// three parallel rays.
double lane(const std::vector<kestrun::Lines>& t, const kestrun::bus& b, double da, double limit) {
  const double x = static_cast<double>(b.x), y = static_cast<double>(b.y);
  const double rot = static_cast<double>(b.rotation) + da;
  const double sx = std::cos(rot), sy = std::sin(rot);  // sideways of (-sin, cos)
  double best = limit;
  for (const double off : {-2.0, 0.0, 2.0})
    best = std::min(best, ray(t, x + sx * off, y + sy * off, rot, limit));
  return best;
}

bool inside_finish(const kestrun::Lines& f, double x, double y) {
  const auto between = [](double v, double a, double b) { return (a <= v && v <= b) || (b <= v && v <= a); };
  return between(x, f.X1, f.X2) && between(y, f.Y1, f.Y2);
}

struct Drive {
  bool finished = false;
  double seconds = 0;
  std::string why;
};

Drive drive(const kestrun::Track& t) {
  kestrun::bus b;
  b.init(t.startx, t.starty, t.alpha, 1, true);
  Drive d;
  std::vector<kestrun::Lines> near;  // the solid segments that rays from here can reach
  for (int frame = 0; frame < 40000; ++frame) {
    if (frame % 32 == 0) {
      near.clear();
      const double x = static_cast<double>(b.x), y = static_cast<double>(b.y);
      for (int i = 0; i < t.col; ++i) {
        const kestrun::Lines& l = t.lin[i];
        const double x1 = kestrun::x1_of(l);
        if (kestrun::kind_of(l) == kestrun::SegmentKind::Arch) continue;
        if (std::min<double>(x1, l.X2) > x + 350 || std::max<double>(x1, l.X2) < x - 350 ||
            std::min<double>(l.Y1, l.Y2) > y + 350 || std::max<double>(l.Y1, l.Y2) < y - 350)
          continue;
        near.push_back(l);
      }
    }
    // Steer towards the longest free lane of a fan, kept off the walls by a centring term.
    double best_angle = 0, best_len = -1;
    for (int k = -6; k <= 6; ++k) {
      const double da = k * kPi / 36;                                 // 5 degree steps
      const double len = lane(near, b, da, 300) - std::abs(k) * 0.5;  // prefer straight on
      if (len > best_len) best_len = len, best_angle = da;
    }
    const double left = lane(near, b, kPi / 2, 50), right = lane(near, b, -kPi / 2, 50);
    const double ahead = lane(near, b, 0, 300);
    const double steer = best_angle / (kPi / 18) + 0.6 * (left - right) / (left + right);
    b.rotate(std::clamp(steer, -1.0, 1.0));
    b.checkstup();
    if (rctool::near_any_solid(t, static_cast<double>(b.x), static_cast<double>(b.y))) {
      d.why = "touched a wall at (" + std::to_string(static_cast<double>(b.x)) + ", " +
              std::to_string(static_cast<double>(b.y)) + ")";
      return d;
    }
    const double target = std::clamp(ahead * 0.5, 12.0, 55.0);
    const kestrun::xtype pedal = b.speed < target ? 1 : (b.speed > target + 8 ? -1 : 0);
    b.move(pedal, false);
    d.seconds += 0.05492;
    if (inside_finish(t.tpr, static_cast<double>(b.x), static_cast<double>(b.y))) {
      d.finished = true;
      return d;
    }
  }
  d.why = "still driving after 2000 s";
  return d;
}

TEST(DemoTracks, AnAutopilotDrivesEachFromStartToFinish) {
  for (const char* name : {"training.rc", "town.rc", "long.rc"}) {
    const rctool::HostFile f(std::string(KESTRUN_DATA_DIR) + "/" + name);
    const auto track = kestrun::load_track(f.dos, f.name);
    ASSERT_TRUE(track) << name;
    const Drive d = drive(*track);
    EXPECT_TRUE(d.finished) << name << ": " << d.why;
    EXPECT_LT(d.seconds, 2000) << name;
    std::printf("%s: finished in %.1f s\n", name, d.seconds);
  }
}

}  // namespace
