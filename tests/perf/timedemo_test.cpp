// `kestrun --timedemo SCRIPT`: the game runs the script on the headless PC exactly as
// `--headless --script SCRIPT` does (the same log), then reports its frames and time.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Start the first track, start the race, let the count-in and 30 frames pass, leave the race
// and the menu.
constexpr const char* kScript =
    "wait 10\nkey Enter\nwait 10\nkey Space\nwait 50\nkey Esc\nwait 10\nkey Esc\n";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path game_dir(const testing_support::TempDir& root, const std::string& name) {
  const fs::path dir = root.path() / name;
  fs::create_directories(dir);
  const fs::path data(KESTRUN_DATA_DIR);
  fs::copy_file(data / "training.rc", dir / "training.rc");
  fs::copy_file(data / "stand8x8.fnt", dir / "stand8x8.fnt");
  std::ofstream(dir / "race.script") << kScript;
  return dir;
}

TEST(Timedemo, RunsTheScriptAsHeadlessDoesAndReportsItsFrames) {
  testing_support::TempDir root;
  const fs::path timed = game_dir(root, "timed"), plain = game_dir(root, "plain");
  const auto t = testing_support::run_command("cd '" + timed.string() +
                                              "' && '" KESTRUN_BINARY "' --timedemo race.script --seed 5");
  const auto h = testing_support::run_command(
      "cd '" + plain.string() + "' && '" KESTRUN_BINARY "' --headless --script race.script --seed 5");
  ASSERT_TRUE(t.exited) << t.output;
  EXPECT_EQ(t.exit_code, 0) << t.output;
  EXPECT_EQ(h.exit_code, 0) << h.output;
  const std::string log = read_file(timed / "Log.txt");
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(log, read_file(plain / "Log.txt"));

  const auto at = t.output.find("timedemo: ");
  ASSERT_NE(at, std::string::npos) << t.output;
  unsigned long long frames = 0;
  double seconds = 0, rate = 0;
  ASSERT_EQ(std::sscanf(t.output.c_str() + at, "timedemo: %llu frames in %lf s, %lf frames a second", &frames,
                        &seconds, &rate),
            3)
      << t.output;
  // The still start screen, the screen after the space bar, the 20 frames of the count-in, then
  // one frame a tick until the Esc is read.
  EXPECT_GT(frames, 22u + 20u);
  EXPECT_LT(frames, 22u + 60u);
  EXPECT_GT(seconds, 0);
}

TEST(Timedemo, WithoutAScriptSaysSo) {
  const auto r = testing_support::run_command("'" KESTRUN_BINARY "' --timedemo");
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("--timedemo needs a script"), std::string::npos) << r.output;
}

}  // namespace
