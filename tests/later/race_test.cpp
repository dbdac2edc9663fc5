// The later edition's race step, driven tick by tick on the headless PC.
#include "later/race.h"

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <optional>

#include "fixtures.h"
#include "later/pc_input.h"
#include "later/results.h"
#include "pc/headless/headless_backend.h"
#include "text/cp866.h"

namespace {

using namespace later;
using namespace later_test;
using testing_support::TempDir;

// Input from a table: from each listed tick on, the mouse stands where it says; keys come at
// their ticks; the question is answered from a list. What each frame showed is kept.
class ScriptedInput : public RaceInput {
 public:
  std::map<int, std::pair<int16_t, int16_t>> mouse;
  std::map<int, uint8_t> keys;
  std::vector<bool> answers;
  std::vector<std::string> questions, shown, calls;
  int tick = 0;
  double min_w2 = 1e9;
  std::vector<int8_t> gears;
  std::vector<double> speeds;
  std::vector<int> marks;  // the overrun indicator of each frame
  // Drawing a frame takes this many BIOS ticks of `pc` (none without a PC).
  pc::Pc* pc = nullptr;
  int draw_ticks = 0;

  ScriptedInput() { mouse[0] = {1200, 240}; }  // the centre cell until the script says otherwise

  State read() override {
    State s;
    auto it = mouse.upper_bound(tick);
    --it;
    s.Mx = it->second.first;
    s.My = it->second.second;
    if (const auto k = keys.find(tick); k != keys.end()) s.Key = k->second;
    ++tick;
    return s;
  }
  void set_mouse_range(int16_t x, int16_t y) override {
    calls.push_back("range " + std::to_string(x) + " " + std::to_string(y));
  }
  void set_mouse_position(int16_t x, int16_t y) override {
    calls.push_back("at " + std::to_string(x) + " " + std::to_string(y));
  }
  bool ask(std::string_view q) override {
    questions.emplace_back(q);
    const bool a = !answers.empty() && answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return a;
  }
  void show(std::string_view m) override { shown.emplace_back(m); }
  void frame(const BusObj& bus) override {
    for (int i = 0; i < draw_ticks && pc; ++i) pc->idle();
    min_w2 = std::min(min_w2, bus.Bus.w2);
    gears.push_back(bus.Bus.Index);
    speeds.push_back(bus.Bus.Speed);
  }
  void overrun(int n) override { marks.push_back(n); }
};

struct RaceOnHeadlessPc : ::testing::Test {
  TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  std::unique_ptr<Later> st = std::make_unique<Later>();
  ScriptedInput input;

