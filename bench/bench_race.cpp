// Cost of a whole race frame with the overlay: background, ShowWorld (world and overlay: the
// in-race map with trail and ghost, the dials, the gap and the clock) and the copy to the screen,
// on each demo track with its scenery; the overlay alone; an overlay worst case; and the menu's
// track preview. Frame figures also show as x_copy: their ratio to clearing and copying one
// 64000-byte frame, measured in the same run, so runs on different machines compare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "kestrun/colgraph.h"
#include "kestrun/game.h"
#include "kestrun/minimap.h"
#include "kestrun/objects.h"
#include "kestrun/overlay.h"
#include "kestrun/palette.h"
#include "kestrun/shell.h"
#include "kestrun/track.h"
#include "kestrun/view.h"
#include "mouse/mouse.h"
#include "pc/headless/headless_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Scene {
  std::unique_ptr<pc::Pc> pc;
  std::unique_ptr<kestrun::ColGraph> cg;
  std::unique_ptr<kestrun::Game> game = std::make_unique<kestrun::Game>();
  double x = 0, y = 0, alpha = 0;
  uint16_t gap_second = 0;

  explicit Scene(const std::filesystem::path& root) : pc(pc::headless::make_test_pc(root)) {
    cg = std::make_unique<kestrun::ColGraph>(*pc);
    cg->bInitGraph();
    cg->bReadCharTable("stand8x8.fnt");
    std::mt19937 rng(1);
    for (bool& t : game->Texture) t = rng() % 3 < 2;
    for (auto& s : game->Stars) {
      s.X = static_cast<int16_t>(rng() % 32768);
      s.Y = static_cast<int16_t>(rng() % 800);
    }
  }
};

void paint_background(kestrun::ColGraph& cg) {
  cg.bBar(0, 125, 319, 199, 0);
  for (int i = 0; i <= 24; ++i) cg.bHorLine(0, 319, 100 + i, static_cast<uint8_t>(55 - i));
  cg.bBar(0, 0, 319, 99, 55);
}

// Clearing and copying one frame: the least any frame costs. The best of a few rounds.
double frame_copy_ns() {
  static const double ns = [] {
    Scene s(".");
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
      constexpr int kFrames = 4000;
      const auto t0 = Clock::now();
      for (int i = 0; i < kFrames; ++i) {
        std::ranges::fill(s.cg->frame_span(), uint8_t{0});
        s.cg->bOutBuffer();
        benchmark::ClobberMemory();
      }
      best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kFrames);
    }
    return best;
  }();
  return ns;
}

void BM_FrameCopy(benchmark::State& state) {
  Scene s(".");
  for (auto _ : state) {
    std::ranges::fill(s.cg->frame_span(), uint8_t{0});
    s.cg->bOutBuffer();
    benchmark::ClobberMemory();
  }
  state.counters["x_copy"] = 1.0;
}

void report(benchmark::State& state, Clock::time_point t0) {
  const double per_frame = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                           std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["x_copy"] = per_frame / frame_copy_ns();
}

// The race loop's drawing of one frame.
void race_frames(benchmark::State& state, Scene& s) {
  const auto t0 = Clock::now();
  for (auto _ : state) {
    paint_background(*s.cg);
    kestrun::ShowWorld(*s.game, *s.cg, s.x, s.y, s.alpha);
    s.cg->bOutBuffer();
    benchmark::ClobberMemory();
  }
  report(state, t0);
}

// The overlay alone, over whatever the frame holds.
void overlay_frames(benchmark::State& state, Scene& s) {
  const auto t0 = Clock::now();
  for (auto _ : state) {
    kestrun::DrawOverlay(*s.game, *s.cg, s.gap_second, s.alpha);
    benchmark::ClobberMemory();
  }
  report(state, t0);
}

uint16_t sixths(double v) {
  return static_cast<uint16_t>(std::clamp(std::nearbyint(v * 6), 0.0, 65535.0));
}

