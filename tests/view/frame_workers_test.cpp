// The view's helper threads: every chunk of a run runs exactly once before run() returns, on the
// thread whose part it reports, run after run, with helpers awake, asleep or slow to come.
#include "kestrun/render/frame_workers.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(FrameWorkers, EveryChunkRunsOnceBeforeRunReturns) {
  for (const int helpers : {0, 1, 3}) {
    kestrun::FrameWorkers pool(helpers);
    ASSERT_EQ(pool.parts(), helpers + 1);
    for (int round = 0; round < 2000; ++round) {
      const int chunks = round % 40;  // none, fewer than the parts, many
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(chunks));
      std::array<std::thread::id, 4> on{};
      std::array<std::atomic<int>, 4> by{};
      const uint32_t used = pool.run(chunks, [&](int part, int chunk) {
        ASSERT_GE(part, 0);
        ASSERT_LT(part, pool.parts());
        ++runs[static_cast<std::size_t>(chunk)];
        ++by[static_cast<std::size_t>(part)];
        on[static_cast<std::size_t>(part)] = std::this_thread::get_id();
        // Now and then a slow chunk, so that the others are claimed by whoever comes.
        if (chunk % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(50));
      });
      for (int c = 0; c < chunks; ++c) ASSERT_EQ(runs[static_cast<std::size_t>(c)].load(), 1) << round;
      for (int p = 0; p < pool.parts(); ++p) {
        const bool took = by[static_cast<std::size_t>(p)].load() > 0;
        EXPECT_EQ((used >> p & 1) != 0, took) << round;
        if (took && p > 0) {
          EXPECT_NE(on[static_cast<std::size_t>(p)], std::this_thread::get_id());
        }
      }
      if (chunks > 0 && pool.parts() == 1) {
        EXPECT_EQ(used, 1u);
      }
      if ((used & 1) != 0) {
        EXPECT_EQ(on[0], std::this_thread::get_id());
      }
      // Now and then a pause long enough for the helpers to go to sleep.
      if (round % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace
