// The later edition's bus: engine, torque converter, gearbox with reverse, neutral and up to six
// forward gears (manual or automatic), engine heat, stalling, the collision segment, and the
// mouse control field that sets the pedal and the steering.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "later/track.h"

namespace later {

inline constexpr int BusCount = 4;

struct TBus {
  double X = 0, Y = 0;
  double Angle = 0;
  double Speed = 0;  // 1/20 km/h, negative in reverse
  double w1 = 0;     // converter output side, referred to the gearbox (rpm)
  double w2 = 0;     // engine (rpm), at most 2300
  uint8_t CountT = 0;
  std::array<double, 8> Transmission{};  // gears -1..6 at [gear + 1]; use tr()
  int8_t Index = 0;
  int8_t ManualIndex = 0;
  bool Auto = false;
  double Mass = 1;
  double Strong = 0;
  double FrMeh = 0, FrAir = 0, Brake = 0, Rot = 0;
  double BasicStrong = 0;
  double Temperature = 0;
  uint8_t Name = 0;
  double HydK = 1, BestW = 1;
  double LWidth = 0, LFor = 0, LBack = 0;

  double tr(int gear) const { return Transmission[static_cast<std::size_t>(std::clamp(gear, -1, 6) + 1)]; }
  double& tr(int gear) { return Transmission[static_cast<std::size_t>(std::clamp(gear, -1, 6) + 1)]; }
};

// The bus module: the one bus and the pedal and steering that the control field sets.
class BusObj {
 public:
  TBus Bus;
  double Acc = 0;  // pedal -1..1: positive accelerates, negative brakes
  double Rt = 0;   // steering -1..1

  void BusInit(uint8_t N);
  // The control field: the mouse confined to 0..2399 x 0..479, 3 x 3 cells.
  void GetAccRt(int16_t Mx, int16_t My);
  // Gear selection from the last key (none: no key) and the automatic box's shifting.
  void SetIndex(std::optional<uint8_t> Key);
  void Move();
  void AccPlus();
  void AccMinus();
  bool Crash(const TTrack& track) const;
  bool Win(const TTrack& track) const;
};

std::string_view BusNames(uint8_t n);

// Power factor of the engine at w rpm, and the idle pull of the output side towards 100 rpm.
double PowerFactor(double w);
double IdlePull(double w);

}  // namespace later
