// Helper threads for the heaviest stage of a busy frame. A run's work comes in chunks that the
// calling thread and the helpers claim one at a time until none is left, so a helper that is slow
// to come (asleep, or taken off its processor on a busy machine) takes fewer of them or none, and
// the calling thread never waits for one that has not started. A frame of the view takes well
// under a millisecond and waking a sleeping thread some tens of microseconds, so a helper waits
// for the next run spinning for a while after each one (a frame that follows soon finds it
// awake) and only then sleeps. Chunks must not depend on one another nor on their order.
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
  // A pool of `helpers` threads (0: every chunk runs on the calling thread); fewer where the
  // system gives fewer.
  explicit FrameWorkers(int helpers);
  ~FrameWorkers();
  FrameWorkers(const FrameWorkers&) = delete;
  FrameWorkers& operator=(const FrameWorkers&) = delete;

  // The helpers the view asks for: one for each processor beyond the first, up to three.
  static int default_helpers();
  // The helpers asked for when made.
  int helpers() const { return helpers_; }

  // At most this many parts: a part is a bit of run()'s result.
  static constexpr int kMaxParts = 32;
  // The threads that may take part in a run: the calling thread (part 0) and the helpers (parts
  // 1 .. parts() - 1).
  int parts() const { return static_cast<int>(threads_.size()) + 1; }

  // Calls job(part, chunk) once for every chunk 0 .. chunks - 1, each on whichever thread claims
  // it (`part` tells which), and returns when every chunk is done; bit p of the result is set
  // when part p did at least one. One run at a time.
  template <class Job>
  uint32_t run(int chunks, Job&& job) {
    return run_chunks([](void* context, int part,
                         int chunk) { (*static_cast<std::remove_reference_t<Job>*>(context))(part, chunk); },
                      &job, chunks);
  }

 private:
  using ChunkFn = void (*)(void*, int, int);
  uint32_t run_chunks(ChunkFn fn, void* context, int chunks);
  // Claims and does chunks of the open run until none is left.
  void work(int part);
  void serve(int part);

  std::mutex running_;  // one run at a time
  // A run: fn_, context_ and chunks_ are set, next_ and used_ cleared, then open_ is raised and
  // the generation moved on. A helper counts itself in `entered_` before it looks at open_, and
  // touches the run only when it finds it open; the calling thread, once no chunk is left,
  // lowers open_ and waits until entered_ is 0, so that every chunk claimed is done and no
  // helper is still at the run when it returns.
  ChunkFn fn_ = nullptr;
  void* context_ = nullptr;
  int chunks_ = 0;
  std::atomic<int> next_{0};
  std::atomic<uint32_t> used_{0};
  std::atomic<bool> open_{false};
  std::atomic<int> entered_{0};
  std::atomic<uint64_t> generation_{0};
  std::atomic<int> sleeping_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
  int helpers_ = 0;
};

}  // namespace kestrun
