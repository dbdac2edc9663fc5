// The game on the headless PC through its input script: a close (the Alt+F4 key a window close
// sends) ends it from the menu, its name field, the wait for the space bar, the count-in and the
// race, with "Name.txt" and "Log.txt" as the orderly exit leaves them; the arrows held steer as
// the mouse buttons do; a record that cannot be stored is told, not passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "kestrun/app/startup.h"
#include "kestrun/hud/minimap.h"
#include "kestrun/menu/preview.h"
#include "pc/headless/headless_backend.h"
#include "race_fixture.h"
#include "support/private_mount.h"
#include "support/program_end.h"
#include "text/cp866.h"

namespace race_test {
namespace {

using namespace text::literals;
using testing_support::TempDir;

// Only the training loop: Enter in the menu races it.
void copy_training(const TempDir& dir) {
  for (const char* f : {"training.rc", "training.D3D", "training.RCM", "stand8x8.fnt"})
    std::filesystem::copy_file(std::filesystem::path(KESTRUN_DATA_DIR) / f, dir.path() / f);
}

// The whole program on a headless PC in `dir`; its exit code (3: the script ran out first).
int run_game(const TempDir& dir, const std::string& script, kestrun::Game& game) {
  auto pc = pc::headless::make_test_pc(dir.path(), script);
  if (!pc) return -1;
  return testing_support::exit_code_of([&] { kestrun::kestrun_main(*pc, game); }).value_or(-2);
}

std::vector<std::string> lines_of(const std::string& all) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(all.substr(start, end - start));
  return lines;
}

TEST(CloseGame, OneCloseEndsTheGameFromEveryScreen) {
  const std::string start = "wait 5\nkey Enter\nwait 5\n";  // the menu, then the race's still scene
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> log;  // "Log.txt" afterwards, the lines' beginnings
  };
  const std::string in_race = "  Вышел из программы на "_cp.data();
  const std::vector<Case> cases = {
      {"the menu", "wait 5\nclose\n", {}},
      {"the menu's name field", "wait 5\nclick left 560 230\nwait 3\ntype \"Bob\"\nclose\n", {}},
      {"the wait for the space bar", start + "close\n", {"Игра на "_cp.data()}},
      // The count-in lasts 20 ticks: the close is logged as an exit from the race at 0 seconds.
      {"the count-in",
       start + "key Space\nwait 3\nclose\n",
       {"Игра на "_cp.data(), in_race + "0.000", "  Проехал 0 "_cp.data()}},
      {"the race",
       start + "key Space\nwait 30\nhold Up 20\nclose\n",
       {"Игра на "_cp.data(), in_race, "  Проехал "_cp.data()}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    copy_training(dir);
    dir.write("Name.txt", "Ann\r\n");
    auto game = std::make_unique<kestrun::Game>();
    EXPECT_EQ(run_game(dir, c.script, *game), 0) << c.what;
    EXPECT_EQ(dir.read("Name.txt"), "Ann") << c.what;  // saved by the exit; the edit not taken
    const auto log = lines_of(dir.exists("Log.txt") ? dir.read("Log.txt") : "");
    ASSERT_EQ(log.size(), c.log.size()) << c.what;
    for (std::size_t i = 0; i < log.size(); ++i)
      EXPECT_TRUE(log[i].starts_with(c.log[i])) << c.what << " " << i;
  }
}

TEST(CloseGame, TheLeftArrowHeldSteersAsTheLeftButtonDoes) {
  const std::string start = "wait 5\nkey Enter\nwait 5\nkey Space\nwait 25\nhold Up 30\nwait 5\n";
  const std::string end = "wait 10\nkey Esc\nwait 5\nkey Esc\n";
  struct Run {
    long double x, y, rotation;
  };
  const auto drive = [&](const std::string& steering) {
    TempDir dir;
    copy_training(dir);
    auto game = std::make_unique<kestrun::Game>();
    EXPECT_EQ(run_game(dir, start + steering + end, *game), 0) << steering;
    return Run{game->tekbus.x, game->tekbus.y, game->tekbus.rotation};
  };
  const Run button = drive("press left\nwait 39\nrelease left\n");
  const Run key = drive("hold Left 40\n");
  const Run straight = drive("wait 40\n");
  EXPECT_EQ(key.x, button.x);
  EXPECT_EQ(key.y, button.y);
  EXPECT_EQ(key.rotation, button.rotation);
  EXPECT_GT(std::abs(double(button.rotation - straight.rotation)), 0.1);  // the hold did steer
  const Run right_button = drive("press right\nwait 39\nrelease right\n");
  const Run right_key = drive("hold Right 40\n");
  EXPECT_EQ(right_key.rotation, right_button.rotation);
  EXPECT_EQ(right_key.x, right_button.x);
}

TEST(CloseGame, ThePauseIsTold) {
  TempDir dir;
  copy_training(dir);
  auto game = std::make_unique<kestrun::Game>();
  testing::internal::CaptureStderr();
  const int code = run_game(
      dir, "wait 5\nkey Enter\nwait 5\nkey Space\nwait 25\nkey Space\nwait 5\nkey Esc\nwait 5\nkey Esc\n",
      *game);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  EXPECT_NE(said.find(": Пауза\n"), std::string::npos) << said;
}

TEST_F(RaceTest, ARecordThatCannotBeStoredIsToldAndTheScreenStaysTheOriginals) {
  kestrun::take_record(*game, std::nullopt);
  const std::string before = dir.read("training.rc");
  std::string said;
  {
    const testing_support::UnwritableDirectory read_only(dir.path());
    if (!read_only.ok()) GTEST_SKIP() << testing_support::UnwritableDirectory::kWhyNot;
    Pilot pilot;
    drive(pilot);
    testing::internal::CaptureStderr();
    EXPECT_EQ(race(), std::nullopt);
    said = testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(dir.read("training.rc"), before);
  const auto& told = pc->notices_posted();
  EXPECT_NE(std::find(told.begin(), told.end(), std::string("Рекорд не сохранён!"_cp)), told.end());
  EXPECT_NE(said.find("kestrun: the record could not be written to training.rc\n"), std::string::npos)
      << said;
}

TEST_F(RaceTest, AStoredRecordSaysNothingOnTheTerminal) {
  kestrun::take_record(*game, std::nullopt);
  Pilot pilot;
  drive(pilot);
  testing::internal::CaptureStderr();
  EXPECT_EQ(race(), std::nullopt);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("record"), std::string::npos) << said;
  const auto preview = kestrun::read_preview(pc->dos(), "training.rc");
  ASSERT_TRUE(preview && preview->record);
}

}  // namespace
}  // namespace race_test