  void track(const TrackFields& fields) {
    dir.write("T.RC", as_string(track_file(fields)));
    ASSERT_TRUE(OpenMap(pc->dos(), "T.RC", st->Map));
    st->FileName = "T.RC";
    st->Nick = "ANNA";
  }
};

TEST_F(RaceOnHeadlessPc, EscAsksAndAYesEndsTheRaceSilently) {
  track({});
  input.keys = {{3, kEscKey}, {6, kEscKey}};
  input.mouse = {{0, {1200, 240}}, {2, {1700, 100}}};
  input.answers = {false, true};
  const uint32_t start = pc->ticks();
  const RaceResult r = Race(*pc, input, *st);
  EXPECT_EQ(r.end, RaceEnd::kQuit);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_TRUE(input.shown.empty());
  ASSERT_EQ(input.questions.size(), 2u);
  EXPECT_EQ(input.questions[0], "Вы действительно хотите выйти? Ваша текущая игра будет прекращена."_cp);
  EXPECT_EQ(input.tick, 7);
  EXPECT_EQ(pc->ticks() - start, 7u);  // one BIOS tick a pass
  const std::vector<std::string> calls = {
      "range 2399 479",                                                  // the control field
      "range 639 479",  "at 320 240",                                    // the question (no)
      "range 2399 479", "at 1700 100",                                   // back where the mouse was
      "range 639 479",  "at 320 240",  "range 2399 479", "at 1700 100",  // the question (yes)
      "range 639 479",  "at 320 240",                                    // after the race
  };
  EXPECT_EQ(input.calls, calls);
  EXPECT_NEAR(st->Gamer.Time, 7 * kTickSeconds, 1e-12);
  EXPECT_EQ(st->Gamer.Name, "ANNA");
}

TEST_F(RaceOnHeadlessPc, TheOverrunIndicatorCountsTheTicksAFrameTook) {
  track({});
  struct Case {
    int draw_ticks;  // how long drawing a frame takes
    int esc_at;
    std::vector<int> marks;
    std::optional<uint32_t> ticks;  // BIOS ticks the race took
  };
  const Case cases[] = {
      {0, 4, {0, 0, 0, 0, 0}, 5u},      // drawn within their tick: no marks, one tick a pass
      {3, 4, {3, 3, 3, 3, 3}, 15u},     // 3 marks each, and the wait after them adds no tick
      {45, 1, {40, 40}, std::nullopt},  // at most 40 marks
  };
  for (const Case& c : cases) {
    ScriptedInput in;
    in.pc = pc.get();
    in.draw_ticks = c.draw_ticks;
    in.keys = {{c.esc_at, kEscKey}};
    in.answers = {true};
    const uint32_t start = pc->ticks();
    Race(*pc, in, *st);
    EXPECT_EQ(in.marks, c.marks) << c.draw_ticks;
    if (c.ticks) {
      EXPECT_EQ(pc->ticks() - start, *c.ticks) << c.draw_ticks;
    }
  }
}

TEST_F(RaceOnHeadlessPc, AHardBrakedManualBusStalls) {
  track({});
  st->BusNum = 0;
  input.keys = {{0, '1'}};
  input.mouse = {{0, {1200, 0}}, {60, {1200, 479}}};  // full throttle, then full brake
  const RaceResult r = Race(*pc, input, *st);
  EXPECT_EQ(r.end, RaceEnd::kStall);
  EXPECT_EQ(input.shown, std::vector<std::string>{std::string("Заглох двигатель!"_cp)});
  EXPECT_GT(input.tick, 60);
  EXPECT_LT(st->Bus.Bus.w2, 100);
  EXPECT_EQ(st->Bus.Bus.Index, 1);
}

TEST_F(RaceOnHeadlessPc, AHardBrakedAutomaticBusDropsToNeutralInstead) {
  track({});
  st->BusNum = 2;
  input.keys = {{0, '1'}, {400, kEscKey}};
  input.answers = {true};
  input.mouse = {{0, {1200, 0}}, {150, {1200, 479}}};
  const RaceResult r = Race(*pc, input, *st);
  EXPECT_EQ(r.end, RaceEnd::kQuit);
  EXPECT_TRUE(input.shown.empty());
  // It did drive in gear, and stands in neutral with a running engine at the end.
  EXPECT_NE(std::find(input.gears.begin(), input.gears.end(), 1), input.gears.end());
  EXPECT_EQ(st->Bus.Bus.Index, 0);
  EXPECT_EQ(st->Bus.Bus.Speed, 0);
  EXPECT_GE(input.min_w2, 100);
}

TEST_F(RaceOnHeadlessPc, LeavingTheSquareEndsWithTheCrashMessage) {
  TrackFields fields;
  fields.sx = 3;
  fields.heading = 128;  // Angle -pi: towards X = 0
  track(fields);
  input.keys = {{0, '1'}};
  input.mouse = {{0, {1200, 0}}};
  const RaceResult r = Race(*pc, input, *st);
  EXPECT_EQ(r.end, RaceEnd::kCrash);
  EXPECT_EQ(input.shown, std::vector<std::string>{std::string("Вы не справились с управлением!"_cp)});
  EXPECT_LT(st->Bus.Bus.X, 0);
}

TEST_F(RaceOnHeadlessPc, TheBusStartsOnTheNegatedStartHeading) {
  // Heading byte 64 is pi / 2; the bus takes -pi / 2 and so drives along (cos, sin) = (0, -1):
  // towards smaller Y, with X unchanged. Without the negation it would drive towards larger Y;
  // heading 0 and 128 cannot tell the two apart.
  TrackFields fields;
  fields.heading = 64;
  track(fields);
  st->BusNum = 0;
  input.keys = {{0, '1'}, {60, kEscKey}};
  input.answers = {true};
  input.mouse = {{0, {1200, 0}}};  // full throttle, no steering
  const RaceResult r = Race(*pc, input, *st);
  ASSERT_EQ(r.end, RaceEnd::kQuit);
  EXPECT_DOUBLE_EQ(st->Bus.Bus.Angle, -std::numbers::pi / 2);
  EXPECT_NEAR(st->Bus.Bus.X, 4900, 1e-9);
  EXPECT_LT(st->Bus.Bus.Y, 5000 - 1);
  // The recorded path follows: second 0 at the start, a later second further along -Y.
  EXPECT_EQ(st->Gamer.Positions[0], (TWPoint{4900 * 6, 5000 * 6}));
  EXPECT_EQ(st->Gamer.Positions[3].X, 4900 * 6);
  EXPECT_LT(st->Gamer.Positions[3].Y, 5000 * 6);
}

TEST_F(RaceOnHeadlessPc, StandingStillInTheFinishStoresTheRun) {
  TrackFields fields;
  fields.sx = 5100;  // inside the finish (5090, 4990) - (5110, 5010)
  track(fields);
  const auto before = dir.read("T.RC");
  const RaceResult r = Race(*pc, input, *st);
  EXPECT_EQ(r.end, RaceEnd::kFinish);
  ASSERT_EQ(input.shown.size(), 1u);
  EXPECT_EQ(input.shown[0],
            "Поздравляю! Ваше время: 0:00:00; пройденное расстояние: 0.00; "
            "максимальная скорость: 0.00; средняя скорость: 0.00"_cp);
  const auto after = dir.read("T.RC");
  ASSERT_EQ(after.size(), before.size() + RecordSize(0, 4));
  EXPECT_EQ(after.substr(0, before.size()), before);
  // The stored block holds the start position times 6.
  auto racer = std::make_unique<TRecord>();
  ResultsBrowser browse(pc->dos(), "T.RC", *racer);
  ASSERT_EQ(browse.first(), std::nullopt);
  EXPECT_EQ(racer->Name, "ANNA");
  EXPECT_EQ(racer->Positions[0], (TWPoint{30600, 30000}));
}

// First gear at full throttle for 200 ticks, then neutral and the full brake; Esc (yes) at 500.
struct BrakeToAStop {
  int16_t start_x;
  RaceResult result;
  double end_x = 0;
  std::vector<double> speeds;
};

BrakeToAStop brake_to_a_stop(int16_t start_x) {
  TempDir dir;
  TrackFields fields;
  fields.sx = start_x;  // heading 0: along +X, through the finish (5090, 4990) - (5110, 5010)
  dir.write("T.RC", as_string(track_file(fields)));
  auto pc = pc::headless::make_test_pc(dir.path());
  auto st = std::make_unique<Later>();
  EXPECT_TRUE(OpenMap(pc->dos(), "T.RC", st->Map));
  st->FileName = "T.RC";
  st->Nick = "ANNA";
  ScriptedInput input;
  input.keys = {{0, '1'}, {200, '0'}, {500, kEscKey}};
  input.answers = {true};
  input.mouse = {{0, {1200, 0}}, {200, {1200, 479}}};
  BrakeToAStop run{start_x, Race(*pc, input, *st), st->Bus.Bus.X, input.speeds};
  return run;
}

TEST(RaceFinish, OnlyAStopInsideTheFinishWinsInTheTickTheSpeedReachesZero) {
  // Far from the finish the bus stops and stands until Esc: that gives its stopping distance.
  const BrakeToAStop probe = brake_to_a_stop(1000);
  ASSERT_EQ(probe.result.end, RaceEnd::kQuit);
  ASSERT_EQ(probe.speeds.back(), 0);
  const double travel = probe.end_x - 1000;
  ASSERT_GT(travel, 40);

  // Stopping in the middle of the finish wins in the first tick the speed is 0.
  const BrakeToAStop win = brake_to_a_stop(static_cast<int16_t>(5100 - travel));
  ASSERT_EQ(win.result.end, RaceEnd::kFinish);
  EXPECT_GE(win.end_x, 5090);
  EXPECT_LE(win.end_x, 5110);
  ASSERT_GE(win.speeds.size(), 2u);
  EXPECT_EQ(win.speeds.back(), 0);
  EXPECT_GT(win.speeds[win.speeds.size() - 2], 0);

  // Started 30 units further on (still before the finish), the bus drives through the finish at
  // speed and stops beyond it.
  const BrakeToAStop through = brake_to_a_stop(static_cast<int16_t>(5100 - travel + 30));
  ASSERT_LT(through.start_x, 5090);
  EXPECT_EQ(through.result.end, RaceEnd::kQuit);
  EXPECT_GT(through.end_x, 5110);
}

TEST_F(RaceOnHeadlessPc, AFinishOnAChangedTrackIsNotStored) {
  TrackFields fields;
  fields.sx = 5100;
  track(fields);
  st->Map.He = 99;
  const auto before = dir.read("T.RC");
  const RaceResult r = Race(*pc, input, *st);
  EXPECT_EQ(r.end, RaceEnd::kFinish);
  EXPECT_EQ(input.shown, std::vector<std::string>{std::string("Вы изменили карту!!!"_cp)});
  EXPECT_EQ(dir.read("T.RC"), before);
}

}  // namespace

