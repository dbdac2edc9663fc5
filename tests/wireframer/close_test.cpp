// Closing the window (the script's close: the request and the Alt+F4 key it sends) ends the model editor from
// every screen: at once where nothing is unsaved, after "Сохранить (Y / N)?" where the set changed (also from
// a name field or the import picker); a save that fails keeps the run going. And "Сохранить" tells the user
// that the set was saved.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace wireframer_test {
namespace {

using models::T3DPoint;
using testing_support::TempDir;

models::TMap two_models() {
  return set_of({model("A", {T3DPoint::from_ends(2, 8, 3, 10, 8, 3)}),
                 model("B", {T3DPoint::from_ends(2, 8, 12, 10, 8, 12)})});
}

std::string bytes_of(const models::TMap& map) {
  const auto b = models::encode_map(map);
  return std::string(b.begin(), b.end());
}

TEST(CloseSession, ACloseEndsTheProgramWithTheSetAsTheAnswersLeaveIt) {
  const std::string original = bytes_of(two_models());
  auto added = two_models();
  added.Models[0].Lines[1] = T3DPoint::from_ends(1, 8, 1, 4, 8, 1);
  added.Models[0].Count = 2;
  const std::string add = drag(cell_x(1), cell_y(1), cell_x(4), cell_y(1));
  struct Case {
    const char* what;
    bool open_set;  // the set named on the command line, else the picker first
    std::string script;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"unchanged: no question", true, "close\n", original},
      {"changed, y", true, add + "close\nwait 3\nkey y\n", bytes_of(added)},
      {"changed, n", true, add + "close\nwait 3\nkey n\n", original},
      {"the open picker", false, "close\n", original},
      {"the picker's new name", false, picker_entry(2) + "type \"NEW\"\nclose\n", original},
      // The rename field gives way; the run asks (a set renamed is changed), n keeps the file.
      {"a name field of the run", true, list_name(1) + "type \"Z\"\nclose\nwait 3\nkey n\n", original},
      {"the import picker", true, add + kImport + "close\nwait 3\nkey y\n", bytes_of(added)},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_set(dir, "SET.D3D", two_models());
    const std::vector<std::string> args =
        c.open_set ? std::vector<std::string>{"SET.D3D"} : std::vector<std::string>{};
    EXPECT_EQ(run_editor(dir, "wait 3\n" + c.script, args), 0) << c.what;
    EXPECT_EQ(dir.read("SET.D3D"), c.expected) << c.what;
    EXPECT_FALSE(dir.exists("NEW.D3D")) << c.what;
  }
}

// A directory under the set's name: the new set can never be saved over it.
TEST(CloseSession, AFailedSaveAtACloseKeepsTheRunGoing) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "DIR.D3D");
  const std::string script = "wait 3\nkey Enter\nwait 3\nclose\nwait 3\nkey y\nwait 3\nshot still.png\n" +
                             kExit + "key n\nwait 3\n" + kPickerExit;
  ASSERT_EQ(run_editor(dir, script, {"DIR.D3D"}), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "DIR.D3D"));
  const auto still = read_shot(dir.path() / "still.png");
  ASSERT_TRUE(still);
  EXPECT_EQ(still->at(75, 190), kGreen);                       // still the editor
  EXPECT_GT(still->count(170, 330, 400, 340, kLightRed), 40);  // saying that the save failed
}

TEST(CloseSession, SaveTellsTheUserOnceAPress) {
  TempDir dir;
  write_set(dir, "SET.D3D", two_models());
  testing::internal::CaptureStderr();
  const int code = run_editor(dir, "wait 3\n" + kSave + "close\n", {"SET.D3D"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  const std::string line = ": Сохранено: SET.D3D\n";
  ASSERT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << said;
}

}  // namespace
}  // namespace wireframer_test
