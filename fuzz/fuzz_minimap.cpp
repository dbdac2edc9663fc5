// Fuzz target for the menu's track preview: `createminimap` reads any bytes as a track file and
// draws its geometry and record line in the preview box; then the in-race map is drawn from the
// geometry it took, for a bus anywhere. Drawing stays within the screens (ASan watches the
// frames), the record taken stays in range, and nothing hangs.
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "graph/graph.h"
#include "kestrun/game/game.h"
#include "kestrun/hud/minimap.h"
#include "kestrun/menu/preview.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/shell/shell.h"
#include "mouse/mouse.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace {

struct Screens {
  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  graph::Graph graph{*pc};
  kestrun::ColGraph cg{*pc};
  mouse::Mouse mouse{*pc};
  Screens() {
    pc->dos() = fuzz_support::dos();
    graph.initgraph(graph::VgaHi);
    graph.settextstyle(graph::SmallFont, graph::HorizDir, 4);
    cg.bInitGraph();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz_support::require;
  static Screens screens;
  if (size < 5) return 0;
  fuzz_support::Cursor in(data, size);
  const uint8_t how = in.byte();
  const int16_t bx = in.word(), by = in.word();
  // The file's segment count is taken as it is when the low four bits of `how` are 9; any other
  // count is cut to the segments the file holds and two more. Past its end a file reads the same
  // bytes again and again, so thousands of segments beyond it only draw one line over and over.
  fuzz_support::Bytes file(in.rest().begin(), in.rest().end());
  if ((how & 15) != 9 && file.size() >= 2) {
    const auto count = static_cast<uint16_t>(file[0] | file[1] << 8);
    const auto held = static_cast<uint16_t>((file.size() - 2) / 8 + 2);
    if (count > held) {
      file[0] = static_cast<uint8_t>(held);
      file[1] = static_cast<uint8_t>(held >> 8);
    }
  }
  fuzz_support::put("M.RC", file);
  auto game = std::make_unique<kestrun::Game>();
  kestrun::Shell sh{*screens.pc, screens.graph, screens.cg, screens.mouse, *game};
  kestrun::createminimap(sh, "m.rc");
  require(game->track.col <= kestrun::kMaxSegments);
  require(game->rectime >= 1 && game->rectime <= kestrun::kMaxRecordTime);
  require(game->recname.size() <= 15 && game->recbus <= 4);
  screens.cg.bBar(0, 0, 319, 199, 0);
  game->tekbus.x = bx;
  game->tekbus.y = by;
  game->time = static_cast<uint16_t>(bx) % 2001;
  kestrun::create1minimap(*game, screens.cg, by / 4096.0);
  return 0;
}
