/*
 * Builds the ready-made game states that the race benchmarks draw, without running a race. A Scene
 * starts as a headless PC with its graphics and a seeded sky; race_scene then loads a real track
 * and invents a record and a trail along the straight line to the finish, while worst_case fills
 * the tables by formula. Seeds and formulas are fixed, so each run draws the same picture.
 */
#include "bench_scenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "formats/objects.h"
#include "formats/track.h"
#include "kestrun/render/palette.h"
#include "pc/headless/headless_backend.h"

namespace bench {

// The generator's seed is fixed, and about two in three Texture flags come out true. The remainder
// by 32768 keeps a star's X within int16_t.
Scene::Scene(const std::filesystem::path& root, bool font) : pc(pc::headless::make_test_pc(root)) {
  cg = std::make_unique<kestrun::ColGraph>(*pc);
  cg->bInitGraph();
  if (font) cg->bReadCharTable("stand8x8.fnt");
  std::mt19937 rng(1);
  for (bool& t : game->Texture) t = rng() % 3 < 2;
  for (auto& s : game->Stars) {
    s.X = static_cast<int16_t>(rng() % 32768);
    s.Y = static_cast<int16_t>(rng() % 800);
  }
}

// Stores a coordinate in sixths, rounded to the nearest: 5000.1 becomes 30001. Clamping comes
// before the cast, since converting a double outside uint16_t's range is undefined; the largest
// coordinate held is 10922.5.
uint16_t sixths(double v) {
  return static_cast<uint16_t>(std::clamp(std::nearbyint(v * 6), 0.0, 65535.0));
}

// On failure the game's old track and name stay as they were. The scenery is loaded last because
// it is given the new track.
bool load_race_track(Scene& s, const std::string& name) {
  kestrun::Game& g = *s.game;
  auto track = kestrun::load_track(s.pc->dos(), name);
  if (!track) return false;
  g.track = std::move(*track);
  g.name = name;
  kestrun::load_scenery(s.pc->dos(), g.track, g.scenery);
  return true;
}

std::unique_ptr<Scene> race_scene(const std::filesystem::path& dir, const std::string& name, double share,
                                  bool back) {
  auto s = std::make_unique<Scene>(dir);
  kestrun::Game& g = *s->game;
  if (!load_race_track(*s, name)) return nullptr;
  kestrun::SetRacePalette(*s->cg, g);

  const double sx = g.track.startx, sy = g.track.starty;
  const double fx = (g.track.tpr.X1 + g.track.tpr.X2) / 2.0, fy = (g.track.tpr.Y1 + g.track.tpr.Y2) / 2.0;
  // The minimum of 1 keeps the division in at() valid when start and finish coincide.
  const double length = std::max(1.0, std::hypot(fx - sx, fy - sy));
  auto at = [&](double metres) {
    const double f = std::min(metres / length, 1.0);
    return std::array<double, 2>{sx + (fx - sx) * f, sy + (fy - sy) * f};
  };
  g.isrec = true;
  // The record covers 8 m a second and the bus 7, so the bus trails it. On a 1600 m line with
  // share 0.5, rectime is 200 and time about 114.3; the bus is at 800 m, the record at 912 m by
  // second 114.
  g.rectime = static_cast<uint16_t>(std::clamp(length / 8, 3.0, 2000.0));
  for (int sec = 1; sec < g.rectime; ++sec) {
    const auto p = at(8.0 * sec);
    g.koord[sec].X2 = sixths(p[0]);
    g.koord[sec].Y2 = sixths(p[1]);
  }
  g.time = std::clamp(share * length / 7, 1.5, 2000.0);
  for (int sec = 0; sec <= static_cast<int>(g.time); ++sec) {
    const auto p = at(7.0 * sec);
    g.koord[sec].X1 = sixths(p[0]);
    g.koord[sec].Y1 = sixths(p[1]);
  }
  const auto p = at(7.0 * g.time);
  s->x = p[0], s->y = p[1];
  g.tekbus.init(sx, sy, g.track.alpha, 1, true);
  // With share 0 the view takes the rotation left by init, so init must run first. Otherwise it
  // faces the finish, with angle 0 along +y: a finish straight along +x gives -pi/2.
  s->alpha = share > 0 ? std::atan2(-(fx - sx), fy - sy) : static_cast<double>(g.tekbus.rotation);
  if (back) s->alpha += std::numbers::pi;
  g.tekbus.x = s->x;
  g.tekbus.y = s->y;
  g.tekbus.speed = 25.2;
  g.tekbus.oborot = 25.2 * 1500 / 20;
  g.ismap = 2;
  g.ispribor = true;
  return s;
}

std::unique_ptr<Scene> worst_case() {
  auto s = std::make_unique<Scene>(".", false);
  kestrun::Game& g = *s->game;
  kestrun::Track& t = g.track;
  t.qcolors = t.iscolor = true;
  t.col = kestrun::kMaxSegments;
  // Walls lie across the view ahead, three to each distance, growing wider as they recede: the
  // first spans 4980 to 5020 at y = 5060.
  for (int i = 0; i < t.col; ++i) {
    const int d = 60 + i / 3, w = 20 + i / 10;
    const auto kind = i % 2 ? kestrun::SegmentKind::HighWall : kestrun::SegmentKind::LowWall;
    t.lin[i] = {kestrun::with_kind(static_cast<uint16_t>(5000 - w), kind), static_cast<uint16_t>(5000 + d),
                static_cast<uint16_t>(5000 + w), static_cast<uint16_t>(5000 + d)};
  }
  t.tpr = {4990, 5100, 5010, 5110};
  t.fin = kestrun::finish_sides(t.tpr);

  kestrun::Scenery& sc = g.scenery;
  sc.IsObjects = true;
  sc.Map.Count = models::kMaxModels;
  for (int m = 0; m < models::kMaxModels; ++m) {
    models::T3DModel& model = sc.Map.Models[m];
    model.Count = models::kMaxLines;
    for (int j = 0; j < models::kMaxLines; ++j)
      model.Lines[j] = models::T3DPoint::from_ends(j % 16, (j * 7 + m) % 16, 15, (j * 5 + 3) % 16,
                                                   (j * 3 + 1 + m) % 16, (j * 11) % 16);
  }
  sc.Objects.Count = 255;
  // Rows of 16 reach from y = 5005 to 5050, so all the objects stand nearer than the first wall.
  for (int k = 0; k < 255; ++k)
    sc.Objects.Points[k] = {static_cast<uint8_t>(1 + k % 10), static_cast<int16_t>(4985 + (k % 16) * 2),
                            static_cast<int16_t>(5005 + (k / 16) * 3), k * 0.1};

  g.ScC = 1;
  g.IsStars = true;
  g.rassto = 3;
  g.isrec = true;
  g.rectime = 100;
  for (int sec = 0; sec <= 100; ++sec)
    g.koord[sec] = {0, 0, 5000 * 6, static_cast<uint16_t>((5010 + sec) * 6)};
  g.time = 10.5;
  s->x = 5000;
  s->y = 4999.5;
  return s;
}

}  // namespace bench
