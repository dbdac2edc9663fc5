// A whole race frame on the town track with every part of the overlay: the notice, the map with
// walls, start, ghost and trail, the dials, the gap and the clock, drawn by ShowWorld with the
// game's font and palette, saved as PNG (into KESTRUN_OVERLAY_SHOT when that is set, which is how
// docs/overlay.png is made).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "formats/objects.h"
#include "formats/track.h"
#include "kestrun/game/game.h"
#include "kestrun/race/show_world.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/render/palette.h"
#include "kestrun/render/view.h"
#include "pc/headless/headless_backend.h"

namespace {

struct Point {
  double x, y;
};

// The town's street centre line from the start (1030, 1000) on.
const std::vector<Point> kTownRoute = {{1030, 1000}, {1560, 1000}, {1600, 1040}, {1600, 1460},
                                       {1640, 1500}, {2160, 1500}, {2200, 1540}, {2200, 1960},
                                       {2160, 2000}, {1240, 2000}, {1200, 2040}, {1200, 2500}};

// The point `d` metres along the route (its end beyond it).
Point along(double d) {
  for (std::size_t i = 1; i < kTownRoute.size(); ++i) {
    const Point a = kTownRoute[i - 1], b = kTownRoute[i];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (d <= len) return {a.x + (b.x - a.x) * d / len, a.y + (b.y - a.y) * d / len};
    d -= len;
  }
  return kTownRoute.back();
}

uint16_t sixths(double v) {
  return static_cast<uint16_t>(std::nearbyint(v * 6));
}

TEST(RaceFrameShot, TownWithDialsMapAndGap) {
  const std::filesystem::path data(KESTRUN_DATA_DIR);
  auto pc = pc::headless::make_test_pc(data);
  auto game = std::make_unique<kestrun::Game>();
  game->name = "town.rc";
  auto track = kestrun::load_track(pc->dos(), game->name);
  ASSERT_TRUE(track);
  game->track = std::move(*track);
  kestrun::load_scenery(pc->dos(), game->track, game->scenery);
  for (bool& t : game->Texture) t = pc->random(3) < 2;

  ASSERT_TRUE(std::filesystem::exists(data / "stand8x8.fnt")) << "the game's font is built with the data";
  kestrun::ColGraph cg(*pc);
  cg.bInitGraph();
  cg.bReadCharTable("stand8x8.fnt");
  kestrun::SetRacePalette(cg, *game);
  for (auto& star : game->Stars) {
    star.X = static_cast<int16_t>(pc->random(32768));
    star.Y = static_cast<int16_t>(pc->random(800));
  }

  // A record of 300 s at 11.5 m/s, the player at 10 m/s, 27.4 s into the race: the ghost is
  // 41 m ahead. The gap was taken at 27.0 s, 270 m, nearest the record's second 23 (264.5 m):
  // 23 - 27.4 = -4.4, shown as -00.04.
  game->isrec = true;
  game->rectime = 300;
  for (int s = 1; s < 300; ++s) {
    const Point p = along(11.5 * s);
    game->koord[s].X2 = sixths(p.x);
    game->koord[s].Y2 = sixths(p.y);
  }
  for (int s = 0; s <= 27; ++s) {
    const Point p = along(10.0 * s);
    game->koord[s].X1 = sixths(p.x);
    game->koord[s].Y1 = sixths(p.y);
  }
  game->time = 27.0;  // a renewal frame first, as the race has one every second
  game->tekbus.init(game->track.startx, game->track.starty, game->track.alpha, 1, true);
  const Point bus = along(270);
  game->tekbus.x = bus.x;
  game->tekbus.y = bus.y;
  kestrun::ShowWorld(*game, cg, bus.x, bus.y, static_cast<double>(game->tekbus.rotation));

  const Point now = along(274);
  game->time = 27.4;
  game->tekbus.x = now.x;
  game->tekbus.y = now.y;
  game->tekbus.speed = 36;
  game->tekbus.oborot = 36.0 * 1500 / 35;  // gear 2 of the first bus
  game->ismap = 2;
  game->ispribor = true;
  game->timer = 30;
  game->rassto = 1;
  cg.bBar(0, 125, 319, 199, 0);
  for (int i = 0; i <= 24; ++i) cg.bHorLine(0, 319, 100 + i, static_cast<uint8_t>(55 - i));
  cg.bBar(0, 0, 319, 99, 55);
  kestrun::ShowWorld(*game, cg, now.x, now.y, static_cast<double>(game->tekbus.rotation));
  cg.bOutBuffer();

  // Spot checks: the bus on the map, the dial outline, texts in white and green.
  EXPECT_EQ(cg.bGetPixel(162, 100), 4);
  EXPECT_EQ(cg.bGetPixel(180, 172), 15);
  auto count_in = [&](uint8_t colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += cg.bGetPixel(x, y) == colour;
    return n;
  };
  EXPECT_GT(count_in(10, 280, 189, 319, 196), 20);  // clock
  EXPECT_GT(count_in(15, 10, 189, 113, 196), 40);   // gap
  EXPECT_GT(count_in(15, 10, 10, 170, 17), 40);     // notice
  EXPECT_GT(count_in(14, 150, 90, 200, 110), 5);    // ghost ahead of the bus
  EXPECT_GT(count_in(13, 80, 95, 160, 105), 20);    // trail behind it

  const char* out = std::getenv("KESTRUN_OVERLAY_SHOT");
  const std::filesystem::path file =
      out ? std::filesystem::path(out) : std::filesystem::temp_directory_path() / "kestrun-overlay-shot.png";
  EXPECT_TRUE(pc::headless::save_png(pc->render(), file));
  if (!out) std::filesystem::remove(file);
}

}  // namespace
