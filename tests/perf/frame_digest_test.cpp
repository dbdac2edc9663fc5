// Whole race frames (background, ShowWorld with the overlay, the copy to the screen) of the demo
// tracks and of a random world, from 300 positions each: along the start-to-finish line, hard by
// the track's own segments (near-plane cuts, walls filling the frame) and anywhere in the track's
// bounds, with the view distance, map, dials, scenery, stars, sky and record switched between
// frames. Every frame's bytes and the view's decisions (the ghost cross, the gap's second, the
// falling stars) are folded into one digest per scene. The digests were taken from the drawing
// code before it was made faster: any change to one pixel or one decision shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>

#include "formats/objects.h"
#include "formats/track.h"
#include "kestrun/game/game.h"
#include "kestrun/race/race_frame.h"
#include "kestrun/race/show_world.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/render/palette.h"
#include "kestrun/render/view.h"
#include "pc/headless/headless_backend.h"

namespace {

constexpr int kFrames = 300;

// FNV-1a, 64 bits.
struct Digest {
  uint64_t h = 14695981039346656037ull;
  void add(const uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void add(uint64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  }
  void add(double v) { add(std::bit_cast<uint64_t>(v)); }
};

uint16_t sixths(double v) {
  return static_cast<uint16_t>(std::clamp(std::nearbyint(v * 6), 0.0, 65535.0));
}

class Scene {
 public:
  explicit Scene(const std::filesystem::path& root) : pc_(pc::headless::make_test_pc(root)) {
    cg_ = std::make_unique<kestrun::ColGraph>(*pc_);
    cg_->bInitGraph();
    cg_->bReadCharTable("stand8x8.fnt");
    for (bool& t : game_->Texture) t = rng_() % 3 < 2;
    for (int i = 0; i < kestrun::kStars; ++i) {
      game_->Stars[i].X = static_cast<int16_t>(rng_() % 32768);
      game_->Stars[i].Y = static_cast<int16_t>(rng_() % 800);
      game_->Spd[i] = static_cast<uint8_t>(rng_() % 20 + 1);
    }
  }

  kestrun::Game& game() { return *game_; }
  pc::Pc& pc() { return *pc_; }
  kestrun::ColGraph& cg() { return *cg_; }

  // A record run from the start to the finish's middle at 8 m/s.
  void add_record() {
    kestrun::Game& g = *game_;
    const double sx = g.track.startx, sy = g.track.starty;
    const double fx = (g.track.tpr.X1 + g.track.tpr.X2) / 2.0, fy = (g.track.tpr.Y1 + g.track.tpr.Y2) / 2.0;
    const double length = std::max(1.0, std::hypot(fx - sx, fy - sy));
    g.rectime = static_cast<uint16_t>(std::clamp(length / 8, 3.0, 2000.0));
    for (int sec = 1; sec < g.rectime; ++sec) {
      const double f = std::min(8.0 * sec / length, 1.0);
      g.koord[sec].X2 = sixths(sx + (fx - sx) * f);
      g.koord[sec].Y2 = sixths(sy + (fy - sy) * f);
    }
  }

