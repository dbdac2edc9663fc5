// Whole sessions of kestrun-later from the start menu on the headless PC: a track and a bus
// picked, a name typed, a race driven to the finish through the control field, the result in the
// file, the results screen showing it, its replay played to the end, the run chosen as opponent
// and seen in the next race; and the names file, read at the start and written at the end.
#include <gtest/gtest.h>

#include <string>

#include "kestrun_later/program.h"
#include "later_fixture.h"
#include "pc/host/host.h"
#include "support/png_pixels.h"
#include "support/run_command.h"
#include "text/cp866.h"

namespace {

using namespace later_test;
using testing_support::read_png;
using testing_support::TempDir;

int run_program(const TempDir& dir, const std::string& script) {
  auto pc = make_pc(dir.path(), script);
  if (!pc) return -1;
  return pc::host::run(*pc, [](pc::Pc& p) { kestrun_later::later_main(p); });
}

// Yellow pixels of the view (the opponent's bus is the only yellow thing on the training loop).
int yellow_in_view(const testing_support::Pixels& p) {
  return p.count(0, 0, 639, 351, kYellow);
}

TEST(Session, RaceResultsReplayAndOpponent) {
  TempDir dir;
  copy_track(dir.path(), "town");
  copy_track(dir.path(), "training");  // listed after town.rc
  const later::TTrack track = open_track(dir.path(), "training.rc");
  const kestrun_later::Drive d = kestrun_later::drive_route(track, 1, route_of("training"));
  ASSERT_TRUE(d.finished);
  const std::string script =
      // The menu: the second track, the second bus (ЛИАЗ, manual), a new name.
      std::string("wait 2\nkey Down\nkey Right\n") + "type \"Petya\"\nshot menu.png\nkey Enter\n" + d.script +
      // The finish's message, then the results screen: three stored runs, then ours.
      "wait 2\nshot finish.png\nkey Enter\nwait 2\nkey F2\nwait 2\nkey Space\nkey Space\nkey Space\nwait 2\n"
      "shot result4.png\nkey Space\nwait 2\nshot nomore.png\nkey Home\nwait 2\n"
      "key Space\nkey Space\nkey Space\nwait 2\n"
      // Its replay at 16x until it has played to its end.
      "key Enter\nwait 2\nkey .\nkey .\nkey .\nkey .\nwait 200\nshot replay_end.png\nkey Esc\nwait 2\n"
      // Chosen as the opponent, then the next race: the player stands, the opponent drives off.
      "key o\nwait 2\nkey Enter\nwait 2\nkey Esc\nwait 2\nkey Enter\nwait 100\nshot opponent.png\n"
      "key Esc\nwait 2\nkey Enter\nwait 2\nkey Esc\n";
  ASSERT_EQ(run_program(dir, script), 0);

  // The result appended after the three stored ones, as the file layer reads it back.
  const auto results = results_of(dir.path(), "training.rc");
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[3]->Name, "Petya");
  EXPECT_EQ(results[3]->Bus, 1);
  EXPECT_EQ(results[3]->Time, std::floor(d.time));
  EXPECT_EQ(read_bytes(dir.path() / "town.rc"), read_bytes(kLaterData / "town.rc"));

  const auto result4 = read_png(dir.path() / "result4.png"), nomore = read_png(dir.path() / "nomore.png");
  ASSERT_TRUE(result4 && nomore);
  // The fourth result is there (no message), the fifth is not ("Больше нет результатов!" in red).
  EXPECT_EQ(result4->count(10, 200, 300, 249, kLightRed), 0);
  EXPECT_GT(nomore->count(10, 200, 300, 249, kLightRed), 20);
  // The replay has run to its end: the slider is full and "финиш" is shown.
  const auto replay = read_png(dir.path() / "replay_end.png");
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->at(627, 394), kLightCyan);
  EXPECT_GT(replay->count(425, 410, 480, 426, kLightGreen), 10);
  // The first race had no opponent, the second one has it in the view.
  const auto finish = read_png(dir.path() / "finish.png"), opponent = read_png(dir.path() / "opponent.png");
  ASSERT_TRUE(finish && opponent);
  EXPECT_EQ(yellow_in_view(*finish) - finish->count(90, 190, 550, 290, kYellow), 0);
  EXPECT_GT(yellow_in_view(*opponent), 30);
  // The new name was added to the list, and the list written at the end.
  EXPECT_EQ(read_bytes(dir.path() / "names.txt"), "Petya");
}

