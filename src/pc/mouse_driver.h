// The resident mouse driver behind INT 33h: virtual coordinates clamped to a settable range, the
// show/hide counter, button levels and the per-button press counters of function 5.
#pragma once

#include <array>
#include <cstdint>

#include "pc/pc.h"

namespace pc {

class MouseDriver {
 public:
  MouseDriver();

  void int33(Registers& r);
  // The virtual screen of the current video mode (what function 0 resets the range to).
  void set_screen(int width, int height);
  int screen_width() const { return screen_w_; }
  int screen_height() const { return screen_h_; }

  void move_to(int x, int y);  // clamped to the range
  void move_by(int dx, int dy);
  void set_buttons(uint8_t mask);
  // Wheel notches (negative: turned away from the user), told in BH of function 3 once a program
  // has asked for the wheel with function 11h, as the wheel drivers of DOS do.
  void turn_wheel(int notches);

  int x() const { return x_; }
  int y() const { return y_; }
  uint8_t buttons() const { return buttons_; }
  bool visible() const { return counter_ == 0; }
  uint32_t requests() const { return requests_; }
  uint32_t level_reads() const { return level_reads_; }
  uint32_t position_sets() const { return position_sets_; }
  bool range_exceeds_screen() const;
  struct Range {
    int min_x, max_x, min_y, max_y;
  };
  Range range() const { return {min_x_, max_x_, min_y_, max_y_}; }

 private:
  struct PressInfo {
    uint16_t count = 0;
    int x = 0, y = 0;
  };
  void reset();
  void clamp();

  int screen_w_ = 640, screen_h_ = 200;
  int x_ = 0, y_ = 0;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  int counter_ = -1;  // 0 shows the cursor; function 1 never takes it above 0
  uint8_t buttons_ = 0;
  int wheel_ = 0;
  bool wheel_api_ = false;
  std::array<PressInfo, 3> presses_{};
  uint32_t requests_ = 0;       // INT 33h calls served, whatever the function
  uint32_t level_reads_ = 0;    // calls that told the button levels (functions 3 and 5)
  uint32_t position_sets_ = 0;  // calls that moved the cursor (function 4)
};

}  // namespace pc
