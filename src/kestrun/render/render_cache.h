// What the renderer keeps from frame to frame, in the open: one RenderCache is made by whoever
// draws a run of frames (the race, a tool, a test) and handed to every frame. Nothing in it
// changes a pixel: each part is made again when the inputs it was made from change.
#pragma once

#include <chrono>
#include <memory>

#include "formats/segment_grid.h"
#include "kestrun/render/frame_workers.h"
#include "kestrun/render/helper_frames.h"
#include "kestrun/render/star_cache.h"
#include "kestrun/render/wall_cache.h"

namespace kestrun {

struct RenderCache {
  StarCache stars;       // the stars by azimuth and those around the heading
  SegmentGrid segments;  // the track's segments by the cells of their ends
  WallCache walls;       // the wall painter's scratch and texture lists
  // The scenery models of a busy frame: the helpers' frames and lines, and the helper threads,
  // made on the first frame that shares its lines out.
  HelperFrames helper_frames;
  std::unique_ptr<FrameWorkers> pool;
  // How many threads draw a frame's model lines: 0 (the default) as the view decides (see
  // kSharedModelLines), 1 the calling thread alone, n > 1 the calling thread and n - 1 helpers
  // whatever the frame. For tests and benchmarks; every choice draws the same frame.
  int model_threads = 0;
  // The clock when the last busy frame was drawn (0: none yet).
  std::chrono::steady_clock::rep last_busy_frame = 0;

  // The pool with `helpers` helpers, made again when another size is asked for.
  FrameWorkers& workers(int helpers) {
    if (!pool || pool->helpers() != helpers) {
      pool.reset();
      pool = std::make_unique<FrameWorkers>(helpers);
    }
    return *pool;
  }
};

}  // namespace kestrun
