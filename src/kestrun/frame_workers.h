// Helper threads for the heaviest stage of a busy frame. A frame of the view takes well under a
// millisecond, and waking a sleeping thread can take tens of microseconds, so a helper waits for
// its next part spinning for a while after each one (a frame that follows soon finds it awake)
// and only then sleeps. Parts must not depend on one another nor on the order they run in.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace kestrun {

class FrameWorkers {
 public:
  // A pool of `helpers` threads (0: every part runs on the calling thread).
  explicit FrameWorkers(int helpers);
  ~FrameWorkers();
  FrameWorkers(const FrameWorkers&) = delete;
  FrameWorkers& operator=(const FrameWorkers&) = delete;

  // The pool the view shares: one helper for each processor beyond the first, up to three;
  // made on first use.
  static FrameWorkers& shared();
  // A pool of `helpers` threads kept for the program's life (for tests and benchmarks).
  static FrameWorkers& sized(int helpers);

  // How many parts run() runs: the helpers and the calling thread.
  int parts() const { return static_cast<int>(threads_.size()) + 1; }

  // Calls job(part) for every part 0..parts() - 1, part 0 on the calling thread and each other on
  // a helper of its own, and returns when every part has returned. One run at a time.
  template <class Job>
  void run(Job&& job) {
    run_parts(
        [](void* context, int part) { (*static_cast<std::remove_reference_t<Job>*>(context))(part); },
        &job);
  }

 private:
  using PartFn = void (*)(void*, int);
  void run_parts(PartFn fn, void* context);
  void serve(int part);

  std::mutex running_;  // one run at a time
  // A run is published by raising `generation_` after fn_ and context_ are set; each helper
  // takes away one from `pending_` when its part is done.
  PartFn fn_ = nullptr;
  void* context_ = nullptr;
  std::atomic<uint64_t> generation_{0};
  std::atomic<int> pending_{0};
  std::atomic<int> sleeping_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

}  // namespace kestrun
