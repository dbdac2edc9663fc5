// Fuzzes the demo driver's route reader, and a short drive along whatever route it accepts on a
// small track: a route is two finite points at least, and no route makes the driver misbehave.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kestrun_later/autopilot.h"

using namespace kestrun_later;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto route = parse_route(text, error);
  if (!route) {
    fuzz_support::require(!error.empty());  // a refusal says why
    return 0;
  }
  fuzz_support::require(route->size() >= 2);
  for (const RoutePoint& p : *route) fuzz_support::require(std::isfinite(p.x) && std::isfinite(p.y));
  later::TTrack t = later::NewTrack();
  t.Segments = {{4800, 4950, 5300, 4950, later::kWall}, {4800, 5050, 5300, 5050, later::kWall}};
  DriveStyle style;
  style.max_ticks = 400;
  const Drive d = drive_route(t, static_cast<uint8_t>(size % 4), *route, style);
  fuzz_support::require(d.ticks <= style.max_ticks);
  return 0;
}