  // Folds kFrames frames into one digest, their model lines drawn by `threads` threads (0: as the
  // view decides), with the caches of a race kept from frame to frame.
  uint64_t run(int threads) {
    caches_->render.model_threads = threads;
    kestrun::Game& g = *game_;
    kestrun::Track& t = g.track;
    double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
    const int col = std::min<int>(t.col, kestrun::kMaxSegments);
    for (int i = 0; i < col; ++i) {
      const kestrun::Lines& l = t.lin[i];
      min_x = std::min({min_x, double(kestrun::x1_of(l)), double(l.X2)});
      max_x = std::max({max_x, double(kestrun::x1_of(l)), double(l.X2)});
      min_y = std::min({min_y, double(l.Y1), double(l.Y2)});
      max_y = std::max({max_y, double(l.Y1), double(l.Y2)});
    }
    const double sx = t.startx, sy = t.starty;
    const double fx = (t.tpr.X1 + t.tpr.X2) / 2.0, fy = (t.tpr.Y1 + t.tpr.Y2) / 2.0;
    const auto real = [&](double lo, double hi) { return lo + (hi - lo) * (rng_() % 100000) / 100000.0; };
    Digest d;
    for (int f = 0; f < kFrames; ++f) {
      double x, y, alpha;
      if (f < 100) {  // along the line from the start to the finish, looking ahead and around
        x = sx + (fx - sx) * f / 100.0;
        y = sy + (fy - sy) * f / 100.0;
        alpha = std::atan2(-(fx - sx), fy - sy) + 0.13 * f;
      } else if (f < 200 && col > 0) {  // hard by a segment: along it, across it, or at an end
        const kestrun::Lines& l = t.lin[(f - 100) * col / 100];
        const double ux = kestrun::x1_of(l), uy = l.Y1, vx = l.X2, vy = l.Y2;
        const double len = std::max(1e-3, std::hypot(vx - ux, vy - uy));
        const double along = (f % 3) * 0.5, side = (f % 2 ? 0.4 : -0.7);
        x = ux + (vx - ux) * along - (vy - uy) / len * side;
        y = uy + (vy - uy) * along + (vx - ux) / len * side;
        alpha = std::atan2(-(vx - ux), vy - uy) + (f % 4) * std::numbers::pi / 2 + 0.01 * f;
      } else {  // anywhere in the track's bounds
        x = real(min_x - 20, max_x + 20);
        y = real(min_y - 20, max_y + 20);
        alpha = real(-7, 7);
      }
      g.rassto = static_cast<uint8_t>((f / 7) % 4);
      g.ismap = static_cast<uint8_t>(std::array{0, 1, 0, 2}[(f / 11) % 4]);
      g.ispribor = f % 5 != 0;
      g.isob = f % 13 != 0;
      g.IsStars = f % 3 != 0;
      g.ScC = static_cast<uint8_t>(1 + (f / 50) % 4);
      g.GrStarFall = (f / 30) % 2 == 1;
      g.timer = f % 17 < 5 ? 10 : 0;
      g.isrec = (f / 25) % 2 == 0;
      g.time = 0.5 + f * 3.37;
      const int seconds = std::min(static_cast<int>(g.time), kestrun::kPathSeconds);
      for (int s = 0; s <= seconds; ++s) {
        const double k = s / (seconds + 1.0);
        g.koord[s].X1 = sixths(sx + (x - sx) * k + 30 * std::sin(s * 0.1));
        g.koord[s].Y1 = sixths(sy + (y - sy) * k + 30 * std::cos(s * 0.07));
      }
      g.tekbus.x = x;
      g.tekbus.y = y;
      g.tekbus.rotation = alpha;
      g.tekbus.speed = (f * 7) % 130 - 5;
      g.tekbus.oborot = (f * 131) % 2500;

      kestrun::draw_background(*cg_);
      kestrun::ShowWorld(g, *cg_, *caches_, x, y, alpha);
      kestrun::draw_overrun(*cg_, static_cast<uint8_t>(f % 45));
      cg_->bOutBuffer();
      const auto screen = pc_->mode13_memory();
      d.add(screen.data(), screen.size());
      for (const kestrun::ExLines& r : g.racer) {
        d.add(r.X1);
        d.add(r.Y1);
        d.add(r.X2);
        d.add(r.Y2);
      }
      d.add(uint64_t{g.MinSekond});
    }
    for (const kestrun::StarPoint& s : g.Stars) d.add(uint64_t(uint16_t(s.Y)));
    return d.h;
  }

  std::mt19937 rng_{7};

