// Whole runs of pc_probe on the headless PC: scripted keys, typing, typematic, mouse and clicks
// end up as known pixels in the `shot` PNG; a script that runs out or has a mistake fails clearly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "support/png_pixels.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using RunResult = testing_support::CommandRun;

// Runs pc_probe with the given options, stderr merged into the output.
RunResult run_probe_with(const std::string& options) {
  return testing_support::run_command(std::string(PC_PROBE_PATH) + " " + options);
}

RunResult run_probe(const testing_support::TempDir& dir, const std::string& script, std::string shots = {}) {
  dir.write("script.txt", script);
  if (shots.empty()) shots = dir.str();
  return run_probe_with("--headless --script '" + (dir.path() / "script.txt").string() + "' --shots '" +
                        shots + "'");
}

// The probe's palette: entry k = (k >> 2, k & 63, 63 - (k >> 2)), each scaled v * 255 / 63.
uint32_t probe_colour(int k) {
  const auto s = [](int v) { return static_cast<uint32_t>(v * 255 / 63); };
  return s(k >> 2) << 16 | s(k & 63) << 8 | s(63 - (k >> 2));
}

TEST(Probe, ScriptedInputShowsUpInTheShot) {
  testing_support::TempDir dir;
  const auto run = run_probe(dir,
                             "# every kind of event\n"
                             "key A\n"
                             "key Enter\n"
                             "key Up\n"
                             "type \"жA\"\n"
                             "wait 5\n"
                             "hold b 40\n"
                             "key F12\n"
                             "mouse 100 50\n"
                             "press left\n"
                             "release left\n"
                             "click left 400 120\n"
                             "shot probe.png\n"
                             "key Esc\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const auto shot = testing_support::read_png(dir.path() / "probe.png");
  ASSERT_TRUE(shot);
  const testing_support::Pixels& png = *shot;
  ASSERT_EQ(png.width, 320);
  ASSERT_EQ(png.height, 200);

  // Held 40 ticks: the press, then repeats at 9 ticks held and every 1.8207 ticks after, up to
  // 39 ticks held: 1 + floor(30 / 1.8207) = 17 repeats.
  std::vector<int> keys = {'A', 13, 0, 72, 0xA6, 'A'};
  keys.insert(keys.end(), 18, 'b');
  keys.insert(keys.end(), {0, 134});
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(png.at(static_cast<int>(i), 0), probe_colour(keys[i])) << "key " << i;
  EXPECT_EQ(png.at(static_cast<int>(keys.size()), 0), probe_colour(0));  // nothing more was typed

  // Presses at driver (100, 50) and (400, 120): pixels (50, 50) and (200, 120), 4x4 blocks.
  for (const auto& [x, y] : {std::pair{50, 50}, std::pair{200, 120}}) {
    EXPECT_EQ(png.at(x, y), probe_colour(15));
    EXPECT_EQ(png.at(x + 3, y + 3), probe_colour(15));
    EXPECT_EQ(png.at(x + 4, y), probe_colour(0));
    EXPECT_EQ(png.at(x, y - 1), probe_colour(0));
  }
}

TEST(Probe, ScriptThatEndsWhileTheProgramWaitsFailsClearly) {
  testing_support::TempDir dir;
  const auto run = run_probe(dir, "key A\nwait 2\n# nothing more\n");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(
      run.output.find("headless: the input script ended (line 2) but the program is still waiting for input"),
      std::string::npos)
      << run.output;
}

TEST(Probe, HeadlessWithoutAScriptFailsClearlyInsteadOfWaitingForEver) {
  const auto run = run_probe_with("--headless");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.output.find("headless: the input script holds no events (give them with --script FILE)"),
            std::string::npos)
      << run.output;
}

