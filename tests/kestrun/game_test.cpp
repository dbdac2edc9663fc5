// The whole game: start-up, the real menu, races and back, driven on the headless PC. The drive is
// written down as an input script and replayed through the kestrun program itself
// (--headless --script), which must leave the same files behind.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "formats/track.h"
#include "kestrun/app/startup.h"
#include "race_fixture.h"
#include "support/program_end.h"
#include "support/run_command.h"
#include "text/cp866.h"

namespace race_test {
namespace {

using namespace text::literals;

// One input event for the menu, after `wait` idles.
struct MenuStep {
  int wait;
  std::function<bool(pc::Pc&, DriverBackend&)> act;  // false: try again at the next idle
};

MenuStep key(int wait, uint8_t ch, uint8_t scan, std::string name) {
  return {wait, [=](pc::Pc& p, DriverBackend& be) { return be.stroke(p, ch, scan, name); }};
}
MenuStep mouse_at(int wait, int x, int y) {
  return {wait, [=](pc::Pc& p, DriverBackend& be) { return be.mouse_to(p, x, y); }};
}
MenuStep left(int wait, bool down) {
  return {wait, [=](pc::Pc& p, DriverBackend& be) { return be.buttons(p, down ? 1 : 0); }};
}

// Typing into the name field: a click on it, Backspace over the `old` characters the field holds,
// the characters (CP866, scan codes of Latin letters as the script gives them), Enter.
void type_name(std::deque<MenuStep>& steps, std::size_t old, const std::string& cp866) {
  steps.push_back(mouse_at(3, 560, 230));
  steps.push_back(left(2, true));
  steps.push_back(left(2, false));
  for (std::size_t i = 0; i < old; ++i) steps.push_back(key(3, 8, 14, "Backspace"));
  for (const char c : cp866) {
    // As the script's "key" gives it: the character, and the scan code of a Latin letter.
    const uint8_t ch = static_cast<uint8_t>(c);
    uint8_t scan = 0;
    for (uint8_t s = 1; s < 60 && ch < 0x80; ++s)
      if (pc::us_character(s) == std::tolower(c) && std::isalpha(c)) scan = s;
    steps.push_back(key(3, ch, scan, text::to_utf8(std::string(1, c))));
  }
  steps.push_back(key(3, 13, 28, "Enter"));
}

class GameTest : public RaceTest {
 protected:
  // Runs the program with the menu steps and the standard pilot in every race.
  int play(std::deque<MenuStep> steps, std::function<Pilot()> pilot_for_race) {
    int wait = 0;
    bool in_race = false;
    Pilot pilot;
    backend->on_idle = [&](pc::Pc& p) {
      const bool race_screen = p.bios_get_mode() == pc::kMode13h;
      if (race_screen && !in_race) {
        in_race = true;
        ++races;
        pilot = pilot_for_race();
        started = false;
      }
      if (race_screen || (in_race && game->taran)) {
        if (!started) {
          started = backend->stroke(p, ' ', 57, "Space");
          return;
        }
        if (ended()) {
          backend->buttons(p, 0);
          backend->stroke(p, 13, 28, "Enter");
          return;
        }
        pilot.act(p, *backend, game->tekbus);
        return;
      }
      in_race = false;
      if (steps.empty()) return;
      if (wait < steps.front().wait) {
        ++wait;
        return;
      }
      if (steps.front().act(p, *backend)) {
        steps.pop_front();
        wait = 0;
      }
    };
    return testing_support::exit_code_of([&] { kestrun::kestrun_main(*pc, *game); }).value_or(-1);
  }
  int races = 0;
};

TEST_F(GameTest, NameTrackRaceRecordPreviewGhostAndExitThroughTheMenu) {
  // An unlisted copy of the training track, started by its name.
  std::filesystem::copy_file(dir.path() / "training.rc", dir.path() / "lap.trk");
  std::deque<MenuStep> steps;
  type_name(steps, 7, std::string("Иван"_cp));  // over "Unknown"
  // The list: long.rc, town.rc, training.rc, "Выход"; two down to the training loop.
  steps.push_back(key(5, 0, 80, "Down"));
  steps.push_back(key(5, 0, 80, "Down"));
  steps.push_back(key(5, 13, 28, "Enter"));
  // Back in the menu after the first race: its preview shows the new record.
  bool preview_checked = false;
  steps.push_back({10, [&](pc::Pc&, DriverBackend&) {
                     EXPECT_TRUE(game->isrec);
                     EXPECT_EQ(game->recname, std::string("Иван"_cp));
                     preview_checked = true;
                     return true;
                   }});
  // ">" starts the unlisted copy, against the record of the highlighted training loop.
  type_name(steps, 4, ">lap.trk");
  // Back again: Esc ends the program.
  steps.push_back(key(10, 27, 1, "Esc"));

  const int code = play(steps, [&] {
    Pilot p;
    if (races == 2) p.target_speed = 40;
    return p;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(races, 2);
  EXPECT_TRUE(preview_checked);
  EXPECT_EQ(dir.read("Name.txt"), std::string("Иван"_cp));

  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 9u) << text::to_utf8(dir.read("Log.txt"));
  EXPECT_EQ(lines[0], std::string("Игра на training.rc, игрок Иван, автобус ЛАЗ, коробка - автомат."_cp));
  EXPECT_EQ(lines[4], std::string("  Новый рекорд!"_cp));
  EXPECT_EQ(lines[5], std::string("Игра на lap.trk, игрок Иван, автобус ЛАЗ, коробка - автомат."_cp));
  // Slower than the record it raced against: no record in the copy.
  EXPECT_TRUE(lines[8].starts_with(std::string("  Проехал"_cp)));
  const auto copy = kestrun::read_preview(pc->dos(), "lap.trk");
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->record);
  const auto record = kestrun::read_preview(pc->dos(), "training.rc");
  ASSERT_TRUE(record && record->record);
  EXPECT_EQ(record->record->name, std::string("Иван"_cp));

  // The same drive as a script through the program itself.
  testing_support::TempDir replay;
  copy_demo_data(replay.path());
  std::filesystem::copy_file(replay.path() / "training.rc", replay.path() / "lap.trk");
  std::ofstream(replay.path() / "drive.txt") << backend->script;
  const auto run = testing_support::run_command("cd " + replay.str() + " && " + KESTRUN_BINARY +
                                                " --headless --seed 1 --script drive.txt");
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(replay.read("Log.txt"), dir.read("Log.txt"));
  EXPECT_EQ(replay.read("training.rc"), dir.read("training.rc"));
  EXPECT_EQ(replay.read("Name.txt"), dir.read("Name.txt"));
}

}  // namespace
}  // namespace race_test