TEST(Session, NamesFileIsWrittenBackByteForByte) {
  TempDir dir;
  copy_track(dir.path(), "training");
  dir.write("names.txt", std::string("ANNA\r\nBOB"));
  // The name picked from the list (Tab), a race quit at once, leave.
  ASSERT_EQ(
      run_program(dir, "wait 2\nkey Tab\nkey Enter\nwait 3\nkey Esc\nwait 2\nkey Enter\nwait 2\nkey Esc\n"),
      0);
  EXPECT_EQ(read_bytes(dir.path() / "names.txt"), "ANNA\r\nBOB");
}

TEST(Session, ANewNameIsAddedAndTheListSorted) {
  TempDir dir;
  copy_track(dir.path(), "training");
  dir.write("names.txt", std::string("ZOE\r\nANNA"));
  ASSERT_EQ(run_program(dir,
                        "wait 2\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
                        "type \"MIKE\"\nkey Enter\nwait 3\nkey Esc\nwait 2\nkey Enter\nwait 2\nkey Esc\n"),
            0);
  EXPECT_EQ(read_bytes(dir.path() / "names.txt"), "ANNA\r\nMIKE\r\nZOE");
}

// The window's close ends the program from the menu and from the results screen, the names list
// written as at every end.
TEST(Session, ACloseEndsTheProgramFromTheMenuAndTheResults) {
  for (const char* script : {"wait 2\nclose\n", "wait 2\nkey F2\nwait 3\nclose\n"}) {
    TempDir dir;
    copy_track(dir.path(), "training");
    dir.write("names.txt", std::string("ZOE\r\nANNA"));
    ASSERT_EQ(run_program(dir, std::string("wait 2\ntype \"MIKE\"\n") + script), 0) << script;
    EXPECT_EQ(read_bytes(dir.path() / "names.txt"), "ZOE\r\nANNA") << script;
  }
}

TEST(Session, RefusalsOfTheResultsScreen) {
  // A track without results: "Нет результатов!", and view and opponent refuse.
  TempDir dir;
  copy_track(dir.path(), "training");
  const std::string t = read_bytes(dir.path() / "training.rc");
  const later::TTrack track = open_track(dir.path(), "training.rc");
  const auto bytes = later::TrackBytes(track);
  std::ofstream(dir.path() / "training.rc", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(run_program(dir,
                        "wait 2\nkey F2\nwait 2\nshot none.png\nkey Enter\nwait 2\nshot refused.png\n"
                        "key Enter\nwait 2\nkey Esc\nwait 2\nkey Esc\n"),
            0);
  const auto none = read_png(dir.path() / "none.png"), refused = read_png(dir.path() / "refused.png");
  ASSERT_TRUE(none && refused);
  EXPECT_GT(none->count(10, 200, 300, 249, kLightRed), 20);
  // The refusal's dialog (its yellow frame) in the middle of the screen.
  EXPECT_GT(refused->count(90, 150, 550, 330, kYellow), 400);
}

}  // namespace

namespace {

// The program's command line, as a user types it: the options every program of the suite takes.
TEST(CommandLine, HelpVersionAndABadOption) {
  struct Case {
    const char* args;
    int code;
    const char* says;
  };
  const Case cases[] = {{"--help", 0, "kestrun-later"},
                        {"--version", 0, "1."},
                        {"--frobnicate", 2, "frobnicate"},
                        {"extra-argument", 2, "too many arguments"}};
  for (const Case& c : cases) {
    const auto run = testing_support::run_command(std::string(KESTRUN_LATER_BINARY) + " " + c.args);
    ASSERT_TRUE(run.exited) << c.args;
    EXPECT_EQ(run.exit_code, c.code) << c.args;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
  }
}

}  // namespace
