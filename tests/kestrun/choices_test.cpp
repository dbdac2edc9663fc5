// The menu choices kept between sessions in "Choices.txt": the file read leniently (each bad or
// missing line keeps its start value), the highlighted track found again by its name, and the
// choices stored when the menu is left, the original files untouched.
#include "kestrun/shell/choices.h"

#include <gtest/gtest.h>

#include "kestrun/app/startup.h"
#include "pc/headless/headless_backend.h"
#include "race_fixture.h"
#include "support/program_end.h"
#include "text/cp866.h"

namespace race_test {
namespace {

using kestrun::Choices;
using testing_support::TempDir;

TEST(ChoicesFile, EachLineIsTakenOnlyWhenItIsSound) {
  struct Case {
    const char* text;
    std::optional<uint8_t> bus;
    std::optional<bool> automatic;
    std::optional<uint8_t> sky;
    std::optional<std::string> track;
  };
  const std::vector<Case> cases = {
      {"bus=3\r\ngearbox=manual\r\nsky=4\r\ntrack=town.rc\r\n", 3, false, 4, "town.rc"},
      {"", {}, {}, {}, {}},
      {"bus=0\nbus=5\nsky=-1\ngearbox=auto\n", {}, {}, {}, {}},
      {"bus=2x\nsky= 2\nsky=99999999999999\ntrack=\n", {}, {}, {}, {}},
      {"track=a/b.rc\ntrack2=x.rc\n=3\n", {}, {}, {}, {}},
      {"bus=1\nbus=4\ngearbox=automatic", 4, true, {}, {}},  // the last line wins, no end of line
      {"\x01\xFF garbage\n\n==\nbus\n", {}, {}, {}, {}},
      {"track=\x8C\xAE\xE1\xE2.rc\n", {}, {}, {}, "\x8C\xAE\xE1\xE2.rc"},  // code page 866 bytes
  };
  for (const auto& c : cases) {
    const Choices got = kestrun::parse_choices(c.text);
    EXPECT_EQ(got.bus, c.bus) << c.text;
    EXPECT_EQ(got.automatic, c.automatic) << c.text;
    EXPECT_EQ(got.sky, c.sky) << c.text;
    EXPECT_EQ(got.track, c.track) << c.text;
  }
}

TEST(ChoicesFile, WhatIsWrittenReadsBackTheSame) {
  const Choices c{2, false, 3, "long.rc"};
  const Choices back = kestrun::parse_choices(kestrun::format_choices(c));
  EXPECT_EQ(back.bus, c.bus);
  EXPECT_EQ(back.automatic, c.automatic);
  EXPECT_EQ(back.sky, c.sky);
  EXPECT_EQ(back.track, c.track);
  // A name that would break the file's lines is not written.
  EXPECT_EQ(kestrun::format_choices(Choices{{}, {}, {}, "a\r\nbus=4.rc"}), "");
}

// The program run on a headless PC in `dir` until its script ends it.
int run_game(const TempDir& dir, const std::string& script, kestrun::Game& game) {
  auto pc = pc::headless::make_test_pc(dir.path(), script);
  if (!pc) return -1;
  return testing_support::exit_code_of([&] { kestrun::kestrun_main(*pc, game); }).value_or(-2);
}

TEST(RememberedChoices, TheMenuStoresThemAndTheNextSessionStartsWithThem) {
  TempDir dir;
  copy_demo_data(dir.path());
  // Bus 3 (its button at 350..450 x 37..51), the gearbox off, the sky "вечер" (350, 132), the
  // list down twice (long.rc, town.rc, training.rc: the third), then Esc.
  auto first = std::make_unique<kestrun::Game>();
  ASSERT_EQ(
      run_game(dir,
               "wait 5\nclick left 400 44\nwait 3\nclick left 400 102\nwait 3\nclick left 350 132\nwait 3\n"
               "key Down\nwait 3\nkey Down\nwait 3\nkey Esc\n",
               *first),
      0);
  EXPECT_EQ(dir.read("Choices.txt"), "bus=3\r\ngearbox=manual\r\nsky=4\r\ntrack=training.rc\r\n");
  EXPECT_FALSE(dir.exists("Graph.txt"));

  // A new track sorted before it does not move the highlight off it.
  std::filesystem::copy_file(dir.path() / "town.rc", dir.path() / "alpha.rc");
  auto second = std::make_unique<kestrun::Game>();
  ASSERT_EQ(run_game(dir, "wait 5\nkey Esc\n", *second), 0);
  EXPECT_EQ(second->busnum, 3);
  EXPECT_FALSE(second->autostup);
  EXPECT_EQ(second->ScC, 4);
  EXPECT_EQ(second->number, 4);  // alpha, long, town, training
  EXPECT_EQ(dir.read("Choices.txt"), "bus=3\r\ngearbox=manual\r\nsky=4\r\ntrack=training.rc\r\n");
}

TEST(RememberedChoices, AMissingTrackOrAGarbledFileGivesTheStartValues) {
  for (const std::string& text :
       {std::string("track=gone.rc\r\n"), std::string("\0\0\xFF\xFE", 4), std::string(10000, 'x')}) {
    TempDir dir;
    copy_demo_data(dir.path());
    dir.write("Choices.txt", text);
    auto game = std::make_unique<kestrun::Game>();
    ASSERT_EQ(run_game(dir, "wait 5\nshot menu.png\nkey Esc\n", *game), 0);
    EXPECT_EQ(game->busnum, 1);
    EXPECT_TRUE(game->autostup);
    EXPECT_EQ(game->ScC, 1);
    EXPECT_EQ(game->number, 1);
  }
}

}  // namespace
}  // namespace race_test
