// The race screen on the headless PC: each ending with its messages and what reaches the track
// file (a run stored at the finish, nothing after a crash, a stall, a quit, a track changed on
// disk during the race, a run too long to store).
#include "kestrun_later/race_room.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "kestrun_later/app.h"
#include "later_fixture.h"
#include "text/cp866.h"

namespace {

using namespace later_test;
using testing_support::TempDir;

struct Raced {
  later::RaceResult result;
  double time = 0;
};

// One race on the training loop in the later format with `bus`, driven by `script`.
Raced race(const TempDir& dir, uint8_t bus, const std::string& script,
           std::function<void(uint32_t)> hook = {}) {
  auto pc = make_pc(dir.path(), script, std::move(hook));
  kestrun_later::App app(*pc);
  app.graph.initgraph(graph::VgaHi);
  app.st->FileName = "training.rc";
  app.st->Map = open_track(dir.path(), "training.rc");
  app.st->Nick = "Tester";
  app.st->BusNum = bus;
  Raced r;
  r.result = kestrun_later::run_race(app);
  r.time = app.st->Gamer.Time;
  return r;
}

std::string congratulations(const later::TRecord& g) {
  return std::string("Поздравляю! Ваше время: "_cp) + later::TimeText(static_cast<long>(g.Time)) +
         std::string("; пройденное расстояние: "_cp) + later::Fixed2(g.Dist) +
         std::string("; максимальная скорость: "_cp) + later::Fixed2(g.MaxSpeed) +
         std::string("; средняя скорость: "_cp) + later::Fixed2(g.AvSpeed);
}

class RaceRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    copy_track(dir.path(), "training");
    before = read_bytes(dir.path() / "training.rc");
  }
  TempDir dir;
  std::string before;
};

TEST_F(RaceRoom, FinishStoresTheRunWithItsCongratulations) {
  for (const uint8_t bus : {uint8_t{0}, uint8_t{2}}) {
    SetUp();
    const kestrun_later::Drive d =
        kestrun_later::drive_route(open_track(dir.path(), "training.rc"), bus, route_of("training"));
    ASSERT_TRUE(d.finished);
    const Raced r = race(dir, bus, d.script + "wait 2\nkey Enter\n");
    EXPECT_EQ(r.result.end, later::RaceEnd::kFinish);
    const auto results = results_of(dir.path(), "training.rc");
    ASSERT_EQ(results.size(), 4u);
    const later::TRecord& mine = *results.back();
    EXPECT_EQ(mine.Name, "Tester");
    EXPECT_EQ(mine.Bus, bus);
    EXPECT_EQ(mine.Time, std::floor(d.time));
    ASSERT_EQ(r.result.messages.size(), 1u);
    // The message gives the run's own figures (the stored time is its whole seconds).
    later::TRecord shown = mine;
    shown.Time = r.time;
    EXPECT_EQ(r.result.messages[0], congratulations(shown));
    EXPECT_EQ(read_bytes(dir.path() / "training.rc").size(),
              before.size() + later::RecordSize(static_cast<int>(mine.Time), 6));
  }
}

struct EndingCase {
  const char* what;
  uint8_t bus;
  const char* script;
  later::RaceEnd end;
  std::vector<std::string> messages;
};

TEST_F(RaceRoom, EndingsOtherThanTheFinishStoreNothing) {
  const std::vector<EndingCase> cases = {
      // Full throttle straight on: the loop bends, the bus does not.
      {"crash",
       3,
       "key 4\nmouse 1200 0\nwait 3000\nkey Enter\n",
       later::RaceEnd::kCrash,
       {std::string("Вы не справились с управлением!"_cp)}},
      // First gear from neutral with the engine up, off at speed, then the brake hard in gear.
      {"stall",
       0,
       "mouse 1200 0\nwait 5\nkey 1\nwait 60\nmouse 1200 479\nwait 300\nkey Enter\n",
       later::RaceEnd::kStall,
       {std::string("Заглох двигатель!"_cp)}},
      // Esc, "no": the race goes on; Esc again, "yes": it ends without a message.
      {"quit",
       1,
       "wait 5\nkey Esc\nwait 2\nkey n\nwait 30\nkey Esc\nwait 2\nkey Enter\n",
       later::RaceEnd::kQuit,
       {}},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const Raced r = race(dir, c.bus, c.script);
    EXPECT_EQ(r.result.end, c.end);
    EXPECT_EQ(r.result.messages, c.messages);
    EXPECT_EQ(read_bytes(dir.path() / "training.rc"), before);
    if (c.end == later::RaceEnd::kQuit) {
      EXPECT_GT(r.time, 1.5);  // the "no" let it run on
    }
    if (c.end == later::RaceEnd::kStall) {
      EXPECT_GT(r.time, 3.0);  // it drove off before it stalled
    }
  }
}

