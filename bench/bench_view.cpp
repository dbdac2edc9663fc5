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

#include "bench_floor.h"
#include "bench_scenes.h"
#include "formats/objects.h"
#include "formats/track.h"
#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/render/view.h"
#include "pc/headless/headless_backend.h"

namespace {

using bench::Scene;

// A demo track loaded as the race loads it, seen from one position.
std::shared_ptr<Scene> demo(const std::filesystem::path& dir, const std::string& name, int position) {
  auto s = std::make_shared<Scene>(dir, false);
  kestrun::Game& g = *s->game;
  if (!bench::load_race_track(*s, name)) return nullptr;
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
  benchmark::RegisterBenchmark("frame_copy", bench::BM_FrameCopy);
  std::vector<std::shared_ptr<Scene>> scenes;
  auto add = [&](const std::string& label, std::shared_ptr<Scene> s) {
    if (!s) return;
    scenes.push_back(s);
    benchmark::RegisterBenchmark(("ShowWorld/" + label).c_str(),
                                 [s](benchmark::State& st) { bench::race_frames(st, *s); });
  };
  add("worst_case", bench::worst_case());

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
