// pc_probe: a tiny program for the headless tests. In mode 13h every key byte read is painted as
// the next pixel of row 0 in the colour of its value; every left press paints a 4x4 block of
// colour 15 at the press position (pixel = driver x / 2). Esc ends the program with code 0; 'n'
// posts a notice ("probe notice"); while a close request stands, pixel (319, 199) is colour 200.
// The palette is programmed so a colour's value can be read back from the picture:
// entry k = (k >> 2, k & 63, 63 - (k >> 2)).
#include <string>
#include <vector>

#include "pc/host/host.h"

namespace {

void probe(pc::Pc& pc) {
  pc.bios_set_mode(pc::kMode13h);
  pc.outp(0x3C8, 0);
  for (int k = 0; k < 256; ++k) {
    pc.outp(0x3C9, static_cast<uint8_t>(k >> 2));
    pc.outp(0x3C9, static_cast<uint8_t>(k & 63));
    pc.outp(0x3C9, static_cast<uint8_t>(63 - (k >> 2)));
  }
  pc::Registers r{7, 0, 0, 639};
  pc.int33(r);
  r = {8, 0, 0, 199};
  pc.int33(r);
  auto screen = pc.mode13_memory();
  int column = 0;
  bool scan_next = false;
  for (;;) {
    const uint32_t t = pc.ticks();
    while (pc.ticks() == t) pc.idle();
    while (pc.keypressed()) {
      const uint8_t k = pc.readkey();
      if (k == 27 && !scan_next) pc.halt(0);
      if (k == 'n' && !scan_next) pc.notice("probe notice");
      scan_next = k == 0 && !scan_next;
      if (column < 320) screen[static_cast<std::size_t>(column++)] = k;
    }
    screen[199 * 320 + 319] = pc.close_requested() ? 200 : 0;
    pc::Registers press{5, 0, 0, 0};
    pc.int33(press);
    if (press.bx > 0) {
      const int x = press.cx / 2, y = press.dx;
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
          if (x + dx < 320 && y + dy < 200) screen[static_cast<std::size_t>((y + dy) * 320 + x + dx)] = 15;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto pc = pc::host::make_pc(args, "pc_probe");
  if (!pc) return 2;
  return pc::host::run(*pc, probe);
}
