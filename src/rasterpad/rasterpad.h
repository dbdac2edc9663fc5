// The picture editor's program: its devices and the variables the chooser and the editing screen
// share, start-up (`init`), the end (`hal`), the chooser (`open`) and the main cycle.
#pragma once

#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "pc/console.h"
#include "pc/pc.h"
#include "rasterpad/ex_crt.h"
#include "rasterpad/file_list.h"

namespace rasterpad {

class Rasterpad {
 public:
  explicit Rasterpad(pc::Pc& pc);

  // init, then for ever an editing run followed by the chooser; ends only through hal.
  [[noreturn]] void main_program(const std::vector<std::string>& args);

  // The 80x50 screen, the mouse on its cells, and the file to edit (argument or chooser).
  void init(const std::vector<std::string>& args);
  // One editing run on `selection`.
  void run();
  // The chooser: returns with `selection` set, or ends the program.
  void open();
  [[noreturn]] void hal();

  // If a key is waiting: h := its code (and h1 := the second code of a two-code key), else h := 1.
  // A close request sets kit.closing.
  void read_key();
  // mx, my := the mouse cell now.
  void read_mouse_cell();
  // The last key asks to leave the screen: Escape, or Alt+F4, which is what closing the window
  // sends (a close then goes on to the end of the program, see kit.closing).
  bool leave_key() const { return h == 27 || (h == 0 && h1 == 107); }

  pc::Pc& pc;
  pc::Console console;
  mouse::Mouse mouse;
  ExCrt kit;

  std::string selection;
  list s;
  uint8_t h = 1, h1 = 0;
  int16_t mx = 1, my = 1;

 private:
  // The chooser's two steps: its screen drawn afresh (returns the row of "Exit", "New" above
  // it), then the answers read until a file is chosen (true, `selection` set) or a no to the exit
  // question asks for the screen again (false).
  int16_t show_chooser();
  bool chosen(int16_t cou);
};

}  // namespace rasterpad
