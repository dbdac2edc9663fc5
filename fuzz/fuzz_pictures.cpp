// Fuzz target for the three readers of ".im" pictures: the game's menu buttons (normal and
// selected looks), the model editor's buttons, and the picture editor's loader, plus the picture
// tool's text form. The picture is drawn on buttons placed anywhere, even far off the screen:
// drawing must stay within the screen memory (ASan watches it) and the loader must keep sizes
// and colours in range.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "graph/graph.h"
#include "imbuild/picture_source.h"
#include "kestrun/buttons2.h"
#include "mouse/mouse.h"
#include "pc/headless/headless_backend.h"
#include "rasterpad/picture_file.h"
#include "support/temp_dir.h"
#include "wireframer/buttons.h"

namespace {

struct Screen {
  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  graph::Graph graph{*pc};
  mouse::Mouse mouse{*pc};
  Screen() {
    pc->dos() = fuzz_support::dos();  // the pictures come from memory
    graph.initgraph(graph::VgaHi);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz_support::require;
  static Screen screen;
  fuzz_support::Cursor in(data, size);
  // Eight bytes of placement and caption prefixes, the rest is the picture file.
  const auto corner = [&] { return static_cast<uint16_t>(in.word()); };
  const uint16_t x1 = corner(), y1 = corner(), x2 = corner();
  const uint8_t prefix = in.byte();
  const uint16_t y2 = static_cast<uint16_t>(in.byte() * 2);
  fuzz_support::put("P.IM", in.rest());

  std::string caption;
  if (prefix & 1) caption += std::string("\x10") + static_cast<char>(prefix >> 4);
  if (prefix & 2) caption += static_cast<char>(prefix >> 4);
  if (prefix & 4) caption += '?';
  caption += "@p.im";  // found without case
  kestrun::Widgets w{*screen.pc, screen.graph, screen.mouse};
  const kestrun::Button b = kestrun::make_button(caption, x1, y1, x2, y2);
  kestrun::Showbutton(w, b);
  kestrun::ShowActiveButton(w, b);
  wireframer::Devices dev{*screen.pc, screen.graph, screen.mouse};
  wireframer::Showbutton(dev, wireframer::Button{caption, x1, y1, x2, y2});

  auto file = rasterpad::open_picture(fuzz_support::dos(), "P.IM");
  require(file.has_value());
  int16_t x = 0, y = 0;
  rasterpad::ColorGrid grid{};
  if (rasterpad::read_picture(*file, x, y, grid)) {
    require(x >= 1 && x <= rasterpad::kMaxWidth && y >= 1 && y <= rasterpad::kMaxHeight);
    for (const auto& column : grid)
      for (const uint8_t c : column) require(c < 16);
  }
  const auto rest = in.rest();
  imbuild::picture_text(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
  return 0;
}
