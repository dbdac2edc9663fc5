// The performance figures of the game in one run, each as a multiple of the floor measured in the
// same run (clearing and copying one 64000-byte frame, the least any frame costs):
//   - a whole race frame (background, world, overlay with map, trail, ghost, dials, gap, clock)
//     on each demo track from the start line, half-way to the finish and looking backwards, for
//     a bus driving (the view moving from frame to frame: the figure the goals hold) and for one
//     standing still (one frame over and over, which what is kept between frames makes cheaper);
//   - the synthetic worst case of the view (3000 visible walls, unlimited range, 255 objects of
//     30 lines, 1000 stars);
//   - the game racing 2000 s headless on each demo track, every frame drawn, the whole process
//     (`kestrun --timedemo race2000.script`), and its time per frame;
//   - the whole process from start to the first menu frame, headless (a script that leaves the
//     menu at its first key wait: start-up, the menu drawn, and the exit).
// Usage: bench_table [ROUNDS [SCENE]]  (best of ROUNDS, 5 by default, the rounds of all frame
// figures taking turns; with SCENE only the frame scenes whose label holds SCENE, for profiling).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench_scenes.h"
#include "formats/objects.h"
#include "formats/track.h"
#include "kestrun/game/game.h"
#include "kestrun/race/race_frame.h"
#include "kestrun/race/show_world.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/render/frame_workers.h"
#include "kestrun/render/palette.h"
#include "kestrun/render/view.h"
#include "pc/headless/headless_backend.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::Scene;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The processor time of every thread of this process so far, in nanoseconds.
double process_cpu_ns() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e9 + t.tv_nsec;
}

// A figure taken as the best of rounds spread over the whole run: the rounds of every figure take
// turns, so that a spell of a busy machine (which can last longer than all rounds of one figure)
// does not spoil every round of one of them.
struct Best {
  double ns = 1e300;  // the best round's time per call
  double cpu_ns = 0;  // processor time of all threads per call, over every round
  long long calls = 0;
  // Times one round of n calls of `frame`, after one call not timed.
  template <class F>
  void round(int n, F&& frame) {
    frame();
    const double cpu0 = process_cpu_ns();
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) frame();
    ns = std::min(ns, seconds_since(t0) * 1e9 / n);
    cpu_ns += process_cpu_ns() - cpu0;
    calls += n;
  }
  double cpu() const { return calls ? cpu_ns / static_cast<double>(calls) : 0; }
};

// One round of race frames (background, world, overlay, the copy to the screen). Driving: every
// other frame is seen from 0.4 m further along the heading (a bus at 28 km/h moves that far in a
// tick), so that nothing kept while a bus stands still is taken again; standing: one frame again
// and again, as while the bus waits on the start line.
void frame_round(Scene& s, int n, bool driving, Best& best) {
  kestrun::Game& g = *s.game;
  const double x0 = s.x, y0 = s.y;
  const double x1 = x0 - 0.4 * std::sin(s.alpha), y1 = y0 + 0.4 * std::cos(s.alpha);
  unsigned frame = 0;
  best.round(n, [&] {
    const bool on = driving && (++frame & 1) != 0;
    const double x = on ? x1 : x0, y = on ? y1 : y0;
    g.tekbus.x = x;
    g.tekbus.y = y;
    kestrun::draw_background(*s.cg);
    kestrun::ShowWorld(g, *s.cg, *s.caches, x, y, s.alpha);
    s.cg->bOutBuffer();
  });
  g.tekbus.x = x0;
  g.tekbus.y = y0;
}

// The processor time (user and system) of the children that have ended so far.
double children_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs a command, gives its standard output, the wall time it took and the processor time of
// its processes (which a loaded machine inflates less than the wall time).
std::string run(const std::string& command, double& seconds, double& cpu) {
  const double cpu0 = children_cpu_seconds();
  const auto t0 = Clock::now();
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  seconds = seconds_since(t0);
  cpu = children_cpu_seconds() - cpu0;
  return out;
}

