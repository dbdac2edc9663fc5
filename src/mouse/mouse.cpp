// The mouse module over the PC's INT 33h driver functions 1, 2, 3, 4, 5, 7 and 8.
#include "mouse/mouse.h"

#include <utility>

namespace mouse {

namespace {
// Driver functions (value in AX).
constexpr uint16_t kShow = 1, kHide = 2, kPosition = 3, kSetPosition = 4, kPressInfo = 5, kRangeX = 7,
                   kRangeY = 8, kWheel = 0x11;
}  // namespace

// The driver answers in the same registers the request was loaded into, so callers set AX every
// time and take results before the next request.
void Mouse::request() {
  pc_.int33(regs_);
}

int16_t Mouse::MouseX() {
  regs_.ax = kPosition;
  request();
  // BH is a signed count: BX = 0xFF01 adds -1, and the button bits in BL are dropped. MouseY adds
  // it too, so notches told to either call are kept.
  if (wheel_on_) wheel_ += static_cast<int8_t>(regs_.bx >> 8);
  return static_cast<int16_t>(regs_.cx);
}

int16_t Mouse::MouseY() {
  regs_.ax = kPosition;
  request();
  if (wheel_on_) wheel_ += static_cast<int8_t>(regs_.bx >> 8);
  return static_cast<int16_t>(regs_.dx);
}

bool Mouse::WheelOn() {
  regs_.ax = kWheel;
  request();
  // AX still holding 11h after the call fails this test and counts as no wheel.
  wheel_on_ = regs_.ax == 0x574D;
  wheel_ = 0;
  return wheel_on_;
}

int Mouse::MouseWheel() {
  if (!wheel_on_) return 0;
  // Called only to add the latest notches to wheel_; the position is discarded.
  MouseX();
  const int n = wheel_;
  wheel_ = 0;
  return n;
}

void Mouse::MouseGotoXY(int16_t x, int16_t y) {
  regs_.ax = kSetPosition;
  regs_.cx = static_cast<uint16_t>(x);
  regs_.dx = static_cast<uint16_t>(y);
  request();
}

// Only the status word of function 5 counts: the button held now, not a press since last time.
uint16_t Mouse::status() {
  regs_.ax = kPressInfo;
  // BX still holds the previous answer, and function 5 reads it as a button number.
  regs_.bx = 0;
  request();
  return regs_.ax;
}

bool Mouse::lBPressed() {
  return (status() & 1) != 0;
}

bool Mouse::rBPressed() {
  return (status() & 2) != 0;
}

bool Mouse::mBPressed() {
  return (status() & 4) != 0;
}

void Mouse::MouseZone(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  // Corners 300 and 20 go out as CX = 20, DX = 300.
  if (X1 > X2) std::swap(X1, X2);
  regs_.ax = kRangeX;
  regs_.cx = static_cast<uint16_t>(X1);
  regs_.dx = static_cast<uint16_t>(X2);
  request();
  if (Y1 > Y2) std::swap(Y1, Y2);
  regs_.ax = kRangeY;
  regs_.cx = static_cast<uint16_t>(Y1);
  regs_.dx = static_cast<uint16_t>(Y2);
  request();
}

void Mouse::ShowMouse() {
  if (MouseVisible) return;
  regs_.ax = kShow;
  request();
  MouseVisible = true;
}

void Mouse::HideMouse() {
  // Before the first ShowMouse this sends nothing, as MouseVisible starts false.
  if (!MouseVisible) return;
  regs_.ax = kHide;
  request();
  MouseVisible = false;
}

}  // namespace mouse
