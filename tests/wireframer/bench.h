// A headless PC with the editor's devices on the 640x350 screen, for tests that call one part of
// the editor directly: its script (if any) drives the keys and the mouse.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "graph/graph.h"
#include "mouse/mouse.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"
#include "wireframer/devices.h"

namespace wireframer_test {

struct Bench {
  explicit Bench(std::optional<std::string> script = std::nullopt)
      : pc(pc::headless::make_test_pc(dir.path(), std::move(script))), graph(*pc), mouse(*pc) {
    graph.initgraph(graph::VgaMed);
    mouse.MouseZone(0, 0, 639, 349);
    graph.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  }
  // The colour (0..15) at (x, y) of page 0.
  int px(int x, int y) const { return pc->planar_page(0)[static_cast<std::size_t>(y) * 640 + x]; }
  int count(int x1, int y1, int x2, int y2, int colour) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += px(x, y) == colour;
    return n;
  }
  void clear() { graph.cleardevice(); }

  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc;
  graph::Graph graph;
  mouse::Mouse mouse;
  wireframer::Devices dev{*pc, graph, mouse};
};

}  // namespace wireframer_test
