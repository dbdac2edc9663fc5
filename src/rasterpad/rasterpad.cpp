// Start-up, the program's end, the shared key and mouse reading, and the main cycle.
#include "rasterpad/rasterpad.h"

#include "rasterpad/editor.h"

namespace rasterpad {

Rasterpad::Rasterpad(pc::Pc& machine)
    : pc(machine), console(machine), mouse(machine), kit(machine, console, mouse) {}

void Rasterpad::main_program(const std::vector<std::string>& args) {
  init(args);
  for (;;) {
    run();
    open();
  }
}

void Rasterpad::init(const std::vector<std::string>& args) {
  console.text_mode(pc::Console::kColour80 + pc::Console::kFont8x8);
  // 8 driver units a cell: 640 x 400 covers the 80 x 50 cells.
  mouse.MouseZone(0, 0, 639, 399);
  mouse.MouseGotoXY(320, 200);
  if (!args.empty())
    selection = args.front();  // as typed: no extension added, not tested
  else
    open();
}

void Rasterpad::run() {
  Editor editor(*this);
  editor.run();
}

void Rasterpad::hal() {
  mouse.HideMouse();
  console.clear();
  pc.halt(0);
}

void Rasterpad::read_key() {
  if (pc.keypressed()) {
    h = pc.readkey();
    h1 = h == 0 ? pc.readkey() : 0;
    if (pc.take_close_key({h, h1})) kit.closing = true;
  } else {
    h = 1;
    h1 = 0;
  }
}

void Rasterpad::read_mouse_cell() {
  mx = static_cast<int16_t>(mouse.MouseX() / 8 + 1);
  my = static_cast<int16_t>(mouse.MouseY() / 8 + 1);
}

}  // namespace rasterpad