namespace {

using namespace later;
using namespace later_test;

// The whole chain on the headless PC: its scripted mouse and keys through the PC's driver.
TEST(RaceOnThePcInput, TheScriptDrivesTheBusUntilEscAndYes) {
  testing_support::TempDir dir;
  dir.write("T.RC", as_string(track_file({})));
  auto pc = pc::headless::make_test_pc(dir.path(), "mouse 1200 0\nkey 1\nwait 100\nkey Esc\n");
  auto st = std::make_unique<Later>();
  ASSERT_TRUE(OpenMap(pc->dos(), "T.RC", st->Map));
  st->FileName = "T.RC";
  std::vector<std::string> asked;
  PcRaceInput input(
      *pc,
      [&](std::string_view q) {
        asked.emplace_back(q);
        return true;
      },
      nullptr);
  const RaceResult r = Race(*pc, input, *st);
  EXPECT_EQ(r.end, RaceEnd::kQuit);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(st->Bus.Bus.Index, 1);
  EXPECT_GT(st->Bus.Bus.X, 4900);  // heading 0: along +X
  EXPECT_NEAR(st->Bus.Bus.Y, 5000, 1e-9);
  EXPECT_GT(st->Gamer.Time, 100 * kTickSeconds);
  // After the race the mouse is back on the menu screen's range, in its middle.
  EXPECT_EQ(pc->mouse_x(), 320);
  EXPECT_EQ(pc->mouse_y(), 240);
}

}  // namespace
