// The README stays true: its worked example track builds, loads and can be driven to its finish,
// and the tool paths it gives are where the build puts the tools.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

// A README that cannot be opened gives an empty string here, so it is the searches made in the
// text that fail.
std::string readme() {
  std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST(Readme, TheWorkedExampleTrackBuildsAndCanBeDriven) {
  const std::string text = readme();
  const auto marker = text.find("<!-- example track");
  ASSERT_NE(marker, std::string::npos) << "the README marks its example";
  // The opening fence must be bare, three backticks with the newline right behind them, and the 4
  // added below skips those four characters. With a language word after the backticks this search
  // would run on to the closing fence.
  const auto open = text.find("```\n", marker);
  const auto close = text.find("```", open + 4);
  ASSERT_NE(close, std::string::npos);
  testing_support::TempDir dir;
  dir.write("mytrack.track", text.substr(open + 4, close - open - 4));
  const std::string rctool = RCTOOL_PATH;
  const auto built = testing_support::run_command(rctool + " build '" + dir.str() + "/mytrack.track' '" +
                                                  dir.str() + "/mytrack.rc'");
  // Asserted rather than expected, because the info and view steps below read the mytrack.rc that
  // this step writes.
  ASSERT_EQ(built.exit_code, 0) << built.output;
  const auto info = testing_support::run_command(rctool + " info '" + dir.str() + "/mytrack.rc'");
  EXPECT_EQ(info.exit_code, 0) << info.output;
  // What the README promises info says.
  EXPECT_TRUE(contains(info.output, "race loader: loads it")) << info.output;
  EXPECT_TRUE(contains(info.output, "finish reachable from the start: yes")) << info.output;
  EXPECT_FALSE(contains(info.output, "problem")) << info.output;
  const auto view = testing_support::run_command(
      rctool + " view '" + dir.str() + "/mytrack.rc' --aspect --sky 2 -o '" + dir.str() + "/look.png'");
  EXPECT_EQ(view.exit_code, 0) << view.output;
  EXPECT_TRUE(dir.exists("look.png"));
}

TEST(Readme, ToolPathsAreWhereTheBuildPutsThem) {
  const std::string text = readme();
  for (const std::string& tool : {std::string(RCTOOL_PATH), std::string(FONTSHEET_PATH)}) {
    // build/tools/NAME/NAME, as the README says.
    const std::string name = tool.substr(tool.rfind('/') + 1);
    // The name is what follows the last slash: a path ending in tools/rctool/rctool gives rctool,
    // which must then stand twice, as directory and as program.
    EXPECT_TRUE(tool.ends_with("/tools/" + name + "/" + name)) << tool;
  }
  // These are searched for word for word, so rewording the lines in the README fails the test even
  // when the paths still hold.
  EXPECT_TRUE(contains(text, "build/tools/rctool/rctool build mytrack.track mytrack.rc"));
  EXPECT_TRUE(contains(text, "The tools are built in `build/tools/NAME/NAME`"));
}

}  // namespace