 private:
  std::unique_ptr<pc::Pc> pc_;
  std::unique_ptr<kestrun::ColGraph> cg_;
  std::unique_ptr<kestrun::Game> game_ = std::make_unique<kestrun::Game>();
  std::unique_ptr<kestrun::FrameCaches> caches_ = std::make_unique<kestrun::FrameCaches>();
};

uint64_t demo_digest(const std::string& name, int threads = 0) {
  Scene s{std::filesystem::path(KESTRUN_DATA_DIR)};
  kestrun::Game& g = s.game();
  auto track = kestrun::load_track(s.pc().dos(), name);
  if (!track) {
    ADD_FAILURE() << "cannot load " << name;
    return 0;
  }
  g.track = std::move(*track);
  g.name = name;
  kestrun::load_scenery(s.pc().dos(), g.track, g.scenery);
  kestrun::SetRacePalette(s.cg(), g);
  s.add_record();
  return s.run(threads);
}

// 3000 random segments of every kind in a square of 600 m, 120 objects of ten random models, a
// start and a finish inside.
uint64_t random_world_digest(int threads = 0) {
  Scene s{std::filesystem::path(KESTRUN_DATA_DIR)};
  kestrun::Game& g = s.game();
  std::mt19937 rng(11);
  kestrun::Track& t = g.track;
  t.qcolors = t.iscolor = true;
  t.r = {63, 20, 40, 50};
  t.g = {30, 63, 20, 50};
  t.b = {10, 30, 63, 20};
  t.col = kestrun::kMaxSegments;
  for (int i = 0; i < t.col; ++i) {
    const int x = 4700 + static_cast<int>(rng() % 600), y = 4700 + static_cast<int>(rng() % 600);
    const int len = static_cast<int>(rng() % (i % 10 == 0 ? 200 : 40));
    const int dx = static_cast<int>(rng() % (2 * len + 1)) - len,
              dy = static_cast<int>(rng() % (2 * len + 1)) - len;
    const auto kind = static_cast<kestrun::SegmentKind>(rng() % 4);
    t.lin[i] = {kestrun::with_kind(static_cast<uint16_t>(x), kind), static_cast<uint16_t>(y),
                static_cast<uint16_t>(x + dx), static_cast<uint16_t>(y + dy)};
  }
  t.startx = 4800;
  t.starty = 4800;
  t.tpr = {5150, 5150, 5170, 5165};
  t.fin = kestrun::finish_sides(t.tpr);
  kestrun::Scenery& sc = g.scenery;
  sc.IsObjects = true;
  sc.Map.Count = models::kMaxModels;
  for (int m = 0; m < models::kMaxModels; ++m) {
    models::T3DModel& model = sc.Map.Models[m];
    model.Count = static_cast<uint8_t>(1 + rng() % models::kMaxLines);
    for (int j = 0; j < model.Count; ++j) {
      int e[6];  // drawn in order: the order of a call's arguments is the compiler's choice
      for (int& v : e) v = static_cast<int>(rng() % 16);
      model.Lines[j] = models::T3DPoint::from_ends(e[0], e[1], e[2], e[3], e[4], e[5]);
    }
  }
  sc.Objects.Count = 120;
  for (int k = 0; k < sc.Objects.Count; ++k)
    sc.Objects.Points[k] = {static_cast<uint8_t>(rng() % 12),  // 0, 11: no such model, skipped
                            static_cast<int16_t>(4700 + rng() % 600),
                            static_cast<int16_t>(4700 + rng() % 600), (rng() % 256) * std::numbers::pi / 128};
  kestrun::SetRacePalette(s.cg(), g);
  s.add_record();
  return s.run(threads);
}

TEST(FrameDigest, DemoTracksDrawAsBefore) {
  EXPECT_EQ(demo_digest("training.rc"), 2920273301156490071u);
  EXPECT_EQ(demo_digest("town.rc"), 4184305150225420829u);
  EXPECT_EQ(demo_digest("long.rc"), 14231500633924140606u);
}

TEST(FrameDigest, RandomWorldDrawsAsBefore) {
  EXPECT_EQ(random_world_digest(), 8348417540956480708u);
}

}  // namespace

// The model lines shared out among helper threads (each part of the objects drawn into a frame of
// its own, merged afterwards) draw the frames the calling thread draws alone, whether a part holds
// many objects or none.
TEST(FrameDigest, ModelLinesSharedOutDrawAsOneThread) {
  for (const int threads : {1, 2, 4, 8}) {
    EXPECT_EQ(random_world_digest(threads), 8348417540956480708u) << threads << " threads";
    EXPECT_EQ(demo_digest("town.rc", threads), 4184305150225420829u) << threads << " threads";
  }
}
