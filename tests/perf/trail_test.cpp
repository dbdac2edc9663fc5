// The in-race map's trail passes over the seconds in which the bus stood still; the map it draws
// must be the one drawn with a line for every second.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "kestrun/game/game.h"
#include "kestrun/hud/hud_cache.h"
#include "kestrun/hud/minimap.h"
#include "kestrun/render/colgraph.h"
#include "pc/headless/headless_backend.h"

namespace {

TEST(Trail, StandingSecondsDrawAsALineForEverySecond) {
  // The map's parts kept from case to case, as a race keeps them from frame to frame.
  const auto cache = std::make_unique<kestrun::HudCache>();
  auto pc = pc::headless::make_test_pc(".");
  kestrun::ColGraph cg(*pc);
  cg.bInitGraph();
  auto game = std::make_unique<kestrun::Game>();
  kestrun::Game& g = *game;
  g.track.startx = g.track.starty = 9000;  // start and finish far off the map
  g.track.tpr = {9000, 9000, 9010, 9010};
  std::mt19937 rng(3);
  std::vector<uint8_t> want(64000);
  for (int n = 0; n < 200; ++n) {
    // A path of runs of standing seconds and moves, some of them off the map; every fourth one
    // stands still all the race.
    g.tekbus.x = 1000 + static_cast<int>(rng() % 400);
    g.tekbus.y = 1000 + static_cast<int>(rng() % 400);
    int x = 6000 + static_cast<int>(rng() % 2400), y = 6000 + static_cast<int>(rng() % 2400);
    for (kestrun::Lines& k : g.koord) {
      if (n % 4 != 0 && rng() % 3 == 0) {
        const int reach = rng() % 4 == 0 ? 3000 : 40;
        x = std::clamp(x + static_cast<int>(rng() % (2 * reach + 1)) - reach, 0, 65535);
        y = std::clamp(y + static_cast<int>(rng() % (2 * reach + 1)) - reach, 0, 65535);
      }
      k.X1 = static_cast<uint16_t>(x);
      k.Y1 = static_cast<uint16_t>(y);
    }
    g.time = 1 + static_cast<int>(rng() % 2000) + 0.5;
    const double heading = (rng() % 628) / 100.0;

    std::ranges::fill(cg.frame_span(), uint8_t{0});
    g.ismap = 1;  // everything but the trail
    kestrun::create1minimap(g, cg, *cache, heading);
    const double bx = static_cast<double>(g.tekbus.x), by = static_cast<double>(g.tekbus.y);
    kestrun::MapPoint from = kestrun::map_point(g, bx, by, g.koord[0].X1 / 6.0, g.koord[0].Y1 / 6.0);
    for (int i = 1; i <= static_cast<int>(g.time); ++i) {
      const kestrun::MapPoint to = kestrun::map_point(g, bx, by, g.koord[i].X1 / 6.0, g.koord[i].Y1 / 6.0);
      cg.bLine(from.x, from.y, to.x, to.y, 13);
      from = to;
    }
    std::ranges::copy(cg.frame_span(), want.begin());

    std::ranges::fill(cg.frame_span(), uint8_t{0});
    g.ismap = 2;
    kestrun::create1minimap(g, cg, *cache, heading);
    ASSERT_TRUE(std::ranges::equal(cg.frame_span(), want)) << "case " << n;
  }
}

}  // namespace
