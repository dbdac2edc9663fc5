// The scenes the benchmarks draw, built once here for all of them: a PC with ColGraph and a Game
// (the texture and the star field from a fixed seed), a demo track raced with the whole overlay
// on, and the view's synthetic worst case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "kestrun/game/game.h"
#include "kestrun/race/show_world.h"
#include "kestrun/render/colgraph.h"
#include "pc/pc.h"

namespace bench {

struct Scene {
  std::unique_ptr<pc::Pc> pc;
  std::unique_ptr<kestrun::ColGraph> cg;
  std::unique_ptr<kestrun::Game> game = std::make_unique<kestrun::Game>();
  double x = 0, y = 0, alpha = 0;  // where the frame is seen from
  uint16_t gap_second = 0;         // the overlay's nearest record second
  // What the frames keep from one to the next, as a race keeps it.
  std::unique_ptr<kestrun::FrameCaches> caches = std::make_unique<kestrun::FrameCaches>();

  // A PC on `root`; the game's 8x8 font read from there when `font` is set.
  explicit Scene(const std::filesystem::path& root, bool font = true);
};

// A map coordinate in the record path's unit (sixths of a metre), held inside 0..65535.
uint16_t sixths(double v);

// Loads track `name` and its scenery into the scene's game as the race does; false when the
// track does not load.
bool load_race_track(Scene& s, const std::string& name);

// A demo track as the race loads it, with the whole overlay on (map with trail, dials, a record
// with its ghost and the gap): the record run drives straight from the start to the finish's
// middle at 8 m/s, the player at 7 m/s. `share` of the way is behind the player, who looks along
// the start heading on the start line and at the finish elsewhere, turned round when `back`.
// Null when the track does not load.
std::unique_ptr<Scene> race_scene(const std::filesystem::path& dir, const std::string& name, double share,
                                  bool back = false);

// The view's worst case: 3000 walls across the view between depths 60 and 1059, wide enough to
// walk every column they reach; 255 objects of 30 lines in front of them; a night sky of 1000
// stars; unlimited view; a record of 100 s.
std::unique_ptr<Scene> worst_case();

}  // namespace bench
