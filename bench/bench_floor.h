// For the Google Benchmark programs: the floor every frame figure is measured against (clearing
// and copying one 64000-byte frame, the least any frame costs), and the x_copy counter that gives
// a figure as a multiple of it, so runs on different machines compare.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "bench_scenes.h"
#include "kestrun/race/race_frame.h"
#include "kestrun/race/show_world.h"
#include "kestrun/render/view.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// Nanoseconds to clear and copy one frame: measured once, the best of a few rounds.
inline double frame_copy_ns() {
  static const double ns = [] {
    Scene s(".", false);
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

inline void BM_FrameCopy(benchmark::State& state) {
  Scene s(".", false);
  for (auto _ : state) {
    std::ranges::fill(s.cg->frame_span(), uint8_t{0});
    s.cg->bOutBuffer();
    benchmark::ClobberMemory();
  }
  state.counters["x_copy"] = 1.0;
}

// Sets x_copy from the time since `t0` over the state's iterations.
inline void report_x_copy(benchmark::State& state, Clock::time_point t0) {
  const double per_frame = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                           std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["x_copy"] = per_frame / frame_copy_ns();
}

// The race loop's drawing of one frame: background, ShowWorld, the copy to the screen.
inline void race_frames(benchmark::State& state, Scene& s) {
  const auto t0 = Clock::now();
  for (auto _ : state) {
    kestrun::draw_background(*s.cg);
    kestrun::ShowWorld(*s.game, *s.cg, *s.caches, s.x, s.y, s.alpha);
    s.cg->bOutBuffer();
    benchmark::ClobberMemory();
  }
  report_x_copy(state, t0);
}

}  // namespace bench
