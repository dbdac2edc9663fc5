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

#include "bench_floor.h"
#include "bench_scenes.h"
#include "formats/objects.h"
#include "formats/track.h"
#include "graph/graph.h"
#include "kestrun/game/game.h"
#include "kestrun/hud/minimap.h"
#include "kestrun/hud/overlay.h"
#include "kestrun/menu/preview.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/render/palette.h"
#include "kestrun/render/view.h"
#include "kestrun/shell/shell.h"
#include "mouse/mouse.h"
#include "pc/headless/headless_backend.h"

namespace {

using bench::Clock;
using bench::Scene;
using bench::sixths;

// The overlay alone, over whatever the frame holds.
void overlay_frames(benchmark::State& state, Scene& s) {
  const auto t0 = Clock::now();
  for (auto _ : state) {
    kestrun::DrawOverlay(*s.game, *s.cg, s.caches->hud, s.gap_second, s.alpha);
    benchmark::ClobberMemory();
  }
  bench::report_x_copy(state, t0);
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
  benchmark::RegisterBenchmark("frame_copy", bench::BM_FrameCopy);
  std::vector<std::shared_ptr<Scene>> scenes;
  auto add = [&](const std::string& label, std::shared_ptr<Scene> s) {
    if (!s) return;
    scenes.push_back(s);
    benchmark::RegisterBenchmark(("race_frame/" + label).c_str(),
                                 [s](benchmark::State& st) { bench::race_frames(st, *s); });
    benchmark::RegisterBenchmark(("overlay/" + label).c_str(),
                                 [s](benchmark::State& st) { overlay_frames(st, *s); });
  };
  add("overlay_worst", overlay_worst());

  const std::filesystem::path data(KESTRUN_DATA_DIR);
  for (const std::string name : {"training.rc", "town.rc", "long.rc"}) {
    add(name + "/start", bench::race_scene(data, name, 0));
    add(name + "/halfway", bench::race_scene(data, name, 0.5));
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
