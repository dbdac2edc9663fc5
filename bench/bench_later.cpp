// The later edition's figures: one race tick (the bus model's step and the whole 640x480 frame:
// view and panel) on its demo tracks and on a worst case of 4096 segments and 1024 objects, and a
// replay of a 2000-s run drawn headless as fast as it goes; each as a multiple of the floor (the
// copy of a 64000-byte frame) and beside the game's own race frame on its town track.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "bench_floor.h"
#include "bench_scenes.h"
#include "graph/graph.h"
#include "kestrun_later/app.h"
#include "kestrun_later/race_room.h"
#include "kestrun_later/replay_room.h"
#include "later/results.h"
#include "later/track.h"
#include "pc/headless/headless_backend.h"

namespace {

const std::filesystem::path kLater = std::filesystem::path(KESTRUN_DATA_DIR) / "later";

struct LaterScene {
  std::unique_ptr<pc::Pc> pc;
  std::unique_ptr<kestrun_later::App> app;
  double dx = 0, dy = 0;  // the way the bus drives, a tick's step
};

// The program on a headless PC with `track` loaded and the bus at `share` of the way from the
// start to the finish's middle, heading for the finish (at the start: along the start heading).
std::unique_ptr<LaterScene> later_scene(const std::filesystem::path& dir, const std::string& file,
                                        double share, later::TTrack* made = nullptr) {
  auto s = std::make_unique<LaterScene>();
  s->pc = pc::headless::make_test_pc(dir);
  s->app = std::make_unique<kestrun_later::App>(*s->pc);
  s->app->graph.initgraph(graph::VgaHi);
  later::Later& st = *s->app->st;
  if (made) {
    st.Map = *made;
  } else if (!later::OpenMap(s->pc->dos(), file, st.Map)) {
    return nullptr;
  }
  st.FileName = file;
  st.Bus.BusInit(1);
  const double fx = (st.Map.Finish.X1 + st.Map.Finish.X2) / 2.0,
               fy = (st.Map.Finish.Y1 + st.Map.Finish.Y2) / 2.0;
  later::TBus& b = st.Bus.Bus;
  b.X = st.Map.StartX + share * (fx - st.Map.StartX);
  b.Y = st.Map.StartY + share * (fy - st.Map.StartY);
  b.Angle = share == 0 ? -st.Map.Heading : std::atan2(fy - b.Y, fx - b.X);
  s->dx = std::cos(b.Angle) * 0.4;
  s->dy = std::sin(b.Angle) * 0.4;
  return s;
}

// One tick as the race runs it: the step (control field, gears, move, collision, finish, the
// recording) and the frame; the bus goes 0.4 m on every other tick, as a driving bus does.
void later_ticks(benchmark::State& state, LaterScene& s) {
  kestrun_later::RaceScreen screen(*s.app, false);
  later::Later& st = *s.app->st;
  later::RunRecorder recorder(st.Gamer);
  recorder.start("Bench", 1);
  const later::TBus start = st.Bus.Bus;
  long n = 0;
  const auto t0 = bench::Clock::now();
  for (auto _ : state) {
    later::BusObj& bus = st.Bus;
    bus.GetAccRt(1200, 240);
    bus.SetIndex(std::nullopt);
    bus.Move();
    if (++n % 2 == 0) {
      bus.Bus.X += s.dx;
      bus.Bus.Y += s.dy;
    }
    if (n % 400 == 0) bus.Bus = start;
    screen.draw(bus, 1200, 240);
    screen.overrun(0);
    recorder.tick(bus.Bus.X, bus.Bus.Y, bus.Bus.Speed);
    benchmark::DoNotOptimize(bus.Crash(st.Map));
    benchmark::DoNotOptimize(bus.Win(st.Map));
    benchmark::ClobberMemory();
  }
  bench::report_x_copy(state, t0);
}

void BM_LaterTick(benchmark::State& state, const std::string& file, double share) {
  auto s = later_scene(kLater, file, share);
  if (!s) return state.SkipWithError("the demo track does not load");
  later_ticks(state, *s);
}

// 4096 segments and 1024 objects of 64 lines, all within sight: a street of walls cut into
// 4 m pieces either side of the bus, ground lines and arches across it, and scenery between.
later::TTrack worst_track() {
  later::TTrack t = later::NewTrack();
  t.Segments.clear();
  const int16_t y0 = 5000;
  for (int i = 0; t.Segments.size() < later::kMaxSegments; ++i) {
    const auto x = static_cast<int16_t>(4700 + (i % 200) * 4);
    const later::TKind k = i % 4 == 0 ? later::kHWall : later::kWall;
    const int16_t side = static_cast<int16_t>(i / 200 % 5 * 6 + 12);
    t.Segments.push_back({x, static_cast<int16_t>(y0 - side), static_cast<int16_t>(x + 4),
                          static_cast<int16_t>(y0 - side), k});
    t.Segments.push_back({x, static_cast<int16_t>(y0 + side), static_cast<int16_t>(x + 4),
                          static_cast<int16_t>(y0 + side), i % 7 == 0 ? later::kArc : later::kFlat});
  }
  t.StartX = 4690;
  t.StartY = y0;
  t.Heading = 0;
  t.Finish = {5600, 4980, 5610, 5020};
  t.Mods.Count = later::kMaxModels;
  for (auto& m : t.Mods.Models) {
    m.Count = later::kMaxModelLines;
    for (int j = 0; j < later::kMaxModelLines; ++j)
      m.Lines[static_cast<std::size_t>(j)] = {static_cast<uint8_t>(j * 17), static_cast<uint8_t>(j * 29),
                                              static_cast<uint8_t>(j * 7 + 0x0F)};
  }
  for (int i = 0; i < later::kMaxObjects; ++i)
    t.Objects.push_back({static_cast<uint8_t>(i % 16 + 1), static_cast<int16_t>(4700 + (i * 7) % 400),
                         static_cast<int16_t>(y0 - 9 + (i * 13) % 18), i * 0.1});
  return t;
}

void BM_LaterTickWorst(benchmark::State& state) {
  later::TTrack t = worst_track();
  auto s = later_scene(".", "", 0, &t);
  later_ticks(state, *s);
}

// A run of 2000 s along the long course's route there and back, stored as a result is.
std::unique_ptr<later::TRecord> run_of_2000_s(const later::TTrack& t) {
  auto r = std::make_unique<later::TRecord>();
  r->Time = 2000;
  r->Bus = 1;
  r->Name = "Bench";
  for (int s = 0; s <= 2000; ++s) {
    const double f = s <= 1000 ? s / 1000.0 : (2000 - s) / 1000.0;
    const double x = t.StartX + f * (t.Finish.X1 - t.StartX), y = t.StartY + f * (t.Finish.Y1 - t.StartY);
    r->Positions[static_cast<std::size_t>(s)] = {static_cast<uint16_t>(x * 6), static_cast<uint16_t>(y * 6)};
  }
  return r;
}

// The whole replay at 1x, every tick drawn, on the map (`first_person` false) or from the seat.
void BM_Replay2000(benchmark::State& state, bool first_person) {
  for (auto _ : state) {
    const std::string script = std::string(first_person ? "key v\n" : "") + "wait 36500\nkey Esc\n";
    auto pc = pc::headless::make_test_pc(kLater, script);
    kestrun_later::App app(*pc);
    app.graph.initgraph(graph::VgaHi);
    if (!later::OpenMap(pc->dos(), "long.rc", app.st->Map))
      return state.SkipWithError("long.rc does not load");
    app.st->FileName = "long.rc";
    const auto run = run_of_2000_s(app.st->Map);
    const auto t0 = bench::Clock::now();
    kestrun_later::replay_viewer(app, *run);
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    state.counters["frames"] = 36500;
    state.counters["x_copy"] = seconds * 1e9 / 36500 / bench::frame_copy_ns();
  }
}

// The game's own race frame (view, overlay, copy) on its town track from the start, for comparison.
void BM_GameFrame(benchmark::State& state) {
  auto s = bench::race_scene(KESTRUN_DATA_DIR, "town.rc", 0);
  if (!s) return state.SkipWithError("town.rc does not load");
  bench::race_frames(state, *s);
}

}  // namespace

BENCHMARK(bench::BM_FrameCopy);
BENCHMARK(BM_GameFrame);
BENCHMARK_CAPTURE(BM_LaterTick, training_start, "training.rc", 0.0);
BENCHMARK_CAPTURE(BM_LaterTick, training_halfway, "training.rc", 0.5);
BENCHMARK_CAPTURE(BM_LaterTick, town_start, "town.rc", 0.0);
BENCHMARK_CAPTURE(BM_LaterTick, town_halfway, "town.rc", 0.5);
BENCHMARK_CAPTURE(BM_LaterTick, long_start, "long.rc", 0.0);
BENCHMARK_CAPTURE(BM_LaterTick, long_halfway, "long.rc", 0.5);
BENCHMARK(BM_LaterTickWorst);
BENCHMARK_CAPTURE(BM_Replay2000, map, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay2000, first_person, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
