// The later edition's bus model, one tick at a time.
#include "later/busobj.h"

#include <algorithm>
#include <cmath>

#include "later/record.h"
#include "later/results.h"

namespace later {

namespace {

// PowerFactor's 2370 lies 70 above this, which is what makes the pull reach exactly 0 here, so the
// two must change together.
constexpr double kMaxRpm = 2300;

// The rows of kModels fill these fields by position, so a field added or moved here needs the same
// change in every row. Forward holds 0 past gear CountT, and such a ratio must not become a
// divisor.
struct Model {
  double BasicStrong, Mass, FrAir, FrMeh;
  uint8_t CountT;
  double Reverse;
  std::array<double, 6> Forward;
  double Brake, HydK;
  bool Auto;
  double Rot, BestW, LWidth, LFor, LBack;
};

constexpr std::array<Model, BusCount> kModels = {{
    {60,
     1.0,
     0.0011,
     0.0015,
     5,
     0.8,
     {0.75, 1.25, 1.75, 2.25, 3.0, 0},
     0.035,
     100,
     false,
     0.022,
     1500,
     1.05,
     5.0,
     1.0},
    {75,
     1.0,
     0.0015,
     0.001,
     4,
     1.0,
     {0.7, 1.5, 2.25, 3.5, 0, 0},
     0.03,
     150,
     false,
     0.02,
     1400,
     1.05,
     5.0,
     1.5},
    {75, 1.0, 0.0015, 0.001, 3, 1.0, {1.5, 2.25, 3.5, 0, 0, 0}, 0.03, 400, true, 0.02, 1400, 1.05, 5.0, 1.5},
    {85,
     1.5,
     0.0013,
     0.0011,
     4,
     0.6,
     {1.0, 1.5, 2.0, 3.0, 0, 0},
     0.04,
     500,
     true,
     0.018,
     1300,
     1.1,
     6.0,
     2.5},
}};

struct Vec {
  double x, y;
};
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y};
}
double dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y;
}
double cross(Vec a, Vec b) {
  return a.x * b.y - a.y * b.x;
}

// Squared distance from P to the segment E1-E2.
double SegDist2(Vec P, Vec E1, Vec E2) {
  if (dot(P - E1, E2 - E1) <= 0) return dot(P - E1, P - E1);
  if (dot(P - E2, E1 - E2) <= 0) return dot(P - E2, P - E2);
  const double c = cross(E1 - P, E2 - P);
  return c * c / dot(E1 - E2, E1 - E2);
}

}  // namespace

std::string_view BusNames(uint8_t n) {
  return BusName(n);
}

// Falls from about 0.97 at standstill to 0 at 2300 rpm. The test keeps the division away from its
// pole at 2370.
double PowerFactor(double w) {
  return w > kMaxRpm ? 1.0 : 1.0 - 70.0 / (2370.0 - w);
}

// Takes away a sixth of the excess over 100 rpm, so 700 becomes 600; 100 or less stays as it is.
double IdlePull(double w) {
  return w > 100 ? (5 * w + 100) / 6 : w;
}

// A number past the last model takes the last one, and Name keeps that clamped number. Position
// and angle stay as they were, and Strong is left for Move to work out from BasicStrong and
// Temperature.
void BusObj::BusInit(uint8_t N) {
  const Model& m = kModels[std::min<uint8_t>(N, BusCount - 1)];
  TBus& b = Bus;
  b.BasicStrong = m.BasicStrong;
  b.Mass = m.Mass;
  b.FrAir = m.FrAir;
  b.FrMeh = m.FrMeh;
  b.CountT = m.CountT;
  b.Transmission.fill(0);
  b.tr(-1) = m.Reverse;
  for (int g = 1; g <= 6; ++g) b.tr(g) = m.Forward[static_cast<std::size_t>(g - 1)];
  b.Brake = m.Brake;
  b.HydK = m.HydK;
  b.Auto = m.Auto;
  b.Rot = m.Rot;
  b.BestW = m.BestW;
  b.LWidth = m.LWidth;
  b.LFor = m.LFor;
  b.LBack = m.LBack;
  b.Name = std::min<uint8_t>(N, BusCount - 1);
  b.Speed = 0;
  b.w1 = 100;
  b.w2 = 100;
  b.Index = 0;
  b.ManualIndex = 0;
  b.Temperature = 120000;
}

