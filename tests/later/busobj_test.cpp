// The later edition's bus model: engine, converter, gearbox, control field, collisions, finish.
#include "later/busobj.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace later;

// Returns a bus as BusInit leaves it: Speed 0, neutral, w1 and w2 at 100, heat at 120000. The
// tests overwrite just the fields a formula reads, run one step or a loop of ticks, and compare
// with values worked out separately from the same formula. A whole tick runs in the order
// GetAccRt, SetIndex, Move, since Move uses the Acc, Rt and gear that the first two set.
BusObj bus_of(uint8_t model) {
  BusObj b;
  b.BusInit(model);
  return b;
}

TEST(BusInit, SetsTheModelTable) {
  const BusObj b = bus_of(3);
  EXPECT_EQ(b.Bus.BasicStrong, 85);
  EXPECT_EQ(b.Bus.Mass, 1.5);
  EXPECT_EQ(b.Bus.CountT, 4);
  EXPECT_EQ(b.Bus.tr(-1), 0.6);
  EXPECT_EQ(b.Bus.tr(0), 0.0);
  EXPECT_EQ(b.Bus.tr(4), 3.0);
  EXPECT_TRUE(b.Bus.Auto);
  EXPECT_EQ(b.Bus.HydK, 500);
  EXPECT_EQ(b.Bus.LBack, 2.5);
  EXPECT_EQ(b.Bus.w1, 100);
  EXPECT_EQ(b.Bus.w2, 100);
  EXPECT_EQ(b.Bus.Temperature, 120000);
  EXPECT_FALSE(bus_of(1).Bus.Auto);
  EXPECT_EQ(bus_of(0).Bus.tr(5), 3.0);
}

TEST(BusInit, EveryFieldOfTheFourModels) {
  // Filled by position from the table below, so a field moved or added here shifts the meaning of
  // each number in the rows.
  struct Row {
    double BasicStrong, Mass, FrAir, FrMeh;
    int CountT;
    std::array<double, 8> Transmission;  // gears -1..6
    double Brake, HydK;
    bool Auto;
    double Rot, BestW, LWidth, LFor, LBack;
  };
  const std::array<Row, 4> rows = {{
      {60,
       1.0,
       0.0011,
       0.0015,
       5,
       {0.8, 0, 0.75, 1.25, 1.75, 2.25, 3.0, 0},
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
       {1.0, 0, 0.7, 1.5, 2.25, 3.5, 0, 0},
       0.03,
       150,
       false,
       0.02,
       1400,
       1.05,
       5.0,
       1.5},
      {75,
       1.0,
       0.0015,
       0.001,
       3,
       {1.0, 0, 1.5, 2.25, 3.5, 0, 0, 0},
       0.03,
       400,
       true,
       0.02,
       1400,
       1.05,
       5.0,
       1.5},
      {85,
       1.5,
       0.0013,
       0.0011,
       4,
       {0.6, 0, 1.0, 1.5, 2.0, 3.0, 0, 0},
       0.04,
       500,
       true,
       0.018,
       1300,
       1.1,
       6.0,
       2.5},
  }};
  for (uint8_t n = 0; n < 4; ++n) {
    BusObj b;
    // Strong and X get values before BusInit to show that it leaves them alone; a caller that
    // wants them reset has to do it itself.
    b.Bus.Strong = 12.5;  // kept from before
    b.Bus.X = 7;
    b.BusInit(n);
    const Row& r = rows[n];
    const TBus& t = b.Bus;
    EXPECT_EQ(t.BasicStrong, r.BasicStrong) << int{n};
    EXPECT_EQ(t.Mass, r.Mass) << int{n};
    EXPECT_EQ(t.FrAir, r.FrAir) << int{n};
    EXPECT_EQ(t.FrMeh, r.FrMeh) << int{n};
    EXPECT_EQ(t.CountT, r.CountT) << int{n};
    // Gear g sits at slot g + 1, so reverse is slot 0 and neutral slot 1. Gears past CountT must
    // read as 0: with four gears in model 1, tr(5) and tr(6) are both 0.
    for (int g = -1; g <= 6; ++g)
      EXPECT_EQ(t.tr(g), r.Transmission[static_cast<std::size_t>(g + 1)]) << int{n};
    EXPECT_EQ(t.Brake, r.Brake) << int{n};
    EXPECT_EQ(t.HydK, r.HydK) << int{n};
    EXPECT_EQ(t.Auto, r.Auto) << int{n};
    EXPECT_EQ(t.Rot, r.Rot) << int{n};
    EXPECT_EQ(t.BestW, r.BestW) << int{n};
    EXPECT_EQ(t.LWidth, r.LWidth) << int{n};
    EXPECT_EQ(t.LFor, r.LFor) << int{n};
    EXPECT_EQ(t.LBack, r.LBack) << int{n};
    EXPECT_EQ(t.Name, n);
    EXPECT_EQ(t.Speed, 0);
    EXPECT_EQ(t.Index, 0);
    EXPECT_EQ(t.ManualIndex, 0);
    EXPECT_EQ(t.Strong, 12.5);
    EXPECT_EQ(t.X, 7);
  }
  // A model number from outside 0..3 gives the last model instead of reading past the table.
  EXPECT_EQ(bus_of(7).Bus.Name, 3);
  EXPECT_EQ(bus_of(7).Bus.BasicStrong, 85);
}

// The power factor is 1 - 70 / (2370 - w), which reaches 0 at 2300 because 70 / 70 is 1; the
// formula is no longer used above that. The idle pull moves a speed above 100 a sixth of the way
// down to 100: 700 gives (5 * 700 + 100) / 6 = 600. A speed of 100 or less is left as it is.
TEST(Curves, PowerFactorAndIdlePull) {
  EXPECT_NEAR(PowerFactor(0), 1 - 70.0 / 2370, 1e-15);
  EXPECT_NEAR(PowerFactor(1500), 1 - 70.0 / 870, 1e-15);
  EXPECT_NEAR(PowerFactor(2300), 0, 1e-15);
  EXPECT_EQ(PowerFactor(2301), 1);
  EXPECT_EQ(IdlePull(100), 100);
  EXPECT_EQ(IdlePull(40), 40);
  EXPECT_EQ(IdlePull(700), 600);
}

// The middle third each way, 800..1599 by 160..319, is a dead zone giving 0. Outside it the value
// counts from the nearest zone edge, so it starts at one step, not at a jump: x 799 gives (799 -
// 800) / 800 = -1/800, and y 400 gives (319 - 400) / 160 = -81/160. The far edges give exactly 1
// or -1.
TEST(ControlField, CellsAndCorners) {
  struct Case {
    int16_t mx, my;
    double rt, acc;
  };
  const std::vector<Case> cases = {
      {1200, 240, 0, 0},
      {0, 0, -1, 1},
      {2399, 479, 1, -1},
      {799, 159, -1.0 / 800, 1.0 / 160},
      {800, 160, 0, 0},
      {1599, 319, 0, 0},
      {1600, 320, 1.0 / 800, -1.0 / 160},
      {400, 400, -0.5, -81.0 / 160},
  };
  for (const auto& c : cases) {
    BusObj b = bus_of(0);
    b.GetAccRt(c.mx, c.my);
    EXPECT_DOUBLE_EQ(b.Rt, c.rt) << c.mx << "," << c.my;
    EXPECT_DOUBLE_EQ(b.Acc, c.acc) << c.mx << "," << c.my;
  }
}

TEST(Move, AnIdleBusInNeutralStaysAt100AndDoesNotStall) {
  BusObj b = bus_of(0);
  b.Bus.X = 100;
  b.Bus.Y = 200;
  // Idle is a fixed point for w1 and w2, so even the exact comparisons below hold after 2000
  // ticks. The heat is still on its way: 0.999^2000 leaves about 0.135 of the 110000 excess, so it
  // stands near 24870.
  for (int i = 0; i < 2000; ++i) {
    b.GetAccRt(1200, 240);
    b.SetIndex(std::nullopt);
    b.Move();
  }
  EXPECT_EQ(b.Bus.w1, 100);
  EXPECT_EQ(b.Bus.w2, 100);
  EXPECT_FALSE(b.Bus.w2 < 100);
  EXPECT_EQ(b.Bus.Speed, 0);
  EXPECT_EQ(b.Bus.X, 100);
  // The engine warms towards 100 times its speed: 10000.
  EXPECT_NEAR(b.Bus.Temperature, 10000 + 110000 * std::pow(0.999, 2000), 1e-6);
}

TEST(Move, OneTickInFirstGearFollowsTheDriveTrain) {
  BusObj b = bus_of(0);
  b.Bus.Index = b.Bus.ManualIndex = 1;
  b.Bus.w1 = 500;
  b.Bus.w2 = 1000;
  b.Bus.Speed = 0.25;
  b.Bus.Strong = 40;
  b.Bus.Angle = 0;
  b.Acc = 1;
  b.Rt = 0.5;
  b.Move();
  // H is the share of the 500 rpm gap between w2 and w1 passed on in this tick. The gain of w1 is
  // that share over 0.01 plus the squared ratio: 200 / 0.5725, about 349.3.
  const double H = 0.4, C = 500 * H / (0.01 + 0.5625);
  // Friction is a loss of road speed, so it is turned into rpm by BestW over the ratio: 0.001775 /
  // 0.75 * 1500 = 3.55, which leaves w1 near 845.8.
  const double w1 = 500 + C - (0.0011 * 0.25 + 0.0015) / 0.75 * 1500;
  // The engine gives up H times the gap to the new w1, about 154.2, not to the old one. It gains
  // about 38 and loses about 61.7, ending near 976.3. Swapping the two updates would take off 200
  // instead.
  const double w2 = 1000 + 40 * (1 - 70.0 / 1370) - (1000 - w1) * H;
  const double speed = w1 * 0.75 / 1500;
  EXPECT_NEAR(b.Bus.w1, w1, 1e-9);
  EXPECT_NEAR(b.Bus.w2, w2, 1e-9);
  EXPECT_NEAR(b.Bus.Speed, speed, 1e-12);
  // |Speed| below 0.5: the turn grows with the speed, more while speeding up.
  EXPECT_NEAR(b.Bus.Angle, (3.2 * (speed - 0.25) + 1) * (0.5 * 0.022 * speed * 2), 1e-12);
  // The bus turns first and then travels, so both the new speed and the new angle count here.
  EXPECT_NEAR(b.Bus.X, speed * 0.30560265313240853 * std::cos(b.Bus.Angle), 1e-12);
  const double temp = 0.999 * 120000 + 0.1 * w2;
  // Strong is worked out last, from the heat this tick produced, and so acts from the next tick
  // on. That is why w2 above used the 40 set by hand while this result is about 46.2.
  EXPECT_NEAR(b.Bus.Strong, (1 - (temp / 250000) * (temp / 250000)) * 60, 1e-9);
}

// One drive-train step in every gear state, each value worked out from the model's formulas.
TEST(DriveTrain, OneStepInNeutralForwardAndReverseWithPedalAndBrake) {
  struct Case {
    const char* what;
    uint8_t model;
    int8_t index;
    double w1, w2, speed, strong, acc;
    double expect_w1, expect_w2, expect_speed;
  };
  // Bus 0: FrAir 0.0011, FrMeh 0.0015, Brake 0.035, HydK 100, BestW 1500, reverse 0.8, first 0.75.
  // Bus 1: FrAir 0.0015, FrMeh 0.001, Brake 0.03, HydK 150, BestW 1400, second 1.5.
  // Bus 3: Mass 1.5, FrAir 0.0013, FrMeh 0.0011, Brake 0.04, HydK 500, BestW 1300, reverse 0.6.
  const double c_rev_plus = (800 - 400) * 0.4 / (0.01 + 0.64);
  // In reverse w1 stays positive and only Speed is negative, so friction uses the size of the
  // speed, 0.3, and the ratio 0.8 without a sign. The result is about 642.7 rpm, or a speed near
  // -0.343.
  const double w1_rev_plus = 400 + c_rev_plus - (0.0015 + 0.0011 * 0.3) / 0.8 * 1500;
  const double c_fwd_minus = (1000 - 1400) * 0.2 / (0.01 + 2.25);
  // With the engine 400 rpm below the output side the converter term is negative, about -35.4, and
  // slows the bus too. The brake counts in proportion to the pedal, here half of 0.03.
  const double w1_fwd_minus = 1400 + c_fwd_minus - (0.0015 * 1.5 + 0.001 + 0.03 * 0.5) / 1.5 * 1400;
  const double c_rev_minus = (600 - 500) * 0.1 / (0.01 + 0.36) / 1.5;
  // This model's Mass of 1.5 divides both the converter gain and the losses, so a heavy bus gains
  // and loses speed more slowly: about 18 rpm gained and 59.7 lost.
  const double w1_rev_minus = 500 + c_rev_minus - (0.0011 + 0.0013 * 0.2 + 0.04) / 1.5 / 0.6 * 1300;
  // In the braked neutral row w1 becomes the mean of 300 and 900, 600, pulled towards idle to
  // about 516.7, and w2 the mean of 900 and 600. In the crawl row the loss would be about 73 rpm
  // against the 5 that w1 has, so it must stop at 0 and not turn the bus backwards.
  const std::vector<Case> cases = {
      {"pedal, neutral, rolling backwards: rolls towards 0, the output side follows the engine", 1, 0, 50,
       700, -1, 30, 0.5, 700, 700 + 30 * 0.5 * (1 - 70.0 / 1670), -1 + (1 * 0.0015 + 0.001)},
      {"pedal, reverse", 0, -1, 400, 800, -0.3, 40, 0.5, w1_rev_plus,
       800 + 40 * 0.5 * (1 - 70.0 / 1570) - (800 - w1_rev_plus) * 0.4, -w1_rev_plus * 0.8 / 1500},
      {"brake, neutral: converter both ways, idle pull, speed less friction and brake", 0, 0, 300, 900, 2, 50,
       -1, (5 * 600.0 + 100) / 6, 750, 2 - (0.0011 * 2 + 0.0015 + 0.035)},
      {"half brake, second gear", 1, 2, 1400, 1000, 1.5, 30, -0.5, w1_fwd_minus,
       1000 - (1000 - w1_fwd_minus) * 0.2, w1_fwd_minus * 1.5 / 1400},
      {"brake, reverse", 3, -1, 500, 600, -0.2, 50, -1, w1_rev_minus, 600 - (600 - w1_rev_minus) * 0.1,
       -w1_rev_minus * 0.6 / 1300},
      {"brake at a crawl in first gear: the output side stops at 0", 0, 1, 5, 5, 0.0025, 0, -1, 0, 5, 0},
      {"brake, neutral, backwards", 1, 0, 100, 100, -0.5, 0, -1, 100, 100,
       -0.5 + (0.001 + 0.0015 * 0.5 + 0.03)},
  };
  // The drive-train step is called without Move, so turning, travel and the renewal of Strong play
  // no part in the expected values.
  for (const auto& c : cases) {
    BusObj b = bus_of(c.model);
    b.Bus.Index = b.Bus.ManualIndex = c.index;
    b.Bus.w1 = c.w1;
    b.Bus.w2 = c.w2;
    b.Bus.Speed = c.speed;
    b.Bus.Strong = c.strong;
    b.Acc = c.acc;
    if (c.acc > 0)
      b.AccPlus();
    else
      b.AccMinus();
    EXPECT_NEAR(b.Bus.w1, c.expect_w1, 1e-9) << c.what;
    EXPECT_NEAR(b.Bus.w2, c.expect_w2, 1e-9) << c.what;
    EXPECT_NEAR(b.Bus.Speed, c.expect_speed, 1e-12) << c.what;
  }
}

TEST(Move, TheEngineLosesPowerAsItHeatsUp) {
  // Held at w rpm the heat settles at 100 * w, and the power at 1 - (100 * w / 250000)^2 of the
  // cold engine's: 1 - 0.6^2 = 0.64 at 1500 rpm, 1 - 0.92^2 = 0.1536 at 2300 rpm.
  for (const auto& [rpm, factor] : std::vector<std::pair<double, double>>{{1500, 0.64}, {2300, 0.1536}}) {
    BusObj b = bus_of(1);
    // After 30000 ticks 0.999^30000 is about 1e-13, so what remains of the starting heat is far
    // below the 1e-6 tolerance.
    for (int tick = 0; tick < 30000; ++tick) {
      // Both speeds are put back before each tick, otherwise the drive train would let them drift
      // and the heat would settle elsewhere.
      b.Bus.w1 = b.Bus.w2 = rpm;
      b.Move();
    }
    EXPECT_NEAR(b.Bus.Temperature, 100 * rpm, 1e-6) << rpm;
    EXPECT_NEAR(b.Bus.Strong, factor * 75, 1e-9) << rpm;
  }
  // The first tick of a cold, idle engine: 0.999 * 120000 + 0.1 * 100.
  BusObj cold = bus_of(0);
  // The heat starts at 120000, not 0, so even this engine gives about 46.2 of its 60.
  cold.Move();
  const double heat = (0.999 * 120000 + 10) / 250000;
  EXPECT_DOUBLE_EQ(cold.Bus.Strong, (1 - heat * heat) * 60);
}

TEST(Move, FastTurnsShrinkWithTheSpeed) {
  BusObj b = bus_of(0);
  b.Bus.Speed = 4;
  b.Bus.FrAir = b.Bus.FrMeh = 0;  // neutral, no friction: the speed stays
  b.Bus.Strong = 0;
  b.Rt = -0.5;
  b.Acc = 1;
  b.Move();
  // At this speed the turn falls with 1 / speed: -0.5 * 0.022 / 4 * 2 = -0.0055. The extra turn
  // for speeding up drops out because the speed does not change.
  EXPECT_DOUBLE_EQ(b.Bus.Angle, -0.5 * 0.022 / 4 * 2);
  EXPECT_DOUBLE_EQ(b.Bus.X, std::cos(b.Bus.Angle) * 4 * 0.30560265313240853);
}

// The slow formula, growing with the speed, and the fast one, falling with it, both give 0.022 at
// their edges: 0.022 * 0.5 * 2 and 0.022 / 2 * 2. Changing one band alone would make the steering
// jump as the bus crosses 0.5 or 2.
TEST(Move, TheTurnBandsJoinAtHalfAndTwo) {
  for (const double s : {0.5, 2.0, -0.5, -2.0}) {
    auto turn = [](double speed) {
      BusObj b = bus_of(0);
      b.Bus.Speed = speed;
      b.Bus.FrAir = b.Bus.FrMeh = 0;  // neutral, no friction: the speed stays
      b.Bus.Strong = 0;
      b.Rt = 1;
      b.Acc = 1;
      b.Move();
      return b.Bus.Angle;
    };
    EXPECT_NEAR(turn(s * (1 - 1e-9)), turn(s), 1e-9) << s;
  }
}

TEST(SetIndex, ManualGearsEngageOnlyFromNeutralWithin500Rpm) {
  struct Case {
    const char* what;
    int8_t index;
    double speed, w2;
    char key;
    int8_t expect;
  };
  // A gear needs W = Speed / ratio * BestW on the output side, and w2 must lie less than 500 from
  // it. Standing still W is 0, so 499 engages and 500 does not; at speed 1 second gear needs 1 /
  // 1.25 * 1500 = 1200.
  const std::vector<Case> cases = {
      {"1 at standstill, w2 499", 0, 0, 499, '1', 1},
      {"1 at standstill, w2 500", 0, 0, 500, '1', 0},
      {"2 while in first gear", 1, 1.0, 1300, '2', 1},
      {"2 from neutral, within 500 of 1200", 0, 1.0, 1300, '2', 2},
      {"2 from neutral, 600 above 1200", 0, 1.0, 1800, '2', 0},
      {"0 from first gear", 1, 1.0, 1300, '0', 0},
      {"9 at standstill", 0, 0, 300, '9', -1},
      {"9 while moving forward", 0, 0.5, 300, '9', 0},
      {"6 above the gear count selects reverse speed, not a gear", 0, 0, 300, '6', 0},
      {"a letter", 0, 0, 300, 'a', 0},
  };
  for (const auto& c : cases) {
    BusObj b = bus_of(0);
    b.Bus.Index = b.Bus.ManualIndex = c.index;
    b.Bus.Speed = c.speed;
    b.Bus.w1 = 321;
    b.Bus.w2 = c.w2;
    b.SetIndex(static_cast<uint8_t>(c.key));
    EXPECT_EQ(b.Bus.Index, c.expect) << c.what;
    EXPECT_EQ(b.Bus.ManualIndex, c.expect) << c.what;
  }
  // Engaging from neutral sets the output side to the speed the gear needs.
  BusObj b = bus_of(0);
  b.Bus.Speed = 1.0;
  b.Bus.w2 = 1300;
  b.SetIndex('2');
  // In gear the next tick derives Speed from w1, so without this jump to 1200 the bus would change
  // speed just by engaging.
  EXPECT_DOUBLE_EQ(b.Bus.w1, 1.0 / 1.25 * 1500);
}

TEST(SetIndex, AutomaticReverseEngagesBetween300And500) {
  // The request and the gear are kept apart: ManualIndex turns to -1 at once, while Index follows
  // only with w2 above 300 and below 500. A bus rolling forward has the request itself refused.
  for (const auto& [w2, engaged] :
       std::vector<std::pair<double, bool>>{{250, false}, {301, true}, {499, true}, {500, false}}) {
    BusObj b = bus_of(2);
    b.Bus.w2 = w2;
    b.SetIndex('9');
    EXPECT_EQ(b.Bus.ManualIndex, -1) << w2;
    EXPECT_EQ(b.Bus.Index, engaged ? -1 : 0) << w2;
  }
  BusObj moving = bus_of(2);
  moving.Bus.Speed = 0.5;
  moving.Bus.w2 = 400;
  moving.SetIndex('9');
  EXPECT_EQ(moving.Bus.ManualIndex, 0);
  EXPECT_EQ(moving.Bus.Index, 0);
}

TEST(SetIndex, AutomaticReverseWaitsForTheThrottle) {
  BusObj b = bus_of(2);
  b.GetAccRt(1200, 0);  // full throttle
  std::optional<uint8_t> key = '9';
  double w2_at_engagement = 0;
  // The key is given on the first tick only; ManualIndex has to carry the request until the engine
  // has climbed from 100 into the window. The checks inside demand that reverse engages on the
  // first tick that finds w2 above 300.
  for (int tick = 0; tick < 100 && b.Bus.Index == 0; ++tick) {
    ASSERT_LE(b.Bus.w2, 500) << tick;
    w2_at_engagement = b.Bus.w2;
    b.SetIndex(key);
    key.reset();
    if (b.Bus.Index == 0) {
      ASSERT_LE(b.Bus.w2, 300) << tick;
    }
    b.Move();
  }
  EXPECT_EQ(b.Bus.Index, -1);
  EXPECT_GT(w2_at_engagement, 300);
  EXPECT_LT(w2_at_engagement, 500);
}

TEST(SetIndex, AutomaticShiftsUpAndDownWithTheRoadSpeed) {
  BusObj b = bus_of(2);  // gears 1.5, 2.25, 3.5
  b.Bus.Index = 1;
  b.Bus.ManualIndex = 3;
  b.Bus.w2 = 1500;
  b.Bus.w1 = 1000;
  b.Bus.Speed = 1.6;
  b.SetIndex(std::nullopt);
  EXPECT_EQ(b.Bus.Index, 2);
  // Changing w1 by the ratio of the two gears keeps w1 * ratio, and so the road speed, the same
  // across the shift: 1000 becomes about 666.7. Shifting down waits for 0.8 of the lower gear's
  // ratio, 1.2 here, so a speed just under 1.5 does not bring the gear straight back.
  EXPECT_DOUBLE_EQ(b.Bus.w1, 1000 * 1.5 / 2.25);
  b.Bus.Speed = 1.1;  // below 0.8 * 1.5
  b.Bus.w1 = 900;
  b.SetIndex(std::nullopt);
  EXPECT_EQ(b.Bus.Index, 1);
  EXPECT_DOUBLE_EQ(b.Bus.w1, 900 * 2.25 / 1.5);
  // Model 3 always allows every gear.
  BusObj v = bus_of(3);
  v.Bus.w2 = 1000;
  v.SetIndex('1');
  // Key 1 still gives 4, this model's CountT.
  EXPECT_EQ(v.Bus.ManualIndex, 4);
  // The stall guard.
  BusObj s = bus_of(2);
  s.Bus.Index = s.Bus.ManualIndex = 1;
  // With the engine at 199 rpm the automatic lets go of the gear and puts the output side at idle,
  // so the slow wheels cannot drag the engine down further.
  s.Bus.w2 = 199;
  s.Bus.w1 = 50;
  s.SetIndex(std::nullopt);
  EXPECT_EQ(s.Bus.Index, 0);
  EXPECT_EQ(s.Bus.w1, 100);
}

TEST(SetIndex, AutomaticEngagesTheFirstGearFasterThanTheRoadWithTheEngine300To500Above) {
  struct Case {
    double speed, w2;
    int8_t expect;
  };
  // Bus 2: gears 1.5, 2.25, 3.5, BestW 1400. At speed 2 the gear is 2 and W = 2 / 2.25 * 1400;
  // at speed 4 no gear is faster, so the top gear 3 with W = 4 / 3.5 * 1400 = 1600.
  const double w = 2 / 2.25 * 1400;
  // The rows sit one rpm to each side of the window's limits. W is about 1244.4 at speed 2 and
  // 1600 at speed 4, while at standstill it is 0, so 350 alone is enough for first gear.
  for (const auto& c : std::vector<Case>{{2, w + 301, 2},
                                         {2, w + 499, 2},
                                         {2, w + 299, 0},
                                         {2, w + 501, 0},
                                         {4, 1901, 3},
                                         {4, 1899, 0},
                                         {0, 350, 1}}) {
    BusObj b = bus_of(2);
    b.Bus.Speed = c.speed;
    b.Bus.w2 = c.w2;
    // An arbitrary mark: it must survive when no gear engages.
    b.Bus.w1 = 77;
    b.SetIndex('3');
    EXPECT_EQ(b.Bus.ManualIndex, 3) << c.speed << " " << c.w2;
    EXPECT_EQ(b.Bus.Index, c.expect) << c.speed << " " << c.w2;
    if (c.expect != 0)
      EXPECT_DOUBLE_EQ(b.Bus.w1, c.speed / b.Bus.tr(c.expect) * 1400) << c.speed;
    else
      EXPECT_EQ(b.Bus.w1, 77) << c.speed << " " << c.w2;
  }
}

TEST(Crash, LeavingTheSquare) {
  const TTrack empty = NewTrack();
  struct Case {
    double x, y;
    bool crash;
  };
  // Both 0 and 9999 still belong to the square. Only the point X, Y is tested: the nose reaches 5
  // further and sticks out in at least one of the two corner rows without a crash.
  for (const auto& c : std::vector<Case>{{5000, 5000, false},
                                         {0, 0, false},
                                         {9999, 9999, false},
                                         {-0.01, 5000, true},
                                         {5000, 9999.01, true},
                                         {10000, 10, true}}) {
    BusObj b = bus_of(0);
    b.Bus.X = c.x;
    b.Bus.Y = c.y;
    EXPECT_EQ(b.Crash(empty), c.crash) << c.x << "," << c.y;
  }
}

TEST(Crash, SegmentsAndTheTwoPostsOfAnArch) {
  // Bus 0 at (100, 100) heading along +X: its collision segment runs from (105, 100) to (101, 100).
  struct Case {
    const char* what;
    TSegment seg;
    bool crash;
  };
  // The wall rows fit a reach of LWidth, 1.05, around the bus's segment: a wall 1 to the side hits
  // and one 2 away does not. For an arch only the two end points count, so the same line that
  // crashes as a wall can be driven through as an arch.
  const std::vector<Case> cases = {
      {"wall just ahead of the front", {105, 90, 105, 110, kWall}, true},
      {"ground line just ahead", {105, 90, 105, 110, kFlat}, true},
      {"high wall beside the bus", {100, 101, 106, 101, kHWall}, true},
      {"wall 2 beside the bus", {100, 102, 106, 102, kHWall}, false},
      {"wall end touching the middle of the bus", {103, 100, 103, 90, kWall}, true},
      {"arch between its posts", {105, 90, 105, 110, kArc}, false},
      {"arch crossing the bus between its posts", {103, 95, 103, 105, kArc}, false},
      {"arch post just ahead of the front", {106, 100, 106, 110, kArc}, true},
      {"arch post on the bus", {103, 100, 103, 110, kArc}, true},
      {"far wall", {200, 200, 300, 300, kWall}, false},
  };
  for (const auto& c : cases) {
    BusObj b = bus_of(0);
    b.Bus.X = 100;
    b.Bus.Y = 100;
    TTrack t = NewTrack();
    t.Segments = {c.seg};
    EXPECT_EQ(b.Crash(t), c.crash) << c.what;
  }
}

// The finish includes its edges, and Speed must be exactly 0. Braking can reach that in gear
// because the drive train stops w1 at 0, as the crawl case above shows.
TEST(Win, OnlyStandingStillInsideTheFinish) {
  const TTrack t = NewTrack();  // finish (5090, 4990) - (5110, 5010)
  struct Case {
    double x, y, speed;
    bool win;
  };
  for (const auto& c : std::vector<Case>{{5100, 5000, 0, true},
                                         {5090, 4990, 0, true},
                                         {5110, 5010, 0, true},
                                         {5100, 5000, 0.01, false},
                                         {5100, 5000, -0.01, false},
                                         {5089.9, 5000, 0, false},
                                         {5100, 5010.1, 0, false}}) {
    BusObj b = bus_of(1);
    b.Bus.X = c.x;
    b.Bus.Y = c.y;
    b.Bus.Speed = c.speed;
    EXPECT_EQ(b.Win(t), c.win) << c.x << "," << c.y << " at " << c.speed;
  }
}

}  // namespace