TEST_F(RaceRoom, ATrackChangedDuringTheRaceIsNotStoredTo) {
  const kestrun_later::Drive d =
      kestrun_later::drive_route(open_track(dir.path(), "training.rc"), 1, route_of("training"));
  ASSERT_TRUE(d.finished);
  std::string changed = before;
  changed[2] = static_cast<char>(changed[2] ^ 1);  // the first segment's X1
  const Raced r = race(dir, 1, d.script + "wait 2\nkey Enter\n", [&](uint32_t tick) {
    if (tick == 100) std::ofstream(dir.path() / "training.rc", std::ios::binary) << changed;
  });
  EXPECT_EQ(r.result.end, later::RaceEnd::kFinish);
  EXPECT_EQ(r.result.messages, std::vector<std::string>{std::string("Вы изменили карту!!!"_cp)});
  EXPECT_EQ(read_bytes(dir.path() / "training.rc"), changed);
}

TEST_F(RaceRoom, ARunOf8192SecondsOrMoreIsRefused) {
  kestrun_later::DriveStyle style;
  style.idle_ticks = 149000;  // 8196 s standing before the lap
  const kestrun_later::Drive d =
      kestrun_later::drive_route(open_track(dir.path(), "training.rc"), 2, route_of("training"), style);
  ASSERT_TRUE(d.finished);
  const Raced r = race(dir, 2, d.script + "wait 2\nkey Enter\nwait 2\nkey Enter\n");
  EXPECT_EQ(r.result.end, later::RaceEnd::kFinish);
  ASSERT_EQ(r.result.messages.size(), 2u);
  EXPECT_EQ(r.result.messages[1],
            std::string("Ваш результат невозможно записать: вы слишком долго ехали (максимум 2:16:32)!"_cp));
  EXPECT_EQ(read_bytes(dir.path() / "training.rc"), before);
}

TEST_F(RaceRoom, AnUnwritableDirectoryGivesTheRefusal) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  const kestrun_later::Drive d =
      kestrun_later::drive_route(open_track(dir.path(), "training.rc"), 0, route_of("training"));
  ASSERT_TRUE(d.finished);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const Raced r = race(dir, 0, d.script + "wait 2\nkey Enter\nwait 2\nkey Enter\n");
  fs::permissions(dir.path(), fs::perms::owner_all);
  ASSERT_EQ(r.result.messages.size(), 2u);
  EXPECT_EQ(r.result.messages[1], std::string("Ваш результат невозможно записать!"_cp));
  EXPECT_EQ(read_bytes(dir.path() / "training.rc"), before);
}

TEST(RaceKeys, DigitsPassAltF4AsksAndAZSelectTheNextGear) {
  using kestrun_later::Key;
  using kestrun_later::race_key;
  EXPECT_EQ(race_key(Key{'3', 4}, 0, 5), uint8_t{'3'});
  EXPECT_EQ(race_key(Key{27, 1}, 0, 5), uint8_t{27});
  EXPECT_EQ(race_key(Key{0, kestrun_later::kScanAltF4}, 0, 5), uint8_t{27});
  EXPECT_EQ(race_key(Key{0, kestrun_later::kScanUp}, 0, 5), std::nullopt);
  EXPECT_EQ(race_key(Key{'a', 0x1E}, 2, 5), uint8_t{'3'});
  EXPECT_EQ(race_key(Key{'a', 0x1E}, 5, 5), uint8_t{'5'});  // no gear above the top one
  EXPECT_EQ(race_key(Key{'z', 0x2C}, 1, 5), uint8_t{'0'});
  EXPECT_EQ(race_key(Key{'z', 0x2C}, 0, 5), uint8_t{'9'});                         // below neutral: reverse
  EXPECT_EQ(race_key(Key{static_cast<uint8_t>(0xE4), 0x1E}, 0, 4), uint8_t{'1'});  // Cyrillic layout
}

}  // namespace
