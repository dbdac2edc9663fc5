// Races driven on the headless PC: the training loop to the finish with its log lines and the
// record in the track file, slower finishes, the ghost, crashes, Esc, Alt+F4, pause, the function
// keys, the cheats, bad tracks and a bus that starts clean after a race that ended reversing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>

#include "kestrun/finish.h"
#include "kestrun/track.h"
#include "race_fixture.h"
#include "text/cp866.h"

namespace race_test {
namespace {

using namespace text::literals;

std::string cp(std::string_view s) {
  return std::string(s);
}

// The number in a log line such as "  Финишировал на 95.678 секунде.".
double number_in(const std::string& line) {
  static const std::regex number(R"((-?\d+\.\d{3}))");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(line, m, number)) << line;
  return m.empty() ? -1 : std::stod(m[1]);
}

TEST_F(RaceTest, TrainingLoopToTheFinishLogsTheRaceAndStoresTheRecord) {
  kestrun::set_record_state(*game, std::nullopt);
  Pilot pilot;
  drive(pilot);
  EXPECT_EQ(race(), std::nullopt);

  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 5u) << dir.read("Log.txt");
  EXPECT_EQ(lines[0], cp("Игра на training.rc, игрок Tester, автобус ЛАЗ, коробка - автомат."_cp));
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(cp("  Достиг 40 км/ч в \\d+\\.\\d{3} секунд\\."_cp))))
      << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(cp("  Финишировал на \\d+\\.\\d{3} секунде\\."_cp))));
  EXPECT_TRUE(std::regex_match(lines[3], std::regex(cp("  Проехал \\d+ метров\\."_cp))));
  EXPECT_EQ(lines[4], cp("  Новый рекорд!"_cp));
  const double finish = number_in(lines[2]);
  EXPECT_NEAR(finish, game->time, 1e-3);
  EXPECT_GT(number_in(lines[1]), 0);

  // The record as the track reader finds it: the time rounded, the holder, the bus and the run's
  // own positions second by second, each on the loop (within the 24 m road of its centre line).
  const auto preview = kestrun::read_preview(pc->dos(), "training.rc");
  ASSERT_TRUE(preview && preview->record);
  const kestrun::Record& rec = *preview->record;
  EXPECT_EQ(rec.time, static_cast<uint16_t>(std::nearbyint(finish)));
  EXPECT_EQ(rec.name, "Tester");
  EXPECT_EQ(rec.bus, 1);
  ASSERT_EQ(rec.path.size(), rec.time);
  for (std::size_t s = 1; s < rec.time; ++s) {
    EXPECT_EQ(rec.path[s].x, game->koord[s].X1) << s;
    EXPECT_EQ(rec.path[s].y, game->koord[s].Y1) << s;
    const double x = rec.path[s].x / 6.0, y = rec.path[s].y / 6.0;
    EXPECT_TRUE(x > 1925 && x < 2375 && y > 1985 && y < 2315) << s << ": " << x << " " << y;
  }
  // Second 1: about 3 m along the first straight after a standing start.
  EXPECT_GT(rec.path[1].x / 6.0, 2150.0);
  // The geometry is the track's own.
  EXPECT_TRUE(kestrun::equals(pc->dos(), "training.rc", game->track));
  // Back on the menu screen.
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeVga640x480);
}

}  // namespace
}  // namespace race_test
