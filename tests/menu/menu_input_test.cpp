// The start menu driven by scripts: Up/Down with wrap, list clicks, the option groups and their
// copy-back, the name field with Cyrillic, the cheat codes, a direct track name after ">", the
// start and exit buttons with the exit button's guard, Enter, Esc and "Выход".
#include <filesystem>
#include <string>

#include "menu_fixture.h"
#include "pc/dos.h"
#include "text/cp866.h"

namespace menu_test {
namespace {

using namespace text::literals;

// Points inside the controls.
constexpr const char* kField = "550 230";
constexpr const char* kStart = "560 330";
constexpr const char* kExit = "560 430";

std::string click(const char* where) {
  return std::string("click left ") + where + "\n";
}

// The calls a script of the whole game makes to get from the menu into a race.
TEST_F(MenuTest, AScriptPicksATrackTypesANameAndStarts) {
  game_.nick = "Unknown";
  std::string clear;
  for (int i = 0; i < 15; ++i) clear += "key Backspace\n";
  ASSERT_TRUE(run_menu("wait 2\nclick left 5 25\nwait 1\nclick left 550 230\nwait 1\n" + clear +
                       "type \"Ivan\"\nkey Enter\nwait 1\nclick left 400 29\nclick left 560 330\n"));
  EXPECT_EQ(game_.name, "training.rc");
  EXPECT_EQ(game_.nick, "Ivan");
  EXPECT_EQ(game_.busnum, 2);
}

TEST_F(MenuTest, UpAndDownMoveAndWrapAround) {
  struct Case {
    std::string keys;
    int number;  // 4 is "Выход": Enter then ends the program
  };
  const Case cases[] = {
      {"", 1},
      {"key Down\n", 2},
      {"key Down\nwait 1\nkey Down\n", 3},
      {"key Up\n", 4},                    // Up on the first entry: "Выход"
      {"key Up\nwait 1\nkey Down\n", 1},  // Down on "Выход": the first track
      {"key Down\nwait 1\nkey Down\nwait 1\nkey Down\nwait 1\nkey Down\n", 1},
      {"key Up\nwait 1\nkey Up\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    game_.number = 1;
    game_.name.clear();
    const bool returned = run_menu("wait 2\n" + c.keys + "wait 2\nkey Enter\n");
    EXPECT_EQ(game_.number, c.number);
    if (c.number == 4) {
      EXPECT_FALSE(returned);
      EXPECT_EQ(exit_code_, 0);
    } else {
      ASSERT_TRUE(returned);
      EXPECT_EQ(game_.name, kDemoTracks[static_cast<size_t>(c.number - 1)]);
    }
  }
}

// Entry k spans rows 10k - 9 .. 10k; a click counts from column 1 to the text's width + 3.
TEST_F(MenuTest, ClicksOnTheListChooseOnlyOnTheirText) {
  const int w_town = reference_width("town.rc");
  struct Case {
    int x, y;
    int number;
  };
  const Case cases[] = {
      {5, 15, 2},          {5, 11, 2},
      {5, 20, 2},          {w_town + 3, 15, 2},
      {w_town + 4, 15, 1}, {0, 15, 1},
      {5, 21, 3},          {5, 31, 4},
      {5, 41, 1},  // below the last entry
      {5, 0, 1},           {reference_width("training.rc") + 3, 25, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    game_.number = 1;
    run_menu("wait 2\nclick left " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nwait 2\nkey Esc\n");
    EXPECT_EQ(game_.number, c.number);
    EXPECT_EQ(exit_code_, 0);  // Esc ends the program
  }
}

TEST_F(MenuTest, OptionGroupsStartFromTheSettingsAndAreCopiedBack) {
  game_.busnum = 2;
  game_.autostup = false;
  game_.ScC = 4;
  game_.zaderzkom = 0;
  ASSERT_TRUE(run_menu("wait 2\nkey Enter\n"));
  EXPECT_EQ(game_.busnum, 2);
  EXPECT_FALSE(game_.autostup);
  EXPECT_EQ(game_.ScC, 4);
  EXPECT_EQ(game_.zaderzkom, 0);
  EXPECT_EQ(at(350, 22), 14);   // bus 2's frame
  EXPECT_EQ(at(380, 95), 14);   // "Выкл"
  EXPECT_EQ(at(320, 125), 14);  // sky 4 "вечер"
  EXPECT_EQ(at(370, 170), 14);  // hold "0"

  // Clicks: bus 3, gearbox on, sky 3 "серый день", hold "3"; then the start button.
  ASSERT_TRUE(
      run_menu("wait 2\nclick left 400 44\nclick left 400 87\nclick left 420 147\nclick left 420 177\n" +
               click(kStart)));
  EXPECT_EQ(game_.name, "long.rc");
  EXPECT_EQ(game_.busnum, 3);
  EXPECT_TRUE(game_.autostup);
  EXPECT_EQ(game_.ScC, 3);
  EXPECT_EQ(game_.zaderzkom, 3);
  // The selection shows in the frames only.
  EXPECT_EQ(at(350, 37), 14);
  EXPECT_EQ(at(350, 22), 2);
  EXPECT_EQ(at(390, 140), 14);
  EXPECT_EQ(at(415, 170), 14);
}

// After a race with the cheat car (bus 5) no bus button is selected and the bus stays 5.
TEST_F(MenuTest, BusFiveSelectsNoBusButton) {
  game_.busnum = 5;
  ASSERT_TRUE(run_menu("wait 2\nkey Enter\n"));
  EXPECT_EQ(game_.busnum, 5);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(at(350, 15 * i - 8), 2) << i;
}

TEST_F(MenuTest, TheNameFieldTakesCyrillic) {
  game_.nick = "Unknown";
  ASSERT_TRUE(
      run_menu("wait 2\n" + click(kField) + "wait 2\n" +
               "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
               "key Backspace\ntype \"Иван Ёлкин\"\nkey Enter\nwait 2\nkey Enter\n"));
  EXPECT_EQ(game_.nick, "Иван Ёлкин"_cp);
  EXPECT_EQ(game_.name, "long.rc");
  // Drawn at (500, 228) after the edit, inside the field.
  EXPECT_EQ(colour_in(15, 491, 221, 628, 239), reference_text(500, 228, "Иван Ёлкин"_cp, 4));
}

TEST_F(MenuTest, CheatCodesToggleTheirFlags) {
  struct Case {
    const char* code;
    bool kestrun::Game::*flag;
  };
  const Case cases[] = {{"KOWTROPELIVGH", &kestrun::Game::cheetmosh},
                        {"brixoltepmav", &kestrun::Game::cheetper},  // lower case counts too
                        {"QuentaForib", &kestrun::Game::cheetcar},
                        {"PLOVERANKH", &kestrun::Game::cheetund}};
  const std::string clear =
      "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
      "key Backspace\nkey Backspace\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    game_ = kestrun::Game{};
    game_.nick = "Unknown";
    const std::string enter_code =
        click(kField) + "wait 1\n" + clear + "type \"" + c.code + "\"\nkey Enter\nwait 2\n";
    ASSERT_TRUE(run_menu("wait 2\n" + enter_code + "key Enter\n"));
    EXPECT_TRUE(game_.*c.flag);
    int others = game_.cheetmosh + game_.cheetper + game_.cheetcar + game_.cheetund;
    EXPECT_EQ(others, 1);
    EXPECT_EQ(game_.nick, c.code);  // the code stays as the name
    // The same code again switches it off (the field already holds it: edit it away and back).
    const std::string again = click(kField) + "wait 1\nkey Backspace\ntype \"" +
                              std::string(1, c.code[std::string(c.code).size() - 1]) +
                              "\"\nkey Enter\nwait 2\n";
    ASSERT_TRUE(run_menu("wait 2\n" + again + "key Enter\n"));
    EXPECT_FALSE(game_.*c.flag);
  }
  // Anything else changes no flag.
  game_ = kestrun::Game{};
  ASSERT_TRUE(
      run_menu("wait 2\n" + click(kField) + "wait 1\ntype \"KOWTROPELIVG\"\nkey Enter\nwait 2\nkey Enter\n"));
  EXPECT_FALSE(game_.cheetmosh || game_.cheetper || game_.cheetcar || game_.cheetund);
}

// ">" and a file name start the race on that file at once, listed or not; the name typed before
// comes back and the options on screen are used.
TEST_F(MenuTest, AGreaterThanSignNamesTheTrackDirectly) {
  dir_.write("трасса.rc", "x");
  struct Case {
    std::string typed;
    std::string name;
  };
  const Case cases[] = {{">other.rc", "other.rc"},
                        {">трасса.rc", std::string("трасса.rc"_cp)},
                        {">my track.rc", "my track.rc"},
                        {">", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    game_ = kestrun::Game{};
    game_.nick = "Petr";
    ASSERT_TRUE(run_menu("wait 2\nclick left 400 59\n" + click(kField) +
                         "wait 1\nkey Backspace\nkey Backspace\n" + "key Backspace\nkey Backspace\ntype \"" +
                         c.typed + "\"\nkey Enter\n"));
    EXPECT_EQ(game_.name, c.name);
    EXPECT_EQ(game_.nick, "Petr");
    EXPECT_EQ(game_.busnum, 4);
  }
  // The Cyrillic name opens the UTF-8 file on disk.
  auto f = pc::File::open_read(pc_->dos(), "трасса.rc"_cp);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->read_byte(), 'x');
}

TEST_F(MenuTest, TheStartButtonStartsTheHighlightedTrackButNotTheExitEntry) {
  ASSERT_TRUE(run_menu("wait 2\nkey Down\nwait 2\n" + click(kStart)));
  EXPECT_EQ(game_.name, "town.rc");
  // On "Выход" the start button does nothing; Esc then ends the program.
  game_.name.clear();
  game_.number = 4;
  EXPECT_FALSE(run_menu("wait 2\n" + click(kStart) + "wait 3\nkey Esc\n"));
  EXPECT_EQ(exit_code_, 0);
  EXPECT_EQ(game_.name, "");
}

// The exit button acts only on a press that begins on it.
TEST_F(MenuTest, TheExitButtonNeedsAPressThatBeginsOnIt) {
  EXPECT_FALSE(run_menu("wait 2\n" + click(kExit)));
  EXPECT_EQ(exit_code_, 0);
  EXPECT_EQ(dir_.read("Name.txt"), "Unknown");  // hal saves the name

  // Pressed on the list's empty part, slid onto the button, released: nothing; pressed anew: exit.
  const std::string slide =
      "wait 2\nmouse 60 300\npress left\nwait 2\nmouse 560 430\nwait 3\nrelease left\nwait 2\n";
  EXPECT_TRUE(run_menu(slide + "key Enter\n"));
  EXPECT_EQ(game_.name, "long.rc");
  EXPECT_FALSE(run_menu(slide + click(kExit)));
  EXPECT_EQ(exit_code_, 0);
}

TEST_F(MenuTest, EscAndTheExitEntryEndTheProgram) {
  EXPECT_FALSE(run_menu("wait 2\nkey Esc\n"));
  EXPECT_EQ(exit_code_, 0);
  game_.number = 9;  // beyond the list: the last entry, "Выход"
  EXPECT_FALSE(run_menu("wait 2\nkey Enter\n"));
  EXPECT_EQ(exit_code_, 0);
  EXPECT_EQ(game_.number, 4);
}

// A key that arrives while the list is redrawn is read there: Enter or Esc still ends the menu,
// any other key is dropped.
TEST_F(MenuTest, KeysReadWhileTheListIsRedrawn) {
  ASSERT_TRUE(run_menu("wait 2\nkey Down\nkey Enter\n"));
  EXPECT_EQ(game_.name, "town.rc");
  game_.number = 1;
  ASSERT_TRUE(run_menu("wait 2\nkey Down\nkey Up\nwait 3\nkey Enter\n"));
  EXPECT_EQ(game_.name, "town.rc");  // the Up read by the redraw was dropped
  game_.number = 1;
  EXPECT_FALSE(run_menu("wait 2\nkey Down\nkey Esc\n"));
  EXPECT_EQ(exit_code_, 0);
}

TEST_F(MenuTest, WithoutTracksOnlyTheExitEntryIsListed) {
  for (const auto& t : kDemoTracks) std::filesystem::remove(dir_.path() / t);
  std::filesystem::create_directory(dir_.path() / "folder.rc");  // a directory is not a track
  game_.number = 3;
  EXPECT_FALSE(run_menu("wait 2\n" + click(kStart) + "wait 2\nkey Enter\n"));
  EXPECT_EQ(exit_code_, 0);
  EXPECT_EQ(game_.number, 1);
}

}  // namespace
}  // namespace menu_test
