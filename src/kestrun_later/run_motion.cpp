// A stored run's bus at a moment (run_motion.h).
#include "kestrun_later/run_motion.h"

#include <algorithm>
#include <cmath>

#include "later/busobj.h"
#include "later/results.h"

namespace kestrun_later {

int run_end_second(const later::TRecord& run) {
  return static_cast<int>(
      std::clamp(std::floor(run.Time), 0.0, static_cast<double>(later::kMaxPositions - 1)));
}

std::optional<ViewBus> bus_on_run(const later::TRecord& run, double t) {
  const auto here = later::OpponentPosition(run, t);
  if (!here) return std::nullopt;
  // The heading from the path around the moment: ahead of it where the path goes on, else
  // from behind it; a bus that has not moved in that second keeps the direction of its way.
  double angle = 0;
  bool found = false;
  for (const double d : {0.5, 1.5, 3.0}) {
    const auto ahead = later::OpponentPosition(run, t + d);
    const auto behind = later::OpponentPosition(run, std::max(0.0, t - d));
    const double dx = ahead->first - behind->first, dy = ahead->second - behind->second;
    if (dx * dx + dy * dy > 0.01) {
      angle = std::atan2(dy, dx);
      found = true;
      break;
    }
  }
  if (!found) {
    // Standing: face the way it first drove.
    const int end = run_end_second(run);
    for (int s = 1; s <= end; ++s) {
      const auto& a = run.Positions[0];
      const auto& b = run.Positions[static_cast<std::size_t>(s)];
      if (a.X != b.X || a.Y != b.Y) {
        angle = std::atan2(static_cast<double>(b.Y) - a.Y, static_cast<double>(b.X) - a.X);
        break;
      }
    }
  }
  later::BusObj shape;
  shape.BusInit(std::min<uint8_t>(run.Bus, later::BusCount - 1));
  return ViewBus{here->first, here->second, angle, shape.Bus.LFor, shape.Bus.LBack};
}

}  // namespace kestrun_later
