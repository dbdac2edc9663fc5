// The INT 33h functions the programs use (0, 1, 2, 3, 4, 5, 7, 8) and the host's input into them.
#include "pc/mouse_driver.h"

#include <algorithm>
#include <utility>

namespace pc {

namespace {

// Register values are signed 16-bit coordinates to the driver.
int as_signed(uint16_t v) {
  return static_cast<int16_t>(v);
}
uint16_t as_word(int v) {
  return static_cast<uint16_t>(static_cast<int16_t>(v));
}

}  // namespace

MouseDriver::MouseDriver() {
  reset();
}

void MouseDriver::set_screen(int width, int height) {
  // A mode change keeps the range, the position and the counter: the programs set the range
  // themselves and rely on the driver keeping it across mode switches.
  screen_w_ = width;
  screen_h_ = height;
}

void MouseDriver::reset() {
  min_x_ = 0;
  max_x_ = screen_w_ - 1;
  min_y_ = 0;
  max_y_ = screen_h_ - 1;
  x_ = screen_w_ / 2;
  y_ = screen_h_ / 2;
  counter_ = -1;
  presses_ = {};
}

void MouseDriver::clamp() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

void MouseDriver::move_to(int x, int y) {
  x_ = x;
  y_ = y;
  clamp();
}

void MouseDriver::move_by(int dx, int dy) {
  move_to(x_ + dx, y_ + dy);
}

void MouseDriver::set_buttons(uint8_t mask) {
  mask &= 7;
  for (int b = 0; b < 3; ++b) {
    const uint8_t bit = static_cast<uint8_t>(1u << b);
    if ((mask & bit) && !(buttons_ & bit)) {
      auto& p = presses_[static_cast<std::size_t>(b)];
      if (p.count < 0xFFFF) ++p.count;
      p.x = x_;
      p.y = y_;
    }
  }
  buttons_ = mask;
}

void MouseDriver::turn_wheel(int notches) {
  wheel_ = std::clamp(wheel_ + notches, -128, 127);
}

bool MouseDriver::range_exceeds_screen() const {
  return min_x_ < 0 || min_y_ < 0 || max_x_ >= screen_w_ || max_y_ >= screen_h_;
}

void MouseDriver::int33(Registers& r) {
  ++requests_;
  switch (r.ax) {
    case 0:  // reset: driver present, three buttons
      reset();
      r.ax = 0xFFFF;
      r.bx = 3;
      break;
    case 1:  // show
      if (counter_ < 0) ++counter_;
      break;
    case 2:  // hide
      if (counter_ > -32768) --counter_;
      break;
    case 3:  // position and button levels
      ++level_reads_;
      r.bx = buttons_;
      if (wheel_api_) {
        r.bx = static_cast<uint16_t>(r.bx | (static_cast<uint8_t>(static_cast<int8_t>(wheel_)) << 8));
        wheel_ = 0;
      }
      r.cx = as_word(x_);
      r.dx = as_word(y_);
      break;
    case 4:  // set position
      ++position_sets_;
      move_to(as_signed(r.cx), as_signed(r.dx));
      break;
    case 5: {  // button press information
      ++level_reads_;
      r.ax = buttons_;
      if (r.bx < presses_.size()) {
        auto& p = presses_[r.bx];
        r.bx = p.count;
        r.cx = as_word(p.x);
        r.dx = as_word(p.y);
        p.count = 0;
      } else {
        r.bx = 0;
        r.cx = as_word(x_);
        r.dx = as_word(y_);
      }
      break;
    }
    case 7:    // horizontal range
    case 8: {  // vertical range
      int lo = as_signed(r.cx), hi = as_signed(r.dx);
      if (lo > hi) std::swap(lo, hi);
      if (r.ax == 7) {
        min_x_ = lo;
        max_x_ = hi;
      } else {
        min_y_ = lo;
        max_y_ = hi;
      }
      clamp();
      break;
    }
    case 0x11:  // the wheel: present, and told in BH of function 3 from now on
      wheel_api_ = true;
      wheel_ = 0;
      r.ax = 0x574D;
      r.cx = 1;
      break;
    default:  // functions the programs do not use change nothing
      break;
  }
}

}  // namespace pc
