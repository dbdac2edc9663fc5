// A headless PC with the graphics library open, and helpers that read the drawn pixels back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "graph/graph.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace graph_test {

using Pixel = std::pair<int, int>;  // absolute (x, y)

// Each test gets its own headless PC with a Graph built on it, but no graphics mode is set until
// the test calls open(). Drawing goes through g_, while at(), lit() and ink() read the PC's page
// memory directly, so view port and active page do not affect them. Pixels of colour 0 count as
// not drawn.
struct Box {
  // Starts inside out, so the first pixel sets all four edges through min and max. If none comes,
  // x1 stays above x2, which is what empty() tests.
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -(1 << 30), y2 = -(1 << 30);
  bool empty() const { return x1 > x2; }
  bool operator==(const Box&) const = default;
};

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_ = pc::headless::make_test_pc(dir_.path());
    ASSERT_NE(pc_, nullptr);
    g_ = std::make_unique<graph::Graph>(*pc_);
  }
  void open(graph::GraphMode mode = graph::VgaHi) { g_->initgraph(mode); }

  uint8_t at(int x, int y, int page = 0) {
    // One byte a pixel and 640 to a row; the caller must keep x and y on the page.
    return pc_->planar_page(page)[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
  }
  // Every non-zero pixel of a page.
  std::set<Pixel> lit(int page = 0) {
    std::set<Pixel> out;
    const auto mem = pc_->planar_page(page);
    for (size_t i = 0; i < mem.size(); ++i)
      if (mem[i] != 0) out.insert({static_cast<int>(i % 640), static_cast<int>(i / 640)});
    return out;
  }
  Box ink(int page = 0) {
    Box b;
    for (const auto& [x, y] : lit(page)) {
      b.x1 = std::min(b.x1, x), b.x2 = std::max(b.x2, x);
      b.y1 = std::min(b.y1, y), b.y2 = std::max(b.y2, y);
    }
    return b;
  }

  // Destroyed in reverse order: the Graph before its PC, the directory last.
  testing_support::TempDir dir_;
  std::unique_ptr<pc::Pc> pc_;
  std::unique_ptr<graph::Graph> g_;
};

}  // namespace graph_test