// The middle cell gives 0 on either axis. The offsets 1599 and 319 let the last pixel reach the
// full value: Mx 2399 gives 1 and My 479 gives -1.
void BusObj::GetAccRt(int16_t Mx, int16_t My) {
  if (Mx < 800)
    Rt = (Mx - 800) / 800.0;
  else if (Mx < 1600)
    Rt = 0;
  else
    Rt = (Mx - 1599) / 800.0;
  if (My < 160)
    Acc = (160 - My) / 160.0;
  else if (My < 320)
    Acc = 0;
  else
    Acc = (319 - My) / 160.0;
}

namespace {

// The output side's speed (rpm) that the road speed gives in gear g.
double OutputRpm(const TBus& b, int g) {
  return std::fabs(b.Speed / b.tr(g) * b.BestW);
}

// The manual box: a gear goes in from neutral only when the engine runs near the speed the gear
// asks of it (within 500 rpm); reverse also needs that speed below the engine's top.
void ManualShift(TBus& b, int K, bool forward_key) {
  double W;
  if (forward_key)
    W = OutputRpm(b, K);
  else if (K > 0)
    W = OutputRpm(b, -1);
  else
    W = b.w1;
  const bool matched = b.ManualIndex == 0 && std::fabs(b.w2 - W) < 500;
  if (K == 9 && b.Speed <= 0) {
    if (matched && W < kMaxRpm) b.ManualIndex = -1;
  } else if (forward_key && b.Speed >= 0) {
    if (matched) b.ManualIndex = static_cast<int8_t>(K);
  } else if (K == 0) {
    b.ManualIndex = 0;
  }
  if (b.Index != b.ManualIndex) {
    if (b.Index == 0) b.w1 = W;
    b.Index = b.ManualIndex;
  }
}

// The automatic box's selector: the key sets the highest gear it may use (reverse and neutral
// as in the manual box); bus 3 always may use all of them.
void AutoSelect(TBus& b, int K, bool forward_key) {
  if (K == 9 && b.Speed <= 0)
    b.ManualIndex = -1;
  else if (forward_key && b.Speed >= 0)
    b.ManualIndex = static_cast<int8_t>(K);
  else if (K == 0)
    b.ManualIndex = 0;
  if (b.Name == 3 && b.ManualIndex > 0) b.ManualIndex = static_cast<int8_t>(b.CountT);
}

// In a forward gear: up one past the gear's speed (below the selected highest), down one below
// 0.8 of the next lower gear's speed; the output side keeps the road speed.
void AutoShiftInGear(TBus& b) {
  if (b.Index > 0 && b.Index < b.ManualIndex && b.Speed > b.tr(b.Index)) {
    ++b.Index;
    b.w1 = b.w1 * b.tr(b.Index - 1) / b.tr(b.Index);
  }
  if (b.Index > 1 && b.Speed < 0.8 * b.tr(b.Index - 1)) {
    --b.Index;
    b.w1 = b.w1 * b.tr(b.Index + 1) / b.tr(b.Index);
  }
}

// The lowest forward gear whose speed is above the road speed (the top gear when none is).
int GearForSpeed(const TBus& b) {
  for (int i = 1; i <= b.CountT; ++i)
    if (b.Speed < b.tr(i)) return i;
  return b.CountT;
}

// From neutral a gear engages when the engine runs 300 to 500 rpm above the speed it asks for.
void AutoEngage(TBus& b) {
  if (b.Index == 0 && b.ManualIndex > 0) {
    const int g = GearForSpeed(b);
    const double W = b.Speed / b.tr(g) * b.BestW;
    if (W + 300 < b.w2 && b.w2 < W + 500) {
      b.w1 = W;
      b.Index = static_cast<int8_t>(g);
    }
  }
  if (b.Index == 0 && b.ManualIndex < 0) {
    const double W = b.Speed / b.tr(-1) * b.BestW;
    if (300 - W < b.w2 && b.w2 < 500 - W) {
      b.Index = -1;
      b.w1 = -b.Speed / b.tr(-1) * b.BestW;
    }
  }
}

}  // namespace

