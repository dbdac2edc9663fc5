// Frame cost of the first-person view: background, ShowWorld and the copy to the screen, on each
// demo track from a few positions and on a synthetic worst case (3000 visible walls, unlimited
// view, 255 objects of 30 lines, 1000 stars). Every figure also shows as x_copy: its ratio to
// clearing and copying one 64000-byte frame, measured in the same run, so runs on different
// machines compare.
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

#include "kestrun/colgraph.h"
#include "kestrun/game.h"
#include "kestrun/objects.h"
#include "kestrun/track.h"
#include "kestrun/view.h"
#include "pc/headless/headless_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Scene {
  std::unique_ptr<pc::Pc> pc;
  std::unique_ptr<kestrun::ColGraph> cg;
  std::unique_ptr<kestrun::Game> game = std::make_unique<kestrun::Game>();
  double x = 0, y = 0, alpha = 0;

  explicit Scene(const std::filesystem::path& root) : pc(pc::headless::make_test_pc(root)) {
    cg = std::make_unique<kestrun::ColGraph>(*pc);
    cg->bInitGraph();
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

// Clearing and copying one frame: the least any frame costs. Measured once, the best of a few rounds.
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

void run_frames(benchmark::State& state, Scene& s) {
  const auto t0 = Clock::now();
  for (auto _ : state) {
    paint_background(*s.cg);
    kestrun::ShowWorld(*s.game, *s.cg, s.x, s.y, s.alpha);
    s.cg->bOutBuffer();
    benchmark::ClobberMemory();
  }
  const double per_frame = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                           std::max<double>(1, state.iterations());
  state.counters["x_copy"] = per_frame / frame_copy_ns();
}

// 3000 walls across the view between depths 60 and 1059, wide enough to walk every column they
// reach; 255 objects of 30 lines in front of them; a night sky with 1000 stars; unlimited view.
std::shared_ptr<Scene> worst_case() {
  auto s = std::make_shared<Scene>(".");
  kestrun::Game& g = *s->game;
  kestrun::Track& t = g.track;
  t.qcolors = t.iscolor = true;
  t.col = kestrun::kMaxSegments;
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
  s->alpha = 0;
  return s;
}

// A demo track loaded as the race loads it, seen from one position.
std::shared_ptr<Scene> demo(const std::filesystem::path& dir, const std::string& name, int position) {
  auto s = std::make_shared<Scene>(dir);
  kestrun::Game& g = *s->game;
  auto track = kestrun::load_track(s->pc->dos(), name);
  if (!track) return nullptr;
  g.track = std::move(*track);
  g.name = name;
  kestrun::load_scenery(s->pc->dos(), g.track, g.scenery);
  if (auto preview = kestrun::read_preview(s->pc->dos(), name); preview && preview->record) {
    g.isrec = true;
    g.rectime = preview->record->time;
    for (std::size_t sec = 1; sec < preview->record->path.size() && sec < g.koord.size(); ++sec)
      g.koord[sec] = {0, 0, preview->record->path[sec].x, preview->record->path[sec].y};
    g.time = 5.5;
  }
  const double start_rotation = 3 * std::numbers::pi / 2 - g.track.alpha * 2 * std::numbers::pi / 256;
  const double fx = (g.track.tpr.X1 + g.track.tpr.X2) / 2.0, fy = (g.track.tpr.Y1 + g.track.tpr.Y2) / 2.0;
  switch (position) {
    case 0:  // on the start line
      s->x = g.track.startx, s->y = g.track.starty, s->alpha = start_rotation;
      break;
    case 1:  // on the start line, looking back
      s->x = g.track.startx, s->y = g.track.starty, s->alpha = start_rotation + std::numbers::pi;
      break;
    default:  // half-way to the finish, looking at it
      s->x = (g.track.startx + fx) / 2, s->y = (g.track.starty + fy) / 2;
      s->alpha = std::atan2(-(fx - s->x), fy - s->y);
      break;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("frame_copy", BM_FrameCopy);
  std::vector<std::shared_ptr<Scene>> scenes;
  auto add = [&](const std::string& label, std::shared_ptr<Scene> s) {
    if (!s) return;
    scenes.push_back(s);
    benchmark::RegisterBenchmark(("ShowWorld/" + label).c_str(),
                                 [s](benchmark::State& st) { run_frames(st, *s); });
  };
  add("worst_case", worst_case());

  const std::filesystem::path data(KESTRUN_DATA_DIR);
  std::vector<std::string> tracks;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(data, ec))
    if (e.is_regular_file() && e.path().extension() == ".rc") tracks.push_back(e.path().filename().string());
  std::ranges::sort(tracks);
  static const char* const kPositions[] = {"start", "start_back", "halfway"};
  for (const std::string& name : tracks)
    for (int p = 0; p < 3; ++p) add(name + "/" + kPositions[p], demo(data, name, p));

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
