// The race's pictures for the user guide: with KESTRUN_SHOTS=DIR set, a count-in, a race frame,
// the finish screen and the crash screen are saved there as PNG (without it the test only checks
// that each moment was reached).
#include <gtest/gtest.h>

#include <cstdlib>

#include "kestrun/hud/minimap.h"
#include "kestrun/menu/preview.h"
#include "kestrun/race/finish.h"
#include "pc/headless/headless_backend.h"
#include "race_fixture.h"

namespace race_test {
namespace {

class ShotsTest : public RaceTest {
 protected:
  void shot(pc::Pc& p, const char* name) {
    ++taken;
    if (const char* to = std::getenv("KESTRUN_SHOTS")) {
      EXPECT_TRUE(pc::headless::save_png(p.render(), std::filesystem::path(to) / name)) << name;
    }
  }
  int taken = 0;
};

TEST_F(ShotsTest, CountInRaceFinishAndCrash) {
  game->ScC = 4;  // evening: stars over a blue sky
  kestrun::take_record(*game, std::nullopt);
  Pilot pilot;
  drive(pilot);
  int idles = 0;
  bool finish_shot = false;
  auto drive_idle = backend->on_idle;
  backend->on_idle = [&](pc::Pc& p) {
    if (++idles == 12) shot(p, "countin.png");
    if (!finish_shot && ended()) {
      shot(p, "finish.png");
      finish_shot = true;
    }
    drive_idle(p);
  };
  race();

  // Against that record, a little slower, with the minimap: dials, map, ghost and gap.
  const auto preview = kestrun::read_preview(pc->dos(), "training.rc");
  ASSERT_TRUE(preview && preview->record);
  kestrun::take_record(*game, preview->record);
  game->ismap = 1;
  Pilot second;
  second.target_speed = 42;
  drive(second);
  bool race_shot = false;
  drive_idle = backend->on_idle;
  backend->on_idle = [&](pc::Pc& p) {
    if (!race_shot && game->time > 30.2) {
      shot(p, "race.png");
      race_shot = true;
    }
    drive_idle(p);
  };
  race();

  game->ismap = 0;
  Pilot straight;
  straight.line = {{2150, 2000}, {9000, 2000}};
  drive(straight);
  bool crash_shot = false;
  drive_idle = backend->on_idle;
  backend->on_idle = [&](pc::Pc& p) {
    // The first idle after the crash waits for Enter on the menu screen with the red texts.
    if (!crash_shot && ended()) {
      crash_shot = true;
      shot(p, "crash.png");
    }
    drive_idle(p);
  };
  race();
  EXPECT_EQ(taken, 4);
}

}  // namespace
}  // namespace race_test
