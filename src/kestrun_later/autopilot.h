// A driver for demo runs and tests: it follows a route (a polyline of points from the start to
// the finish) with the edition's own bus model, tick by tick as the race step drives it, working
// the control field and the gear keys as a player would, and writes what it did as the race part
// of a headless input script (one event a tick: a pointer move, a key, or a wait). Played back on
// the program, the script drives the same race to the same finish.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "later/race.h"
#include "later/track.h"

namespace kestrun_later {

struct RoutePoint {
  double x = 0, y = 0;
};

// The route file: one "X Y" pair a line ('#' starts a comment). Nothing on a malformed line.
std::optional<std::vector<RoutePoint>> parse_route(const std::string& text, std::string& error);

struct Drive {
  bool finished = false;  // stopped in the finish
  later::RaceEnd end = later::RaceEnd::kQuit;
  long ticks = 0;
  double time = 0;  // the run's time as recorded
  std::string script;
};

struct DriveStyle {
  double top_speed = 3.0;    // in the bus model's unit (20 of them a km/h)
  double corner_care = 2.2;  // how much a bend ahead lowers the speed
  long max_ticks = 20 * 60 * 18;
  long idle_ticks = 0;  // ticks the bus first stands with the engine idling, before it drives off
};

// Drives `bus` on `track` along `route`; the script begins with the events of the race's second
// tick (the first tick reads the pointer the race put in the field's centre).
Drive drive_route(const later::TTrack& track, uint8_t bus, const std::vector<RoutePoint>& route,
                  const DriveStyle& style = {});

}  // namespace kestrun_later