// A demo track loaded as the race loads it, with the whole overlay on: the map with trail, the
// dials, a record (its ghost and the gap). The record run drives straight from the start to the
// finish's middle at 8 m/s, the player at 7 m/s; `share` of the way is behind the player, who
// looks along the start heading on the start line and at the finish elsewhere.
std::shared_ptr<Scene> demo(const std::filesystem::path& dir, const std::string& name, double share) {
  auto s = std::make_shared<Scene>(dir);
  kestrun::Game& g = *s->game;
  auto track = kestrun::load_track(s->pc->dos(), name);
  if (!track) return nullptr;
  g.track = std::move(*track);
  g.name = name;
  kestrun::load_scenery(s->pc->dos(), g.track, g.scenery);
  kestrun::SetRacePalette(*s->cg, g);

  const double sx = g.track.startx, sy = g.track.starty;
  const double fx = (g.track.tpr.X1 + g.track.tpr.X2) / 2.0, fy = (g.track.tpr.Y1 + g.track.tpr.Y2) / 2.0;
  const double length = std::max(1.0, std::hypot(fx - sx, fy - sy));
  auto at = [&](double metres) {
    const double f = std::min(metres / length, 1.0);
    return std::array<double, 2>{sx + (fx - sx) * f, sy + (fy - sy) * f};
  };
  g.isrec = true;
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
  s->alpha = share > 0 ? std::atan2(-(fx - sx), fy - sy) : static_cast<double>(g.tekbus.rotation);
  g.tekbus.x = s->x;
  g.tekbus.y = s->y;
  g.tekbus.speed = 25.2;
  g.tekbus.oborot = 25.2 * 1500 / 20;
  g.ismap = 2;
  g.ispribor = true;
  return s;
}

// The heaviest overlay a race can ask for: 2000 s of trail, every second's line crossing the map
// from corner to corner, all 3000 segments near the bus, a record of 2000 s for the gap's search
// (renewed every frame at the 2000-s cap).
std::shared_ptr<Scene> overlay_worst() {
  auto s = std::make_shared<Scene>(".");
  kestrun::Game& g = *s->game;
  kestrun::Track& t = g.track;
  t.qcolors = t.iscolor = true;
  t.col = kestrun::kMaxSegments;
  for (int i = 0; i < t.col; ++i)
    t.lin[i] = {static_cast<uint16_t>(4800 + i % 400), static_cast<uint16_t>(4850 + (i * 7) % 300),
                static_cast<uint16_t>(4900 + (i * 3) % 200), static_cast<uint16_t>(5100 - (i * 5) % 200)};
  t.startx = 5000, t.starty = 5010;
  t.tpr = {4990, 5050, 5010, 5060};
  g.isrec = true;
  g.rectime = 2000;
  for (int sec = 0; sec <= 2000; ++sec) {
    const bool odd = sec % 2;
    g.koord[sec] = {sixths(odd ? 5350 : 4650), sixths(odd ? 5350 : 4650), sixths(5000 + sec % 300),
                    sixths(5000)};
  }
  g.time = 2000;
  g.tekbus.x = s->x = 5000;
  g.tekbus.y = s->y = 5000;
  g.ismap = 2;
  g.ispribor = true;
  g.timer = 10;
  return s;
}

// The menu's preview of a track file: reading, drawing and the record line.
void preview(benchmark::State& state, const std::filesystem::path& dir, const std::string& name) {
  auto pc = pc::headless::make_test_pc(dir);
  graph::Graph g(*pc);
  g.initgraph(graph::VgaHi);
  kestrun::ColGraph cg(*pc);
  mouse::Mouse m(*pc);
  auto game = std::make_unique<kestrun::Game>();
  kestrun::Shell sh{*pc, g, cg, m, *game};
  for (auto _ : state) {
    kestrun::createminimap(sh, name);
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("frame_copy", BM_FrameCopy);
  std::vector<std::shared_ptr<Scene>> scenes;
  auto add = [&](const std::string& label, std::shared_ptr<Scene> s) {
    if (!s) return;
    scenes.push_back(s);
    benchmark::RegisterBenchmark(("race_frame/" + label).c_str(),
                                 [s](benchmark::State& st) { race_frames(st, *s); });
    benchmark::RegisterBenchmark(("overlay/" + label).c_str(),
                                 [s](benchmark::State& st) { overlay_frames(st, *s); });
  };
  add("overlay_worst", overlay_worst());

  const std::filesystem::path data(KESTRUN_DATA_DIR);
  for (const std::string name : {"training.rc", "town.rc", "long.rc"}) {
    add(name + "/start", demo(data, name, 0));
    add(name + "/halfway", demo(data, name, 0.5));
  }
  for (const std::string name : {"training.rc", "town.rc", "long.rc", "fixtures/record.rc"})
    benchmark::RegisterBenchmark(("createminimap/" + name).c_str(), [data, name](benchmark::State& st) {
      preview(st, data, name);
    })->Unit(benchmark::kMicrosecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