TEST(Probe, MistakesInTheScriptStopTheRunBeforeItStarts) {
  testing_support::TempDir dir;
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {{"key A\nkey Entr\nkey Esc\n", "script line 2: unknown key 'Entr'"},
                        {"wait 1\n\nsnap x.png\n", "script line 3: unknown command 'snap'"}};
  for (const auto& c : cases) {
    const auto run = run_probe(dir, c.script);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

TEST(Probe, AShotThatCannotBeWrittenFailsTheRun) {
  testing_support::TempDir dir;
  const auto run =
      run_probe(dir, "\xEF\xBB\xBFkey A\r\nshot a.png\r\nkey Esc\r\n", (dir.path() / "no-such-dir").string());
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_NE(run.output.find("headless: script line 2: cannot write the shot"), std::string::npos)
      << run.output;
}

// The window's close in a script: the latched request and the Alt+F4 key; a second close more
// than two seconds later is a new first one, one right after it ends the program with 0.
TEST(Probe, CloseIsTheWindowsCloseAndASecondOneSoonAfterEndsTheProgram) {
  testing_support::TempDir dir;
  const auto run = run_probe(dir,
                             "shot before.png\n"
                             "close\n"
                             "wait 2\n"
                             "shot first.png\n"
                             "wait 40\n"
                             "close\n"
                             "wait 30\n"
                             "close\n"
                             "key a\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const auto before = testing_support::read_png(dir.path() / "before.png");
  const auto first = testing_support::read_png(dir.path() / "first.png");
  ASSERT_TRUE(before && first);
  EXPECT_EQ(before->at(319, 199), probe_colour(0));
  EXPECT_EQ(first->at(319, 199), probe_colour(200));  // the request stands
  EXPECT_EQ(first->at(0, 0), probe_colour(0));        // Alt+F4: 0, then 107
  EXPECT_EQ(first->at(1, 0), probe_colour(107));
}

// A notice is kept out of the picture: a plain shot is what the program drew, `with-notice`
// shows it as the window would (a dark box at the top), for about two seconds; each notice is
// also a line on stderr.
TEST(Probe, NoticesShowOnlyInShotsThatAskForThemAndOnStderr) {
  testing_support::TempDir dir;
  const auto run = run_probe(dir,
                             "key n\n"
                             "wait 2\n"
                             "shot plain.png\n"
                             "shot lit.png with-notice\n"
                             "wait 40\n"
                             "shot late.png with-notice\n"
                             "key Esc\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("headless: notice at tick 1: probe notice"), std::string::npos) << run.output;
  const auto plain = testing_support::read_png(dir.path() / "plain.png");
  const auto lit = testing_support::read_png(dir.path() / "lit.png");
  const auto late = testing_support::read_png(dir.path() / "late.png");
  ASSERT_TRUE(plain && lit && late);
  // The box of 12 characters is 106 wide, centred: its edge at x 107, y 4; inside it dark.
  EXPECT_EQ(lit->at(107, 4), 0x9A9A9Au);
  EXPECT_EQ(lit->at(109, 6), 0x101010u);
  EXPECT_EQ(plain->at(107, 4), probe_colour(0));
  EXPECT_EQ(late->at(107, 4), probe_colour(0));
  EXPECT_EQ(plain->pixels, late->pixels);
}

// A save killed before its commit leaves a temporary file; the next start removes it (its writer
// is gone) and leaves everything else.
TEST(Probe, TheStartRemovesTemporariesOfDeadWriters) {
  testing_support::TempDir dir;
  const std::string pattern = pc::temporary_pattern(dir.path(), "Name.txt");
  const std::string mine = std::filesystem::path(pattern).filename().string();
  // The same host's writer with a process id no process has (above the kernel's limit).
  const std::string prefix = mine.substr(0, mine.rfind('-', mine.rfind('-') - 1));
  const std::string stale = prefix + "-99999999-Ab12Cd";
  dir.write(stale, "half a file");
  dir.write("Name.txt", "Ivan");
  dir.write("script.txt", "key Esc\n");
  const auto run = testing_support::run_command("cd '" + dir.str() + "' && " + PC_PROBE_PATH +
                                                " --headless --script script.txt");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / stale));
  EXPECT_EQ(dir.read("Name.txt"), "Ivan");
}

TEST(Probe, UnknownHostOptionValueIsRejected) {
  const auto run = run_probe_with("--headless --seed x");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.output.find("--seed wants a whole number"), std::string::npos) << run.output;
}

}  // namespace
