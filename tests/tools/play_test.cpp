// scripts/play takes what the user typed from the directory it was called in, though the program
// runs in play/PROGRAM/: the values of --script and --shots, and file names that are there or
// have a '/' in them, become absolute; a bare name that is not there stays for the program. Its
// dry run prints the program and the arguments it would start it with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

TEST(ScriptsPlay, PathsTheUserTypedAreTakenFromWhereTheScriptWasCalled) {
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  dir.write("sub/mine.D3D", "");
  dir.write("sub/en", "");  // a file of that name does not make --lang's value a path
  dir.write("drive.txt", "wait 1\n");
  const std::string d = dir.str();
  struct Case {
    std::string args;
    std::vector<std::string> started;  // $D is the test's directory
  };
  const std::vector<Case> cases = {
      {"", {"kestrun"}},
      {"rasterpad --headless --script ../drive.txt --shots shots",
       {"rasterpad", "--headless", "--script", "$D/drive.txt", "--shots", "$D/sub/shots"}},
      {"wireframer --script=../drive.txt --shots=/tmp/x mine.D3D",
       {"wireframer", "--script=$D/drive.txt", "--shots=/tmp/x", "$D/sub/mine.D3D"}},
      // A bare name that is not here is the program's own (the demo set in play/wireframer/).
      {"wireframer town.D3D", {"wireframer", "town.D3D"}},
      {"wireframer ./new.D3D", {"wireframer", "$D/sub/new.D3D"}},
      // Option values are never taken for file names; after -- everything is one.
      {"kestrun --seed 5 --scale 2 --mem 600000",
       {"kestrun", "--seed", "5", "--scale", "2", "--mem", "600000"}},
      {"wireframer --lang en", {"wireframer", "--lang", "en"}},
      {"rasterpad -- ../drive.txt", {"rasterpad", "--", "$D/drive.txt"}},
      {"kestrun --timedemo ../drive.txt", {"kestrun", "--timedemo", "$D/drive.txt"}},
      // Options with no program before them go to the game.
      {"--version", {"kestrun", "--version"}},
      {"--scale 2 --fullscreen", {"kestrun", "--scale", "2", "--fullscreen"}},
  };
  for (const Case& c : cases) {
    const auto run =
        testing_support::run_command("cd '" + d + "/sub' && KESTRUN_PLAY_DRY_RUN=1 '" +
                                     std::string(PROJECT_SOURCE_DIR) + "/scripts/play' " + c.args);
    ASSERT_EQ(run.exit_code, 0) << c.args << "\n" << run.output;
    std::vector<std::string> expected;
    for (std::string e : c.started) {
      if (const auto at = e.find("$D"); at != std::string::npos) e.replace(at, 2, d);
      expected.push_back(e);
    }
    EXPECT_EQ(lines(run.output), expected) << c.args;
  }
  const auto bad = testing_support::run_command("KESTRUN_PLAY_DRY_RUN=1 '" + std::string(PROJECT_SOURCE_DIR) +
                                                "/scripts/play' pinball");
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.output.find("no program 'pinball'"), std::string::npos) << bad.output;
}

}  // namespace
