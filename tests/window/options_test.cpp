// The options every program shares, run as a user would from a shell: what each one prints and
// the exit code, for the three programs; and a program that cannot open a window stopping at once
// with a message that names --headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using testing_support::run_command;

struct Case {
  std::string args;
  int code;
  std::string says;  // a part of what it prints
};

const std::vector<std::string> kPrograms = {KESTRUN_BIN, WIREFRAMER_BIN, RASTERPAD_BIN};

std::string name_of(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

TEST(ProgramOptions, EveryProgramAnswersTheCommonOptionsWithTheRightExitCode) {
  testing_support::TempDir dir;
  const std::vector<Case> cases = {
      {"--help", 0, "--headless"},
      {"--help", 0, "--scale N"},
      {"--version", 0, " 1.0"},
      {"--bogus", 2, "unknown option --bogus"},
      {"--scale", 2, "--scale needs a value"},
      {"--help", 0, "--scale fit"},
      {"--help", 0, "--lang ru|en"},
      {"--scale 0", 2, "--scale wants fit or a whole number 1..16, not '0'"},
      {"--scale fitt", 2, "not 'fitt'"},
      {"--lang de", 2, "no language 'de' (ru or en)"},
      {"--lang", 2, "--lang needs a language: ru or en"},
      {"--headless --lang en --scale fit", 3, ""},
      {"--headless --lang=ru --scale=FIT", 3, ""},
      {"--scale 17", 2, "not '17'"},
      {"--scale=x", 2, "not 'x'"},
      {"--seed -1", 2, "--seed wants a whole number"},
      {"--mem", 2, "--mem needs a value"},
      {"--fullscreen=yes", 2, "--fullscreen takes no value"},
      {"--headless --script", 2, "--script needs a value"},
      {"--headless --script missing.script", 1, "missing.script"},
      // An empty script: the program waits for input that never comes.
      {"--headless --fullscreen --scale 3", 3, ""},
  };
  for (const auto& program : kPrograms) {
    for (const auto& c : cases) {
      const auto run =
          run_command("cd '" + dir.path().string() + "' && env -u DISPLAY '" + program + "' " + c.args);
      const std::string what = name_of(program) + " " + c.args;
      ASSERT_TRUE(run.exited) << what << ": " << run.output;
      EXPECT_EQ(run.exit_code, c.code) << what << ": " << run.output;
      EXPECT_NE(run.output.find(c.says), std::string::npos) << what << ": " << run.output;
      // No window was asked for: nothing is said about a display.
      if (c.args.find("--headless") != std::string::npos) {
        EXPECT_EQ(run.output.find("window"), std::string::npos) << what << ": " << run.output;
      }
    }
    const auto help = run_command("'" + program + "' --help");
    EXPECT_EQ(help.output.rfind("usage: " + name_of(program), 0), 0u) << help.output;
  }
  // The game's --version names the menu's own version line as the original's text.
  const auto version = run_command("'" + kPrograms[0] + "' --version");
  EXPECT_EQ(
      version.output,
      "kestrun 1.0\n(the line \"Kestrun V 1.09\" on its screen is the original program's own text, kept "
      "as it was)\n");
  EXPECT_EQ(run_command("'" + kPrograms[1] + "' --version").output, "wireframer 1.0\n");
  // The game takes no file; the editors take one.
  EXPECT_EQ(run_command("env -u DISPLAY '" + kPrograms[0] + "' --headless x.rc").exit_code, 2);
  EXPECT_EQ(run_command("env -u DISPLAY '" + kPrograms[1] + "' --headless a.d3d b.d3d").exit_code, 2);
}

TEST(ProgramOptions, WithoutADisplayTheProgramStopsAtOnceNamingHeadless) {
  for (const auto& program : kPrograms) {
    // Asked for X11, and left to SDL's own choice (which would end on a driver that draws nowhere).
    for (const std::string env : {"SDL_VIDEODRIVER=x11 ", ""}) {
      const auto run = run_command("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env +
                                   "timeout 20 '" + program + "'");
      ASSERT_TRUE(run.exited) << run.output;
      EXPECT_EQ(run.exit_code, 1) << env << run.output;
      EXPECT_NE(run.output.find("--headless --script FILE"), std::string::npos) << run.output;
    }
  }
}

}  // namespace
