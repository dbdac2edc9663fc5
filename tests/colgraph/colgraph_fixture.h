// A headless PC with the race screen open, and helpers to read the frame as a set of points.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "kestrun/render/colgraph.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace colgraph_test {

using Point = std::pair<int, int>;  // (x, y)
using Points = std::set<Point>;

class ColGraphTest : public ::testing::Test {
 protected:
  void SetUp() override { cg.bInitGraph(); }

  // Every pixel of the frame that holds `colour`.
  Points pixels_of(uint8_t colour) const {
    Points out;
    const uint8_t* f = cg.frame();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (f[y * 320 + x] == colour) out.insert({x, y});
    return out;
  }
  // The width and height of the box around the pixels of `colour`.
  std::pair<int, int> extent_of(uint8_t colour) const {
    const Points p = pixels_of(colour);
    int x0 = 1000, x1 = -1000, y0 = 1000, y1 = -1000;
    for (const auto& [x, y] : p) {
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
    return {x1 - x0 + 1, y1 - y0 + 1};
  }

  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  kestrun::ColGraph cg{*pc};
};

}  // namespace colgraph_test
