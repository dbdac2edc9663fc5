// The window probe: a small program that shows known pictures in the PC's video modes, one mode a
// stage, so the window tests can check what the window shows, and logs what it reads from the
// keyboard and the mouse driver into files of its current directory:
//   keys.bin   every key byte it reads, in order
//   mouse.txt  "x y buttons memory" on each 'm' (memory: the video byte under the cursor in 13h)
//   stage.txt  the number of the stage on screen, written once its picture has been shown
// Space shows the next stage, 'f' names an open file, 'g' asks for the pointer to be kept in the window and
// lets it go, 'r' widens the mouse range to 0..2399 across, 's' turns a 440 Hz tone on and off, Esc ends the
// probe, and so does Alt+F4 unless --keep-on-alt-f4 is given;
// --no-cursor keeps the mouse cursor hidden. It doubles as a demo of the PC (scripts/play probe).
#include <array>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host/host.h"
#include "pc/pc.h"
#include "text/cp866.h"

namespace {

constexpr int kStages = 4;

struct ProbeState {
  int stage = 0;
  bool tone = false;
  bool keep_on_alt_f4 = false;
  bool show_cursor = true;
};

void set_dac(pc::Pc& pc, uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  pc.outp(0x3C8, index);
  pc.outp(0x3C9, r);
  pc.outp(0x3C9, g);
  pc.outp(0x3C9, b);
}

template <typename T>
void fill_rect(std::span<T> memory, int pitch, int x0, int y0, int x1, int y1, T value) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) memory[static_cast<size_t>(y * pitch + x)] = value;
}

// Four quadrants of palette entries 1..4 set to pure colours, a marker block of entry 5 at the
// top left.
void show_mode13(pc::Pc& pc) {
  pc.bios_set_mode(pc::kMode13h);
  set_dac(pc, 1, 63, 0, 0);
  set_dac(pc, 2, 0, 63, 0);
  set_dac(pc, 3, 0, 0, 63);
  set_dac(pc, 4, 63, 63, 0);
  set_dac(pc, 5, 63, 0, 63);
  auto m = pc.mode13_memory();
  fill_rect<uint8_t>(m, 320, 0, 0, 160, 100, 1);
  fill_rect<uint8_t>(m, 320, 160, 0, 320, 100, 2);
  fill_rect<uint8_t>(m, 320, 0, 100, 160, 200, 3);
  fill_rect<uint8_t>(m, 320, 160, 100, 320, 200, 4);
  fill_rect<uint8_t>(m, 320, 0, 0, 32, 20, 5);
}

// Quadrants of the default 16 colours 1 (blue), 2 (green), 4 (red), 14 (yellow), a white marker.
void show_planar(pc::Pc& pc, uint8_t mode, int page) {
  pc.bios_set_mode(mode);
  const int h = pc.planar_height();
  auto p = pc.planar_page(page);
  fill_rect<uint8_t>(p, 640, 0, 0, 320, h / 2, 1);
  fill_rect<uint8_t>(p, 640, 320, 0, 640, h / 2, 2);
  fill_rect<uint8_t>(p, 640, 0, h / 2, 320, h, 4);
  fill_rect<uint8_t>(p, 640, 320, h / 2, 640, h, 14);
  fill_rect<uint8_t>(p, 640, 0, 0, 64, 48, 15);
  pc.set_visual_page(page);
}

// 80x50 cells: red, green, brown and cyan backgrounds by quadrant, a yellow full block at column
// 60 row 40, and a line of help on the top row.
void show_text(pc::Pc& pc) {
  pc.bios_set_mode(pc::kModeText80);
  pc.load_8x8_font();
  auto cells = pc.text_cells();
  for (int row = 0; row < 50; ++row) {
    for (int col = 0; col < 80; ++col) {
      const uint16_t attr = row < 25 ? (col < 40 ? 0x4F : 0x2F) : (col < 40 ? 0x6F : 0x3F);
      cells[static_cast<size_t>(row * 80 + col)] = static_cast<uint16_t>(' ' | attr << 8);
    }
  }
  cells[40 * 80 + 60] = 0xDB | 0x0E << 8;
  constexpr std::string_view help = "Пробел: дальше  Esc: выход"_cp;
  for (size_t i = 0; i < help.size(); ++i)
    cells[i + 1] = static_cast<uint16_t>(static_cast<uint8_t>(help[i]) | 0x1F << 8);
  pc.set_text_cursor(static_cast<int>(help.size()) + 2, 0, true);
}