// A fresh directory holding a demo track with its scenery and the font.
fs::path game_dir(const fs::path& data, const std::string& track, const std::string& tag) {
  const fs::path dir = fs::temp_directory_path() / ("kestrun_bench_" + std::to_string(getpid()) + "_" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const std::string ext : {".rc", ".D3D", ".RCM"})
    if (fs::exists(data / (track + ext))) fs::copy_file(data / (track + ext), dir / (track + ext));
  fs::copy_file(data / "stand8x8.fnt", dir / "stand8x8.fnt");
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string only = argc > 2 ? argv[2] : "";
  const fs::path data(KESTRUN_DATA_DIR);
  const std::string binary = KESTRUN_BINARY, bench_dir = KESTRUN_BENCH_DIR;

  // Every frame figure, measured round by round in turns.
  struct Figure {
    std::string label;
    std::unique_ptr<Scene> scene;
    int n;       // frames a round
    bool worst;  // the synthetic worst case (also with its model lines on one thread)
    Best driving{}, standing{}, one_thread{};
    Figure(std::string l, std::unique_ptr<Scene> s, int frames, bool w = false)
        : label(std::move(l)), scene(std::move(s)), n(frames), worst(w) {}
  };
  std::vector<Figure> figures;
  for (const std::string name : {"training", "town", "long"}) {
    const struct {
      const char* label;
      double share;
      bool back;
    } positions[] = {{"start", 0, false}, {"halfway", 0.5, false}, {"backwards", 0, true}};
    for (const auto& p : positions) {
      const std::string label = name + ".rc, " + p.label;
      if ((name + " " + p.label).find(only) == std::string::npos) continue;
      if (auto s = bench::race_scene(data, name + ".rc", p.share, p.back))
        figures.emplace_back(label, std::move(s), 400);
    }
  }
  if (std::string("worst").find(only) != std::string::npos)
    figures.emplace_back("synthetic worst case", bench::worst_case(), 120, true);

  Scene blank(".");
  Best floor;
  for (int r = 0; r < rounds; ++r) {
    floor.round(4000, [&] {
      std::ranges::fill(blank.cg->frame_span(), uint8_t{0});
      blank.cg->bOutBuffer();
    });
    for (Figure& f : figures) {
      frame_round(*f.scene, f.n, true, f.driving);
      frame_round(*f.scene, f.n, false, f.standing);
      if (f.worst) {
        // With every model line drawn on the calling thread.
        f.scene->caches->render.model_threads = 1;
        frame_round(*f.scene, f.n, true, f.one_thread);
        f.scene->caches->render.model_threads = 0;
      }
    }
  }
  const double floor_ns = floor.ns;
  std::printf("Floor (clear and copy one frame): %.2f us\n\n", floor_ns / 1000);

  std::printf(
      "| Race frame (background + world + overlay) | driving | x floor | standing | x floor |\n"
      "|---|---|---|---|---|\n");
  double worst_demo = 0;
  for (const Figure& f : figures) {
    if (f.worst) continue;
    worst_demo = std::max(worst_demo, f.driving.ns);
    std::printf("| %s | %.1f us | %.1f | %.1f us | %.1f |\n", f.label.c_str(), f.driving.ns / 1000,
                f.driving.ns / floor_ns, f.standing.ns / 1000, f.standing.ns / floor_ns);
  }
  std::printf("| **worst of the demo tracks** | %.1f us | **%.1f** | | |\n", worst_demo / 1000,
              worst_demo / floor_ns);
  for (const Figure& f : figures) {
    if (!f.worst) continue;
    std::printf("| **synthetic worst case** | %.0f us | **%.0f** | %.0f us | %.0f |\n", f.driving.ns / 1000,
                f.driving.ns / floor_ns, f.standing.ns / 1000, f.standing.ns / floor_ns);
    std::printf("| synthetic worst case, model lines on one thread | %.0f us | %.0f | | |\n\n",
                f.one_thread.ns / 1000, f.one_thread.ns / floor_ns);
    // What each costs the processors: the helpers' time, their spinning between frames included.
    std::printf(
        "Processor time of a synthetic worst-case frame, driving, all threads: %.0f us with the helpers "
        "(%d threads), %.0f us on one thread\n\n",
        f.driving.cpu() / 1000, kestrun::FrameWorkers::default_helpers() + 1, f.one_thread.cpu() / 1000);
  }

  if (!only.empty()) return 0;
  std::printf(
      "| Headless 2000-s race, whole process | wall | processor | frames | per frame (wall) | x floor |\n"
      "|---|---|---|---|---|---|\n");
  for (const std::string name : {"training", "town", "long"}) {
    const fs::path dir = game_dir(data, name, name);
    double best = 1e300, best_cpu = 1e300;
    std::string line;
    for (int r = 0; r < std::min(rounds, 3); ++r) {
      double s = 0, cpu = 0;
      const std::string out = run(
          "cd '" + dir.string() + "' && '" + binary + "' --timedemo '" + bench_dir + "/race2000.script' 2>&1",
          s, cpu);
      if (s < best) best = s, line = out;
      best_cpu = std::min(best_cpu, cpu);
    }
    unsigned long long frames = 0;
    double inner = 0, fps = 0;
    std::sscanf(line.c_str(), "timedemo: %llu frames in %lf s, %lf", &frames, &inner, &fps);
    const double per_frame = frames ? best / frames * 1e9 : 0;
    std::printf("| %s.rc | %.2f s | %.2f s | %llu | %.1f us | %.1f |\n", name.c_str(), best, best_cpu, frames,
                per_frame / 1000, per_frame / floor_ns);
    fs::remove_all(dir);
  }

  {
    const fs::path dir = game_dir(data, "training", "menu");
    std::ofstream(dir / "esc.script") << "key Esc\n";
    double best = 1e300, best_cpu = 1e300;
    for (int r = 0; r < rounds; ++r) {
      double s = 0, cpu = 0;
      run("cd '" + dir.string() + "' && '" + binary + "' --headless --script esc.script >/dev/null 2>&1", s,
          cpu);
      best = std::min(best, s);
      best_cpu = std::min(best_cpu, cpu);
    }
    std::printf(
        "\n| Start to the first menu frame, headless, whole process (start, menu, exit) | wall %.1f ms | "
        "processor %.1f ms | x floor %.0f |\n",
        best * 1000, best_cpu * 1000, best * 1e9 / floor_ns);
    fs::remove_all(dir);
  }
  return 0;
}
