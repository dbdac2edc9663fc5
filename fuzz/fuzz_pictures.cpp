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
#include "kestrun/menu/buttons2.h"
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

using fuzz_support::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz_support::require;
  static Screen screen;
  fuzz_support::Cursor in(data, size);
  // Eight bytes of placement, caption prefixes and a choice, the rest is the picture file. A
  // corner word whose low four bits are 9 is taken as it is (anywhere, far off the screen too),
  // any other places the corner near the screen; a width or height byte of 0x99 is followed by
  // the far corner's word as it is, any other is the size. The frame and the filling cost a
  // pixel each (a far corner makes lines 65536 pixels long), so buttons are mostly kept small:
  // a large one only repeats what a small one shows. (Nine, not fifteen: the fuzzer's favourite
  // bytes 0x00 and 0xFF would make nearly every button a far one.)
  const auto place = [&] {
    const auto w = static_cast<uint16_t>(in.word());
    return (w & 15) == 9 ? w : static_cast<uint16_t>((w >> 4) % 1024);
  };
  const auto extent = [&](uint16_t from, uint8_t b) {
    return b == 0x99 ? static_cast<uint16_t>(in.word()) : static_cast<uint16_t>(from + b);
  };
  const uint16_t x1 = place(), y1 = place();
  const uint8_t width = in.byte();
  const uint8_t prefix = in.byte();
  const uint16_t x2 = extent(x1, width), y2 = extent(y1, in.byte());
  // The choice: which of the three readers draws (bits 0-1, 3 for all of them). The loader reads
  // the picture file as it is; the buttons draw it with its width and height bytes below 64 (a
  // larger picture only draws more pixels of the same loop, and is placed as the corners place
  // a small one).
  const uint8_t choice = in.byte();
  const auto rest = in.rest();
  fuzz_support::put("L.IM", rest);
  Bytes shown(rest.begin(), rest.end());
  for (std::size_t i = 0; i < 2 && i < shown.size(); ++i) shown[i] %= 64;
  fuzz_support::put("P.IM", shown);

  std::string caption;
  if (prefix & 1) caption += std::string("\x10") + static_cast<char>(prefix >> 4);
  if (prefix & 2) caption += static_cast<char>(prefix >> 4);
  if (prefix & 4) caption += '?';
  caption += "@p.im";  // found without case
  kestrun::Widgets w{*screen.pc, screen.graph, screen.mouse};
  const kestrun::Button b = kestrun::make_button(caption, x1, y1, x2, y2);
  const unsigned which = choice & 3;
  if (which == 0 || which == 3) kestrun::Showbutton(w, b);
  if (which == 1 || which == 3) kestrun::ShowActiveButton(w, b);
  if (which >= 2) {
    wireframer::Devices dev{*screen.pc, screen.graph, screen.mouse};
    wireframer::Showbutton(dev, wireframer::Button{caption, x1, y1, x2, y2});
  }

  auto file = rasterpad::open_picture(fuzz_support::dos(), "L.IM");
  require(file.has_value());
  int16_t x = 0, y = 0;
  rasterpad::ColorGrid grid{};
  if (rasterpad::read_picture(*file, x, y, grid)) {
    require(x >= 1 && x <= rasterpad::kMaxWidth && y >= 1 && y <= rasterpad::kMaxHeight);
    for (const auto& column : grid)
      for (const uint8_t c : column) require(c < 16);
  }
  imbuild::picture_text(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
  return 0;
}