void BusObj::SetIndex(std::optional<uint8_t> Key) {
  TBus& b = Bus;
  // No key, or any key that is not a digit, selects nothing.
  const int K = Key ? static_cast<int>(*Key) - '0' : -1;
  const bool forward_key = K >= 1 && K <= b.CountT;
  if (!b.Auto) {
    ManualShift(b, K, forward_key);
    return;
  }
  AutoSelect(b, K, forward_key);
  if (b.ManualIndex == 0) b.Index = 0;
  AutoShiftInGear(b);
  AutoEngage(b);
  // Below 200 rpm the engine holds no gear: the box drops to neutral.
  if (b.w2 < 200) {
    b.Index = 0;
    b.w1 = 100;
  }
}

namespace {

// In gear the road speed follows the output shaft; a bus cannot roll against its gear's direction.
void RoadSpeedFromOutput(TBus& b, bool reverse, double r) {
  b.Speed = (reverse ? -b.w1 : b.w1) * r / b.BestW;
  // Resistance can push w1 below 0, which would turn the speed's sign; the bus stops instead.
  if (reverse ? b.Speed > 0 : b.Speed < 0) {
    b.Speed = 0;
    b.w1 = 0;
  }
}

}  // namespace

void BusObj::AccPlus() {
  TBus& b = Bus;
  const double H = b.Strong / b.HydK;
  if (b.Index == 0) {
    const double R = (std::fabs(b.Speed) * b.FrAir + b.FrMeh) / b.Mass;
    if (b.Speed > 0)
      b.Speed = std::max(b.Speed - R, 0.0);
    else if (b.Speed < 0)
      b.Speed = std::min(b.Speed + R, 0.0);
    // w1 takes the engine speed from before this tick's pull, so this line must come first.
    b.w1 = b.w2;
    b.w2 = std::min(b.w2 + b.Strong * Acc * PowerFactor(b.w2), kMaxRpm);
    if (b.w1 < 0) b.w1 = 0;
  } else {
    const bool reverse = b.Index < 0;
    const double r = b.tr(b.Index);
    const double C = (b.w2 - b.w1) * H / (0.01 + r * r) / b.Mass;
    const double R =
        reverse ? (b.FrMeh - b.FrAir * b.Speed) / b.Mass : (b.FrAir * b.Speed + b.FrMeh) / b.Mass;
    const double P = PowerFactor(b.w2);
    // R / r * BestW turns a loss of road speed into rpm, the inverse of RoadSpeedFromOutput.
    b.w1 = b.w1 + C - R / r * b.BestW;
    b.w2 = std::min(b.w2 + b.Strong * Acc * P - (b.w2 - b.w1) * H, kMaxRpm);
    RoadSpeedFromOutput(b, reverse, r);
  }
  if (b.w2 < 0) b.w2 = 0;
}

void BusObj::AccMinus() {
  TBus& b = Bus;
  const double H = b.Strong / b.HydK;
  const double braking = -b.Brake * Acc;  // 0 or positive
  if (b.Index == 0) {
    b.w1 += (b.w2 - b.w1) * H;
    // Uses the w1 just raised, so the order counts: with H 0.6, w1 100 and w2 200 become 160 and
    // 176.
    b.w2 -= (b.w2 - b.w1) * H;
    b.w1 = IdlePull(b.w1);
    if (b.w1 < 0) b.w1 = 0;
    if (b.w2 < 0) b.w2 = 0;
    if (b.Speed > 0) {
      const double D = (b.FrAir * b.Speed + b.FrMeh + braking) / b.Mass;
      b.Speed = std::max(b.Speed - D, 0.0);
    } else if (b.Speed < 0) {
      const double D = (b.FrMeh - b.FrAir * b.Speed + braking) / b.Mass;
      b.Speed = std::min(b.Speed + D, 0.0);
    }
  } else {
    const bool reverse = b.Index < 0;
    const double r = b.tr(b.Index);
    const double C = (b.w2 - b.w1) * H / (0.01 + r * r) / b.Mass;
    const double D = reverse ? (b.FrMeh - b.FrAir * b.Speed + braking) / b.Mass
                             : (b.FrAir * b.Speed + b.FrMeh + braking) / b.Mass;
    b.w1 += C;
    b.w1 = std::max(b.w1 - D / r * b.BestW, 0.0);
    b.w2 -= (b.w2 - b.w1) * H;
    RoadSpeedFromOutput(b, reverse, r);
  }
  if (b.w2 < 0) b.w2 = 0;
}

void BusObj::Move() {
  TBus& b = Bus;
  const double V0 = b.Speed;
  if (Acc > 0)
    AccPlus();
  else
    AccMinus();
  const double dV = b.Speed - V0;
  const double s = std::fabs(b.Speed);
  double T;
  // The three formulas meet at speeds 0.5 and 2, where each gives Rt * Rot; beyond 2 the turn
  // weakens with speed, to half at 4. In reverse the sign turns round.
  if (s < 0.5)
    T = Rt * b.Rot * b.Speed * 2;
  else if (s < 2)
    T = b.Speed > 0 ? Rt * b.Rot : -Rt * b.Rot;
  else
    T = Rt * b.Rot / b.Speed * 2;
  b.Angle += (3.2 * dV + 1) * T;
  // At a steady engine speed this settles at 100 * w2. At 2300 rpm that is 230000, a heat of 0.92,
  // which leaves Strong about 15 percent of BasicStrong.
  b.Temperature = 0.999 * b.Temperature + 0.1 * b.w2;
  const double heat = b.Temperature / 250000;
  b.Strong = std::max((1 - heat * heat) * b.BasicStrong, 0.0);
  b.X += std::cos(b.Angle) * b.Speed * kTickDistance;
  b.Y += std::sin(b.Angle) * b.Speed * kTickDistance;
}

bool BusObj::Crash(const TTrack& track) const {
  const TBus& b = Bus;
  const Vec A{b.X + std::cos(b.Angle) * b.LFor, b.Y + std::sin(b.Angle) * b.LFor};
  const Vec Bk{b.X + std::cos(b.Angle) * b.LBack, b.Y + std::sin(b.Angle) * b.LBack};
  // Written as a negation so that a coordinate that is not a number also counts as a crash.
  if (!(b.X >= 0 && b.X <= kMaxCoord && b.Y >= 0 && b.Y <= kMaxCoord)) return true;
  for (const auto& seg : track.Segments) {
    const Vec E1{static_cast<double>(seg.X1), static_cast<double>(seg.Y1)};
    const Vec E2{static_cast<double>(seg.X2), static_cast<double>(seg.Y2)};
    double dA, dB;
    if (seg.Kind == kArc) {
      // An arch is driven through: only its two posts stand in the way.
      dA = std::min(dot(A - E1, A - E1), dot(A - E2, A - E2));
      dB = std::min(dot(Bk - E1, Bk - E1), dot(Bk - E2, Bk - E2));
    } else {
      dA = SegDist2(A, E1, E2);
      dB = SegDist2(Bk, E1, E2);
    }
    const double d = std::min({dA, dB, SegDist2(E2, A, Bk), SegDist2(E1, A, Bk)});
    // d is a squared distance, so LWidth acts as the square of the clearance.
    if (d < b.LWidth) return true;
  }
  return false;
}

bool BusObj::Win(const TTrack& track) const {
  const TBus& b = Bus;
  const auto& f = track.Finish;
  // The exact test for 0 can succeed because the pedal methods clamp a stopping bus to exactly 0.
  return f.X1 <= b.X && b.X <= f.X2 && f.Y1 <= b.Y && b.Y <= f.Y2 && b.Speed == 0;
}

}  // namespace later