void show_stage(pc::Pc& pc, const ProbeState& st) {
  const int stage = st.stage;
  switch (stage) {
    case 0:
      show_mode13(pc);
      break;
    case 1:
      show_planar(pc, pc::kModeVga640x480, 0);
      break;
    case 2:
      show_planar(pc, pc::kModeEga640x350, 1);
      break;
    default:
      show_text(pc);
      break;
  }
  pc::Registers r;  // reset the driver for the new mode, then show its cursor
  r.ax = 0;
  pc.int33(r);
  if (st.show_cursor) {
    r.ax = 1;
    pc.int33(r);
  }
  // Let the picture reach the window before saying it is there.
  const uint32_t start = pc.ticks();
  while (pc.ticks() - start < 3) pc.idle();
  std::ofstream("stage.txt", std::ios::trunc) << stage + 1 << "\n";
}

void log_mouse(pc::Pc& pc) {
  pc::Registers r;
  r.ax = 3;
  pc.int33(r);
  int memory = -1;
  if (pc.bios_get_mode() == pc::kMode13h) {
    const int px = r.cx / 2, py = r.dx;
    if (px < 320 && py < 200) memory = pc.mode13_memory()[static_cast<size_t>(py * 320 + px)];
  }
  std::ofstream("mouse.txt", std::ios::app) << r.cx << " " << r.dx << " " << r.bx << " " << memory << "\n";
}

void probe(pc::Pc& pc, ProbeState& st) {
  std::ofstream keys("keys.bin", std::ios::binary | std::ios::trunc);
  show_stage(pc, st);
  bool extended = false;
  for (;;) {
    const uint8_t k = pc.readkey();
    keys.put(static_cast<char>(k));
    keys.flush();
    if (extended) {
      extended = false;
      if (k == 107 && !st.keep_on_alt_f4) pc.halt(0);
      continue;
    }
    if (k == 0) {
      extended = true;
    } else if (k == 27) {
      pc.halt(0);
    } else if (k == ' ') {
      st.stage = (st.stage + 1) % kStages;
      show_stage(pc, st);
    } else if (k == 'm') {
      log_mouse(pc);
    } else if (k == 'g') {
      pc.set_pointer_grab(!pc.pointer_grab());  // as the game does for a race
    } else if (k == 'f') {
      pc.set_open_file("ФАЙЛ.D3D"_cp);  // as an editor does when it opens a file
    } else if (k == 'r') {
      // A horizontal range of 0..2399, wider than any screen, as the later edition's control
      // field has it; the cursor goes to x 1200.
      pc::Registers r;
      r.ax = 7;
      r.cx = 0;
      r.dx = 2399;
      pc.int33(r);
      r.ax = 4;
      r.cx = 1200;
      r.dx = 100;
      pc.int33(r);
    } else if (k == 's') {
      st.tone = !st.tone;
      if (st.tone) {
        pc.sound(440);
      } else {
        pc.nosound();
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto pc = pc::host::make_pc(args, "Kestrun window probe — проба");
  if (!pc) return 2;
  ProbeState st;
  for (const auto& a : args)
    if (a == "--keep-on-alt-f4") {
      st.keep_on_alt_f4 = true;
    } else if (a == "--no-cursor") {
      st.show_cursor = false;
    }
  return pc::host::run(*pc, [&](pc::Pc& p) { probe(p, st); });
}
