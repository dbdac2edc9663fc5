// Closing the window (the Alt+F4 key a close sends) ends the picture editor from every screen:
// at once where nothing is unsaved, after the save question where the picture differs from its
// file; a save that fails keeps the editor open. And F2 says that the picture was saved.
#include <gtest/gtest.h>

#include "session.h"

namespace rasterpad_test {
namespace {

using testing_support::TempDir;

struct CloseCase {
  const char* what;
  std::vector<std::string> args;
  std::string script;    // after the editor (or the chooser) has settled
  std::string expected;  // "a.im" afterwards
  std::string prompt;    // when not empty: the text in row 3 from column 60 before the close
};

// "a.im" holds a 2x2 picture of colour 1; a right click on (1, 1) makes the picture differ.
TEST(CloseTest, ACloseEndsTheProgramWithTheFileAsTheAnswersLeaveIt) {
  const std::string old = filled(2, 2, 1), changed = picture(2, 2, {0, 1, 1, 1});
  const std::vector<CloseCase> cases = {
      {"unchanged picture: no question", {"a.im"}, "close\n", old},
      {"changed, yes", {"a.im"}, "click right 4 4\nwait 1\nclose\nwait 3\nkey y\n", changed},
      {"changed, no", {"a.im"}, "click right 4 4\nwait 1\nclose\nwait 3\nkey n\n", old},
      {"the chooser: no exit question", {}, "close\n", old},
      // "New" (column 20, row 3 beside one file), two letters of a name, then the close.
      {"the chooser's name field",
       {},
       "click left 156 20\nwait 3\ntype \"bc\"\nwait 3\nshot field.png\nclose\n",
       old,
       "Enter name of file:"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("a.im", old);
    Script s;
    s.settle().line(c.script.substr(0, c.script.size() - 1));
    EXPECT_EQ(run_rasterpad(dir, s, c.args), 0) << c.what;
    EXPECT_EQ(dir.read("a.im"), c.expected) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "bc.im")) << c.what;
    if (!c.prompt.empty()) EXPECT_EQ(shot(dir, "field.png").text(60, 3, c.prompt.size()), c.prompt) << c.what;
  }
}

// A directory under the picture's name opens as a new picture and can never be saved over.
TEST(CloseTest, AFailedSaveAtACloseKeepsTheEditorOpen) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "f.im");
  Script s;
  // The close asks, yes fails and says so; a close at the message only takes the message away.
  s.settle().key("Alt+F4").wait(3).key("y").wait(3).shot("error.png");
  s.key("Alt+F4").wait(3).shot("editing.png").key("Esc").wait(3).key("n").wait(3).quit();
  EXPECT_EQ(run_rasterpad(dir, s, {"f.im"}), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "f.im"));
  EXPECT_EQ(shot(dir, "error.png").text(33, 24, 16), "Error in saving!");
  const Screen editing = shot(dir, "editing.png");
  EXPECT_EQ(editing.text(79, 48, 2), "F2");
  EXPECT_EQ(editing.text(33, 24, 16), std::string(16, ' '));
}

TEST(CloseTest, F2SaysThatThePictureWasSaved) {
  TempDir dir;
  Script s;
  s.settle().click(79, 48).key("Esc").wait(3).quit();
  testing::internal::CaptureStderr();
  const int code = run_rasterpad(dir, s, {"new.im"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  EXPECT_NE(said.find("Saved new.im"), std::string::npos) << said;
  EXPECT_EQ(dir.read("new.im"), filled(20, 20, 0));
}

}  // namespace
}  // namespace rasterpad_test
