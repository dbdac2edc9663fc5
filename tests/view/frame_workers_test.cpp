// The view's helper threads: every part of a run runs once, on its own thread, before run()
// returns, run after run, including after the helpers have fallen asleep.
#include "kestrun/frame_workers.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

namespace {

TEST(FrameWorkers, EveryPartRunsOnceOnItsOwnThreadBeforeRunReturns) {
  for (const int helpers : {0, 1, 3}) {
    kestrun::FrameWorkers pool(helpers);
    ASSERT_EQ(pool.parts(), helpers + 1);
    for (int round = 0; round < 2000; ++round) {
      std::array<int, 4> runs{};
      std::array<std::thread::id, 4> on{};
      pool.run([&](int part) {
        ++runs[static_cast<std::size_t>(part)];
        on[static_cast<std::size_t>(part)] = std::this_thread::get_id();
      });
      for (int p = 0; p < 4; ++p) ASSERT_EQ(runs[static_cast<std::size_t>(p)], p < pool.parts() ? 1 : 0) << round;
      EXPECT_EQ(on[0], std::this_thread::get_id());
      for (int p = 1; p < pool.parts(); ++p) EXPECT_NE(on[static_cast<std::size_t>(p)], on[0]);
      // Now and then a pause long enough for the helpers to go to sleep.
      if (round % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace
