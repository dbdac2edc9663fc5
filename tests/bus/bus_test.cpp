// The bus against numbers worked out by hand from its rules: model tables, start heading, the
// automatic's up-shift and 2000 rpm limit, manual over-revving, reversing and the steering bands.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "kestrun/game/busobj.h"

namespace {

using kestrun::bus;
constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr double kEps = 1e-12;

bus make_bus(uint8_t model, bool automatic) {
  bus b;
  b.init(100, 200, 0, model, automatic);
  return b;
}

TEST(BusInit, CopiesTheModelAndGivesTheManualMorePower) {
  const bus a = make_bus(3, true);
  EXPECT_EQ(a.name, "Икарус"_cp);
  EXPECT_EQ(a.colper, 5);
  EXPECT_EQ(a.rez, 5);
  EXPECT_EQ(a.tekstup, 1);
  EXPECT_EQ(a.per[5], 60);
  EXPECT_DOUBLE_EQ(static_cast<double>(a.mosh), 13.1);
  EXPECT_DOUBLE_EQ(static_cast<double>(a.torm), 42);
  // The resistances are held as singles: 2.1 is the nearest single, not the nearest double.
  EXPECT_EQ(a.trmeh, static_cast<long double>(2.1f));
  EXPECT_NE(static_cast<double>(a.trmeh), 2.1);

  const bus m = make_bus(1, false);
  EXPECT_NEAR(static_cast<double>(m.mosh), 12.6, kEps);
  EXPECT_EQ(m.speed, 0);
  EXPECT_EQ(m.Length, 0);
}

TEST(BusInit, EveryModelCopiesItsRowOfTheTables) {
  struct Row {
    uint8_t num;
    std::string_view name;
    uint8_t colper;
    std::array<uint8_t, 5> per;
    float trmeh, trvozd;  // held as singles
    long double mosh, manevr;
    uint8_t torm;
  };
  const Row rows[] = {
      {1, "ЛАЗ"_cp, 4, {20, 35, 55, 70, 0}, 1.6f, 0.003f, 12.0L, 6.3L, 37},
      {2, "МАЗ"_cp, 5, {12, 26, 38, 49, 61}, 2.1f, 0.0043f, 12.8L, 6.2L, 40},
      {3, "Икарус"_cp, 5, {15, 25, 35, 45, 60}, 2.1f, 0.004f, 13.1L, 6.0L, 42},
      {4, "ЛИАЗ"_cp, 4, {17, 34, 47, 63, 0}, 2.0f, 0.005f, 13.5L, 5.6L, 38},
      {5, "Scania"_cp, 3, {25, 40, 80, 0, 0}, 1.6f, 0.004f, 15.0L, 5.9L, 39},
  };
  for (const Row& r : rows) {
    bus b;
    b.init(0, 0, 0, r.num, true);
    EXPECT_EQ(b.name, r.name) << int(r.num);
    EXPECT_EQ(kestrun::bus_name(r.num), r.name) << int(r.num);
    EXPECT_EQ(b.colper, r.colper) << int(r.num);
    EXPECT_EQ(b.rez, r.colper) << int(r.num);
    for (int g = 1; g <= 5; ++g) EXPECT_EQ(b.per[g], r.per[g - 1]) << int(r.num) << " gear " << g;
    EXPECT_EQ(b.trmeh, static_cast<long double>(r.trmeh)) << int(r.num);
    EXPECT_EQ(b.trvozd, static_cast<long double>(r.trvozd)) << int(r.num);
    EXPECT_EQ(b.mosh, r.mosh) << int(r.num);
    EXPECT_EQ(b.manevr, r.manevr) << int(r.num);
    EXPECT_EQ(b.torm, r.torm) << int(r.num);
    bus m;
    m.init(0, 0, 0, r.num, false);
    EXPECT_EQ(m.mosh, r.mosh * 1.05L) << int(r.num);
  }
}

TEST(BusInit, ModelNumberOutsideTheTablesDrivesModelOne) {
  for (uint8_t num : {0, 6, 255}) {
    bus b;
    b.init(0, 0, 0, num, true);
    EXPECT_EQ(b.name, "ЛАЗ"_cp) << int(num);
    EXPECT_EQ(b.colper, 4);
  }
  EXPECT_EQ(kestrun::bus_name(0), "Неоп.Авт."_cp);
  EXPECT_EQ(kestrun::bus_name(9), "Неоп.Авт."_cp);
  EXPECT_EQ(kestrun::bus_name(5), "Scania"_cp);
}

TEST(BusInit, StartHeading) {
  struct Case {
    int alpha;
    double before_move, after_move;
  };
  // 3*pi/2 - alpha*2*pi/256; 200 gives -pi/16, brought to 31*pi/16 by the first move.
  const Case cases[] = {{0, 4.71238898038469, 4.71238898038469},
                        {64, 3.14159265358979, 3.14159265358979},
                        {192, 0.0, 0.0},
                        {200, -0.196349540849362, 6.086835766330224}};
  for (const Case& c : cases) {
    bus b;
    b.init(0, 0, c.alpha, 1, true);
    EXPECT_NEAR(static_cast<double>(b.rotation), c.before_move, 1e-13) << c.alpha;
    b.move(0, false);
    EXPECT_NEAR(static_cast<double>(b.rotation), c.after_move, 1e-13) << c.alpha;
    EXPECT_GE(b.rotation, 0);
    EXPECT_LT(b.rotation, 2 * kPi);
  }
}

TEST(BusMove, HeadingIsBroughtIntoRangeAfterTheStep) {
  struct Case {
    long double before, after;
  };
  const Case cases[] = {{2 * kPi, 0},
                        {2 * kPi + 0.1L, 0.1L},
                        {4 * kPi + 0.5L, 0.5L},
                        {-0.1L, 2 * kPi - 0.1L},
                        {-2 * kPi - 0.1L, 2 * kPi - 0.1L}};
  for (const Case& c : cases) {
    bus b = make_bus(1, true);
    b.rotation = c.before;
    b.move(0, false);
    EXPECT_NEAR(static_cast<double>(b.rotation), static_cast<double>(c.after), 1e-13)
        << static_cast<double>(c.before);
    EXPECT_GE(b.rotation, 0);
    EXPECT_LT(b.rotation, 2 * kPi);
  }
}

TEST(BusMove, FirstThrottleFrameFromRest) {
  bus b = make_bus(1, true);  // heading 3*pi/2: forwards is +x
  b.move(1, false);
  // (12*12/20 - 1.6f) / 18
  EXPECT_NEAR(static_cast<double>(b.speed), 0.3111111097865635, kEps);
  EXPECT_NEAR(static_cast<double>(b.x), 100.004745999979794, kEps);
  EXPECT_NEAR(static_cast<double>(b.y), 200, kEps);
  EXPECT_NEAR(static_cast<double>(b.Length), 0.004745999979794025, kEps);
  EXPECT_NEAR(static_cast<double>(b.oborot), 23.33333323399226, 1e-10);
}

TEST(BusMove, CoastingAndBrakingStopAtStandstill) {
  bus b = make_bus(1, true);
  b.speed = 0.2L;
  b.move(-1, false);  // 0.2 - 0.37 < 0
  EXPECT_EQ(b.speed, 0);
  b.speed = 10;
  b.move(-1, false);
  EXPECT_NEAR(static_cast<double>(b.speed), 9.63, kEps);
  EXPECT_EQ(b.speed, 10 - 0.01L * 37);  // extended arithmetic throughout, not doubles
  b.speed = 0.05L;
  b.move(0, false);  // 0.05 + (-1.6 - 0.00015) / 18 < 0
  EXPECT_EQ(b.speed, 0);
}

TEST(BusMove, ReversesAtOneKmhWhileBackIsSetAndStopsWhenReleased) {
  bus b = make_bus(1, true);
  b.back = true;
  b.move(-1, false);
  EXPECT_EQ(b.speed, -1);
  EXPECT_FALSE(b.back);
  // Heading 3*pi/2 and speed -1: one frame of 0.015255 m backwards along x.
  EXPECT_NEAR(static_cast<double>(b.x), 100 - 0.015255, kEps);
  EXPECT_NEAR(static_cast<double>(b.Length), 0.015255, kEps);
  EXPECT_EQ(b.Length, 0.015255L);
  EXPECT_NEAR(static_cast<double>(b.oborot), 75, kEps);  // 1 * 1500 / 20
  b.back = true;
  b.move(0, false);
  EXPECT_EQ(b.speed, -1);
  EXPECT_NEAR(static_cast<double>(b.Length), 2 * 0.015255, kEps);
  b.move(0, false);  // brake released: -1 + (-1.6 + 0.003) / 18 is below zero
  EXPECT_EQ(b.speed, 0);
  EXPECT_NEAR(static_cast<double>(b.x), 100 - 2 * 0.015255, kEps);
}

TEST(BusGearbox, AutomaticShiftsUpFourPercentAboveTheGearSpeed) {
  struct Case {
    double speed;
    int gear_before, gear_after;
  };
  // Model 1: 20, 35, 55, 70 km/h at 1500 rpm. Up at per*1.04, down at or below the lower gear's per.
  const Case cases[] = {{20.79, 1, 1}, {20.81, 1, 2}, {36.39, 2, 2}, {36.41, 2, 3},
                        {20.0, 2, 1},  {20.01, 2, 2}, {35.0, 3, 2},  {80, 4, 4}};
  for (const Case& c : cases) {
    bus b = make_bus(1, true);
    b.tekstup = static_cast<uint16_t>(c.gear_before);
    b.speed = c.speed;
    b.checkstup();
    EXPECT_EQ(b.tekstup, c.gear_after) << c.speed << " in gear " << c.gear_before;
  }
}

TEST(BusGearbox, UpShiftAtExactlyFourPercentAboveAndDownShiftAtTheLowerGearSpeed) {
  // The comparisons are "at or above" per * 1.04 and "at or below" the lower gear's per.
  const long double up = 20 * 1.04L;
  bus at = make_bus(1, true);
  at.speed = up;
  at.checkstup();
  EXPECT_EQ(at.tekstup, 2);
  bus below = make_bus(1, true);
  below.speed = std::nextafter(up, 0.0L);
  below.checkstup();
  EXPECT_EQ(below.tekstup, 1);
  bus down = make_bus(1, true);
  down.tekstup = 3;
  down.speed = std::nextafter(35.0L, 100.0L);
  down.checkstup();
  EXPECT_EQ(down.tekstup, 3);
}

TEST(BusGearbox, AutomaticUpShiftHappensWhileDrivingAt20Point8) {
  bus b = make_bus(1, true);
  for (int frame = 0; frame < 200 && b.tekstup == 1; ++frame) {
    const long double before = b.speed;
    b.checkstup();
    if (b.tekstup == 2) {
      EXPECT_GE(before, 20.8L - 1e-9L);
      EXPECT_LT(before, 20.8L + 0.32L);  // at most one frame's gain (< 0.32 km/h) late
    }
    b.move(1, false);
  }
  EXPECT_EQ(b.tekstup, 2);
}

TEST(BusGearbox, AutomaticNeverPassesTwoThousandRpm) {
  bus b = make_bus(1, true);
  b.setstup(1);  // the automatic may use gear 1 only
  for (int frame = 0; frame < 400; ++frame) {
    b.checkstup();
    b.move(1, false);
    ASSERT_LE(b.oborot, 2000);
    ASSERT_LE(b.speed, 2000.0L * 20 / 1500);
  }
  EXPECT_EQ(b.tekstup, 1);
  // It stops within one frame's gain (about 0.29 km/h near the limit) below 26.67 km/h.
  EXPECT_GT(b.speed, 26.3L);
  EXPECT_EQ(b.mosh, 12.0L);
}

TEST(BusGearbox, ExactlyTwoThousandRpmIsAllowedAndCausesNoWear) {
  // A bus set up by hand so the numbers are exact: gear 1 turns 1500 rpm at 15 km/h, so
  // 2000 rpm is 20 km/h, and with no power and a resistance of -18 one throttle frame adds 1 km/h.
  bus b = make_bus(1, true);
  b.per[1] = 15;
  b.mosh = 0;
  b.trvozd = 0;
  b.trmeh = -18;
  b.speed = 19;
  b.move(1, false);  // v * 1500 / p = 2000: at the limit, still taken
  EXPECT_EQ(b.speed, 20);
  EXPECT_EQ(b.oborot, 2000);
  EXPECT_EQ(b.mosh, 0);  // wear only above 2000
  b.move(1, false);      // 21 km/h would be 2100 rpm: refused, the speed stays
  EXPECT_EQ(b.speed, 20);
}

TEST(BusGearbox, ManualOverRevsWearsTheEngineAndShowsAtMost2500) {
  bus b = make_bus(1, false);  // mosh 12.6
  b.speed = 26.7L;
  b.move(1, false);
  // 26.7 + (12.6^2/20 - 1.6f - 26.7*0.003f) / 18
  EXPECT_NEAR(static_cast<double>(b.speed), 27.04766110974788, 1e-10);
  EXPECT_NEAR(static_cast<double>(b.oborot), 2028.574583231091, 1e-8);
  EXPECT_NEAR(static_cast<double>(b.mosh), 12.58, kEps);

  bus safe = make_bus(1, false);
  safe.speed = 26.7L;
  safe.move(1, true);  // no damage
  EXPECT_NEAR(static_cast<double>(safe.mosh), 12.6, kEps);

  bus fast = make_bus(1, false);
  fast.speed = 40;  // 3000 rpm in gear 1
  fast.move(0, false);
  EXPECT_EQ(fast.oborot, 2500);
  EXPECT_NEAR(static_cast<double>(fast.mosh), 12.58, kEps);

  // Held in gear 1 the manual keeps accelerating; every frame above 2000 rpm costs 0.02.
  bus held = make_bus(1, false);
  int over = 0;
  for (int frame = 0; frame < 150; ++frame) {
    held.move(1, false);
    if (held.oborot > 2000) ++over;
    ASSERT_LE(held.oborot, 2500);
  }
  EXPECT_GT(held.speed, 2000.0L * 20 / 1500);
  EXPECT_GT(over, 0);
  EXPECT_NEAR(static_cast<double>(held.mosh), 12.6 - 0.02 * over, 1e-9);
}

TEST(BusGearbox, ManualAndAutomaticGearKeys) {
  bus m = make_bus(5, false);  // three gears
  m.upstup();
  m.upstup();
  m.upstup();
  EXPECT_EQ(m.tekstup, 3);
  m.downstup();
  EXPECT_EQ(m.tekstup, 2);
  m.setstup(1);
  EXPECT_EQ(m.tekstup, 1);
  m.setstup(4);  // above colper: ignored
  m.setstup(0);  // no gear 0
  EXPECT_EQ(m.tekstup, 1);
  m.speed = 30;
  m.checkstup();  // the manual ignores the automatic's rule
  EXPECT_EQ(m.tekstup, 1);

  bus a = make_bus(1, true);
  a.upstup();
  EXPECT_EQ(a.tekstup, 1);
  a.tekstup = 4;
  a.setstup(2);  // only limits later up-shifts
  EXPECT_EQ(a.tekstup, 4);
  EXPECT_EQ(a.rez, 2);
  a.speed = 60;  // above per[3] = 55: no down-shift
  a.checkstup();
  EXPECT_EQ(a.tekstup, 4);
  a.speed = 50;  // at or below 55: one step down
  a.checkstup();
  EXPECT_EQ(a.tekstup, 3);
  a.tekstup = 1;
  a.speed = 25;
  a.checkstup();
  EXPECT_EQ(a.tekstup, 2);
  a.speed = 40;
  a.checkstup();  // 40 >= 36.4 but rez is 2
  EXPECT_EQ(a.tekstup, 2);
  a.setstup(0);
  EXPECT_EQ(a.rez, 2);
}

TEST(BusSteering, TurnPerFrameBySpeedBand) {
  struct Case {
    double speed, a, turn;
  };
  // Model 1, manevr 6.3.
  const Case cases[] = {
      {0, 1, 0},
      {4.9, 1, 0.03087},  // 0.001 * 6.3 * 4.9
      {5, 1, 0.0315},
      {5, -1, -0.0315},  // 0.005 * 6.3
      {39.9, 0.5, 0.01575},
      {40, 1, 0.0315},  // 0.2 * 6.3 / 40
      {80, 1, 0.01575},
      {-1, 1, -0.0063},  // reversing turns the other way
      {20, 0, 0},
  };
  for (const Case& c : cases) {
    bus b = make_bus(1, true);
    b.rotation = 1;
    b.speed = c.speed;
    b.rotate(c.a);
    EXPECT_NEAR(static_cast<double>(b.rotation - 1), c.turn, kEps) << c.speed << " " << c.a;
  }
}

TEST(BusSteering, SpeedsOfExactlyFiveAndFortyUseTheUpperBand) {
  // The bands agree in value at their meeting points but not to the last bit, so the exact
  // result tells which rule was used. Model 2, manevr 6.2.
  bus five = make_bus(2, true);
  five.rotation = 0;
  five.speed = 5;
  five.rotate(1);
  EXPECT_EQ(five.rotation, 0.005L * 6.2L * 1);
  EXPECT_NE(five.rotation, 0.001L * 6.2L * 1 * 5);

  bus forty = make_bus(2, true);
  forty.rotation = 0;
  forty.speed = 40;
  forty.rotate(1);
  EXPECT_EQ(forty.rotation, 0.2L * 6.2L * 1 / 40);
  EXPECT_NE(forty.rotation, 0.005L * 6.2L * 1);
}

}  // namespace
