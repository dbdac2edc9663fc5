// The race input over the PC's mouse driver and keyboard.
#include "later/pc_input.h"

namespace later {

RaceInput::State PcRaceInput::read() {
  State s;
  pc::Registers r;
  r.ax = 3;  // position and buttons
  pc_.int33(r);
  s.buttons = static_cast<uint8_t>(r.bx);
  s.Mx = static_cast<int16_t>(r.cx);
  s.My = static_cast<int16_t>(r.dx);
  // One key a tick; an extended key (0, then its scan code) carries no character.
  if (pc_.keypressed()) {
    const uint8_t ch = pc_.readkey();
    if (ch == 0) {
      if (pc_.keypressed()) pc_.readkey();
    } else {
      s.Key = ch;
    }
  }
  return s;
}

void PcRaceInput::set_mouse_range(int16_t x_max, int16_t y_max) {
  pc::Registers r;
  r.ax = 7;  // horizontal range
  r.cx = 0;
  r.dx = static_cast<uint16_t>(x_max);
  pc_.int33(r);
  r = {};
  r.ax = 8;  // vertical range
  r.cx = 0;
  r.dx = static_cast<uint16_t>(y_max);
  pc_.int33(r);
}

void PcRaceInput::set_mouse_position(int16_t x, int16_t y) {
  pc::Registers r;
  r.ax = 4;
  r.cx = static_cast<uint16_t>(x);
  r.dx = static_cast<uint16_t>(y);
  pc_.int33(r);
}

}  // namespace later
