// The one module that talks to the mouse driver (INT 33h): position, buttons as levels (never
// latched clicks), the confining range and an idempotent show/hide of the cursor.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace mouse {

class Mouse {
 public:
  explicit Mouse(pc::Pc& pc) : pc_(pc) {}

  int16_t MouseX();  // the driver's horizontal position now
  int16_t MouseY();  // the driver's vertical position now (a separate request)
  void MouseGotoXY(int16_t x, int16_t y);
  bool lBPressed();  // the left button is held down now
  bool rBPressed();  // the right button is held down now
  bool mBPressed();  // the middle button is held down now
  // Asks the driver for the wheel (function 11h); true when it has one. Afterwards MouseWheel
  // gives the notches turned since it was last asked (negative: away from the user).
  bool WheelOn();
  int MouseWheel();
  // Confines the cursor to the rectangle; corners in any order, both inclusive.
  void MouseZone(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
  // One step of the driver's show/hide counter at most: one ShowMouse undoes any number of
  // HideMouse calls and vice versa.
  void ShowMouse();
  void HideMouse();

  bool visible() const { return MouseVisible; }

 private:
  // Issues INT 33h with the one register block that every operation reuses.
  void request();
  uint16_t status();

  pc::Pc& pc_;
  pc::Registers regs_;
  bool MouseVisible = false;
  bool wheel_on_ = false;
  int wheel_ = 0;  // notches told by position requests and not yet taken
};

}  // namespace mouse
