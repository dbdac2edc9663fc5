#include "kestrun/render/frame_workers.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrun {

namespace {

// How long a helper stays awake after a run: longer than the gap between the busy frames of a
// headless run, far shorter than the 55-ms tick of a race in a window.
constexpr auto kAwake = std::chrono::microseconds(200);

inline void relax() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

FrameWorkers::FrameWorkers(int helpers) : helpers_(helpers) {
  helpers = std::clamp(helpers, 0, kMaxParts - 1);
  threads_.reserve(static_cast<std::size_t>(helpers));
  // Where the system gives fewer threads than asked for, the pool makes do with those it got.
  try {
    for (int part = 1; part <= helpers; ++part) threads_.emplace_back([this, part] { serve(part); });
  } catch (const std::system_error&) {
  }
}

FrameWorkers::~FrameWorkers() {
  stop_.store(true);
  generation_.fetch_add(1);
  generation_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int FrameWorkers::default_helpers() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 3);
}

uint32_t FrameWorkers::run_chunks(ChunkFn fn, void* context, int chunks) {
  const std::lock_guard lock(running_);
  fn_ = fn;
  context_ = context;
  chunks_ = chunks;
  next_.store(0, std::memory_order_relaxed);
  used_.store(0, std::memory_order_relaxed);
  open_.store(true);
  if (!threads_.empty()) {
    // A helper counts itself sleeping before it looks at the generation for the last time, and
    // the generation is moved on before the sleepers are counted: one of the two sees the other.
    generation_.fetch_add(1);
    if (sleeping_.load() > 0) generation_.notify_all();
  }
  work(0);
  // Every chunk is claimed: a helper that comes now finds the run closed. Those at it are waited
  // for (yielding the processor after a while: a helper taken off its processor is only waited
  // for once it has claimed a chunk).
  open_.store(false);
  for (int spins = 0; entered_.load() != 0; ++spins)
    if (spins < 4096)
      relax();
    else
      std::this_thread::yield();
  return used_.load(std::memory_order_relaxed);
}

void FrameWorkers::work(int part) {
  bool any = false;
  for (int chunk; (chunk = next_.fetch_add(1, std::memory_order_relaxed)) < chunks_;) {
    fn_(context_, part, chunk);
    any = true;
  }
  if (any) used_.fetch_or(uint32_t{1} << part, std::memory_order_relaxed);
}

void FrameWorkers::serve(int part) {
  uint64_t seen = 0;
  for (;;) {
    // Spinning first, then sleeping until the generation moves on.
    auto since = std::chrono::steady_clock::now();
    for (int spins = 0; generation_.load(std::memory_order_acquire) == seen; ++spins) {
      relax();
      if ((spins & 255) != 255 || std::chrono::steady_clock::now() - since < kAwake) continue;
      sleeping_.fetch_add(1);
      generation_.wait(seen);
      sleeping_.fetch_sub(1);
      since = std::chrono::steady_clock::now();
    }
    seen = generation_.load(std::memory_order_acquire);
    if (stop_.load()) return;
    // The run found open may be a later one than the generation seen: its chunks are as good.
    entered_.fetch_add(1);
    if (open_.load()) work(part);
    entered_.fetch_sub(1);
  }
}

}  // namespace kestrun
