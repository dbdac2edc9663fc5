// The bus's methods: start of a race, one frame of motion, steering and the two gearboxes.
#include "kestrun/game/busobj.h"

#include <cmath>
#include <numbers>

namespace kestrun {

namespace {
constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kTwoPi = 2 * kPi;
}  // namespace

std::string_view bus_name(unsigned num) {
  return num <= kBusModels ? namebus1[num] : namebus1[0];
}

void bus::init(long double X, long double Y, long double Alpha, uint8_t num, bool au) {
  if (num < 1 || num > kBusModels) num = 1;
  x = X;
  y = Y;
  // Not brought into [0, 2*pi) here: the first move does that.
  rotation = 3 * kPi / 2 - Alpha * kTwoPi / 256;
  mosh = mosh1[num];
  trmeh = trmeh1[num];
  trvozd = trvozd1[num];
  manevr = manevr1[num];
  torm = torm1[num];
  name = std::string(namebus1[num].substr(0, kBusNameLength));
  colper = colper1[num];
  per = per1[num];
  speed = 0;
  oborot = 0;
  tekstup = 1;
  aut = au;
  rez = colper;
  Length = 0;
  if (!aut) mosh = mosh * 1.05L;  // a manual gearbox gives 5 % more power
}

void bus::move(xtype pr, bool nodamage) {
  const long double p = per[tekstup];
  if (pr == -1) {
    speed = speed - 0.01L * torm;
  } else if (pr == 0) {
    speed = speed + (-trmeh - speed * trvozd) / 18;
  } else {
    // Multiplying by the absolute value squares the power but keeps its sign, so an engine worn
    // below zero slows the bus. Model 1 with the automatic, from rest in gear 1: (12 * 12 / 20 -
    // 1.6) / 18 gains about 0.31 km/h in one frame.
    const long double v = speed + (mosh * std::fabs(mosh) / p - trmeh - speed * trvozd) / 18;
    // The automatic never accelerates past 2000 rpm in the current gear; the manual does.
    if (v * 1500 / p <= 2000) speed = v;
    if (!aut) speed = v;
  }
  if (speed < 0 && !back) speed = 0;
  // Reverse overrides whatever the pedal did; without a new request the line above brings -1 back
  // to 0.
  if (back) speed = -1;
  x = x - std::sin(rotation) * speed * kMetresPerKmhFrame;
  y = y + std::cos(rotation) * speed * kMetresPerKmhFrame;
  Length = Length + std::fabs(speed) * kMetresPerKmhFrame;
  oborot = std::fabs(speed) * 1500 / p;
  if (oborot > 2500) oborot = 2500;
  if (oborot > 2000 && !nodamage) mosh = mosh - 0.02L;
  while (rotation >= kTwoPi) rotation -= kTwoPi;
  while (rotation < 0) rotation += kTwoPi;
  // The request lasts one frame, so it must be set again before each move to keep reversing.
  back = false;
}

// The bands meet without a jump: 0.001 * 5 and 0.2 / 40 both equal 0.005. Below 5 km/h the turn
// scales with speed, so a standing bus cannot turn and a reversing one turns the other way.
void bus::rotate(long double a) {
  if (speed < 5) {
    rotation = rotation + 0.001L * manevr * a * speed;
  } else if (speed < 40) {
    rotation = rotation + 0.005L * manevr * a;
  } else {
    rotation = rotation + 0.2L * manevr * a / speed;
  }
}

void bus::checkstup() {
  if (!aut) return;
  // The 4 % margin prevents flicker between gears: model 1 leaves gear 1 at 20.8 km/h and returns
  // at 20.
  if (speed >= per[tekstup] * 1.04L && rez > tekstup) tekstup = tekstup + 1;
  if (tekstup > 1 && speed <= per[tekstup - 1]) tekstup = tekstup - 1;
}

void bus::upstup() {
  if (tekstup < colper && !aut) tekstup = tekstup + 1;
}

void bus::downstup() {
  if (tekstup > 1 && !aut) tekstup = tekstup - 1;
}

void bus::setstup(uint8_t n) {
  if (n == 0 || n > colper) return;
  if (aut) {
    // Lowering the limit shifts nothing by itself; it only keeps checkstup from going higher.
    rez = n;
  } else {
    tekstup = n;
  }
}

}  // namespace kestrun
