// Whole editing sessions on the headless PC: a new set made from the picker with clicks and drags
// and read back byte for byte, selection and renaming in the model list, deletion by the right
// button, import with and without a name, "Удалить", the tenth model, leaving with and without
// the question, and presses carried from one screen into the next.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench.h"
#include "editor_fixture.h"
#include "support/program_end.h"
#include "text/cp866.h"

namespace wireframer_test {
namespace {

using models::T3DPoint;
using testing_support::TempDir;

std::string backspaces(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "key Backspace\n";
  return s;
}

std::string bytes_of(const models::TMap& map) {
  const auto b = models::encode_map(map);
  return std::string(b.begin(), b.end());
}

uint8_t masked(char c) {
  return static_cast<uint8_t>(c) ^ models::NameMask;
}

TEST(EditorSession, NewSetFromThePickerWithThreeSegmentsRenamedSavedAndShownAgain) {
  TempDir dir;
  std::string script =
      "wait 3\nshot picker.png\n" + picker_entry(1) +  // "Новый", the only entry
      "type \"CAR\"\nkey Enter\nwait 3\n" +
      // The first frame makes "Новая модель" and asks for its name.
      "wait 2\n" + backspaces(12) + "type \"Корпус\"\nkey Enter\nwait 3\n" +
      // (2, 8, 3) to (10, 8, 3) on level 8.
      drag(cell_x(2), cell_y(3), cell_x(10), cell_y(3)) +
      // (10, 8, 3) to (6, 10, 12): the level goes up twice while the press is held.
      "mouse " + std::to_string(cell_x(10)) + " " + std::to_string(cell_y(3)) +
      "\nwait 2\npress left\nwait 2\nkey t\nwait 2\nkey t\nwait 2\nmouse " + std::to_string(cell_x(6)) + " " +
      std::to_string(cell_y(12)) + "\nwait 3\nrelease left\nwait 2\nkey g\nwait 2\nkey g\nwait 2\n" +
      // (6, 8, 12) to (2, 8, 3).
      drag(cell_x(6), cell_y(12), cell_x(2), cell_y(3)) + "shot drawn.png\n" +
      // Rename model 1 by clicking its name: " 1" after "Корпус".
      list_name(1) + "type \" 1\"\nkey Enter\nwait 3\n" + kSave + kExit + "shot back.png\n" + kPickerExit;
  ASSERT_EQ(run_editor(dir, script), 0);

  std::string want = {char(1), char(8)};
  for (const char c : std::string("Корпус 1"_cp)) want.push_back(char(masked(c)));
  want += std::string{char(3)} + "\xA2\x88\x33" + "\x6A\xA8\xC3" + "\x26\x88\x3C";
  EXPECT_EQ(dir.read("CAR.D3D"), want);

  // The picker: "Новый" in row 1, the help lines, "Выйти" in its green frame.
  const auto picker = read_shot(dir.path() / "picker.png");
  ASSERT_TRUE(picker);
  EXPECT_GT(picker->count(5, 1, 60, 9, kWhite), 10);
  EXPECT_EQ(picker->count(0, 11, 149, 260, kWhite), 0);
  EXPECT_GT(picker->count(150, 270, 499, 340, kWhite), 300);
  EXPECT_EQ(picker->at(500, 300), kGreen);
  EXPECT_EQ(picker->at(620, 340), kGreen);
  // Back in the picker after leaving: CAR.D3D, then "Новый".
  const auto back = read_shot(dir.path() / "back.png");
  ASSERT_TRUE(back);
  EXPECT_GT(back->count(5, 1, 60, 9, kWhite), 10);
  EXPECT_GT(back->count(5, 11, 60, 19, kWhite), 10);

  // Started again with CAR.D3D: the model is shown with the start view.
  const std::string again = "wait 4\nshot shown.png\n" + kExit + kPickerExit;
  ASSERT_EQ(run_editor(dir, again, {"CAR.D3D"}), 0);
  EXPECT_EQ(dir.read("CAR.D3D"), want);  // nothing changed, nothing asked, nothing written
  const auto shown = read_shot(dir.path() / "shown.png");
  ASSERT_TRUE(shown);
  // Segment 1 along row 99 from column 274 to 456 (depth 10.5 for y = 8).
  EXPECT_EQ(start_row(8, 3), 99);
  for (int x = start_column(2, 8); x <= start_column(10, 8); ++x) ASSERT_EQ(shown->at(x, 99), kWhite) << x;
  // Segment 2's far end (6, 10, 12), and the middle of segment 3.
  EXPECT_EQ(shown->at(start_column(6, 10), start_row(10, 12)), kWhite);
  const int mid_x = (start_column(6, 8) + start_column(2, 8)) / 2,
            mid_y = (start_row(8, 12) + start_row(8, 3)) / 2;
  EXPECT_GT(shown->count(mid_x - 1, mid_y, mid_x + 1, mid_y, kWhite), 0);
  // The model's name in row 1, its marker, the level label, the cursor at grid (5, 8, 10) under
  // the mouse at (320, 240), and the four green frames.
  EXPECT_GT(shown->count(10, 1, 100, 14, kWhite), 20);
  for (int x = 1; x <= 8; ++x) EXPECT_EQ(shown->at(x, 8), kWhite);
  EXPECT_GT(shown->count(170, 10, 240, 20, kWhite), 20);
  EXPECT_EQ(shown->at(start_column(5, 8), start_row(8, 10)), kLightRed);
  for (const int y : {190, 230, 270, 310}) EXPECT_EQ(shown->at(75, y), kGreen) << y;
  // The drawing in the first run showed the same lines.
  const auto drawn = read_shot(dir.path() / "drawn.png");
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->at(365, 99), kWhite);
}

models::TMap three_models() {
  return set_of({model("A", {T3DPoint::from_ends(2, 8, 3, 10, 8, 3)}),
                 model("B", {T3DPoint::from_ends(2, 8, 12, 10, 8, 12)}),
                 model("C", {T3DPoint::from_ends(7, 8, 0, 7, 8, 15)})});
}

TEST(EditorSession, MarkerColumnSelectsNameRenamesNewModelRowCreates) {
  TempDir dir;
  write_set(dir, "SET.D3D", three_models());
  const std::string script = "wait 3\n" + list_marker(2) + "shot second.png\n" +
                             // On the "Новая модель" text itself: nothing.
                             list_name(4) + "shot still.png\n" +
                             // Left of it: a new model, named "D".
                             list_marker(4) + "wait 2\nshot naming.png\n" + backspaces(12) +
                             "type \"D\"\nkey Enter\nwait 3\n" + "shot fourth.png\n" + list_marker(3) +
                             list_name(3) + backspaces(1) + "type \"Ц\"\nkey Enter\nwait 3\n" + kSave +
                             kExit + kPickerExit;
  ASSERT_EQ(run_editor(dir, script, {"SET.D3D"}), 0);
  const auto got = read_set(dir, "SET.D3D");
  ASSERT_TRUE(got);
  ASSERT_EQ(got->Count, 4);
  EXPECT_EQ(got->Models[0].Name, "A");
  EXPECT_EQ(got->Models[1].Name, "B");
  EXPECT_EQ(got->Models[2].Name, std::string("Ц"_cp));
  EXPECT_EQ(got->Models[3].Name, "D");
  EXPECT_EQ(got->Models[3].Count, 0);
  EXPECT_EQ(got->Models[2].Lines[0], three_models().Models[2].Lines[0]);

  // Model B active: its marker at row 23, none at row 8; B's line at row start_row(8, 12).
  const auto second = read_shot(dir.path() / "second.png");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->at(4, 23), kWhite);
  EXPECT_EQ(second->at(4, 8), kBlack);
  EXPECT_EQ(second->at(370, start_row(8, 12)), kWhite);
  EXPECT_EQ(second->at(370, start_row(8, 3)), kBlack);
  // The click on the "Новая модель" text changed nothing (but the cursor, which is at the mouse).
  const auto still = read_shot(dir.path() / "still.png");
  ASSERT_TRUE(still);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      if (x >= 160 || y >= 100) {
        ASSERT_EQ(still->at(x, y), second->at(x, y)) << x << "," << y;
      }
  EXPECT_EQ(still->at(4, 23), kWhite);
  // While the new model is named, its row holds only the name field's copy of "Новая модель":
  // the text as the library writes it at (10, 15 * 4 - 11 + 2), left-justified, vertically centred.
  const auto naming = read_shot(dir.path() / "naming.png");
  ASSERT_TRUE(naming);
  Bench ref;
  ref.graph.settextjustify(graph::LeftText, graph::CenterText);
  ref.graph.outtextxy(10, 15 * 4 - 9, "Новая модель"_cp);
  const int caret = 10 + ref.graph.textwidth("Новая модель"_cp) - 1;
  for (int y = 15 * 4 - 14; y <= 15 * 4 - 1; ++y)
    for (int x = 9; x < 160; ++x)
      if (x != caret) {
        ASSERT_EQ(naming->at(x, y) == kWhite, ref.px(x, y) == graph::White) << x << "," << y;
      }
  EXPECT_EQ(naming->at(caret, 15 * 4 - 11), kYellow);
  // Four models: the fourth marked, "Новая модель" moved to row 5.
  const auto fourth = read_shot(dir.path() / "fourth.png");
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->at(4, 53), kWhite);
  EXPECT_GT(fourth->count(10, 61, 100, 74, kWhite), 20);
}

TEST(EditorSession, RightButtonDeletesSegmentsAtTheCursorAndLeavingAsks) {
  TempDir dir;
  const auto s1 = T3DPoint::from_ends(2, 8, 3, 10, 8, 3), s2 = T3DPoint::from_ends(2, 8, 5, 10, 8, 5),
             s3 = T3DPoint::from_ends(6, 0, 0, 6, 15, 0);
  write_set(dir, "SET.D3D", set_of({model("M", {s1, s2, s3})}));
  const std::string original = dir.read("SET.D3D");
  // On grid (6, 8, 3): s1 passes through it, s2 is 2 away, s3 3 away. Left of the view nothing.
  const std::string del = "click right 100 " + std::to_string(cell_y(3)) + "\nwait 2\nclick right " +
                          std::to_string(cell_x(6)) + " " + std::to_string(cell_y(3)) + "\nwait 3\n";
  ASSERT_EQ(run_editor(dir, "wait 3\n" + del + kSave + kExit + kPickerExit, {"SET.D3D"}), 0);
  EXPECT_EQ(dir.read("SET.D3D"), bytes_of(set_of({model("M", {s2, s3})})));

  // A right press that removes nothing still counts as a change: "Выйти" asks; N keeps the file.
  write_set(dir, "SET.D3D", set_of({model("M", {s1, s2, s3})}));
  const std::string ask = "wait 3\nclick right " + std::to_string(cell_x(15)) + " " +
                          std::to_string(cell_y(15)) + "\nwait 3\n" + kExit +
                          "wait 2\nshot question.png\nkey N\nwait 3\n" + kPickerExit;
  ASSERT_EQ(run_editor(dir, ask, {"SET.D3D"}), 0);
  EXPECT_EQ(dir.read("SET.D3D"), original);
  const auto q = read_shot(dir.path() / "question.png");
  ASSERT_TRUE(q);
  EXPECT_GT(q->count(260, 175, 400, 185, kRed), 30);
}

TEST(EditorSession, LeavingWithAndWithoutChangesWithYAndN) {
  TempDir dir;
  write_set(dir, "SET.D3D", three_models());
  const std::string original = dir.read("SET.D3D");
  const std::string add = drag(cell_x(1), cell_y(1), cell_x(4), cell_y(1));
  // No change: no question, the picker comes straight back.
  ASSERT_EQ(run_editor(dir, "wait 3\n" + kExit + "shot picker.png\n" + kPickerExit, {"SET.D3D"}), 0);
  EXPECT_EQ(dir.read("SET.D3D"), original);
  // Changed, answered N after keys that are not an answer: nothing written.
  ASSERT_EQ(
      run_editor(
          dir, "wait 3\n" + add + kExit + "key a\nkey Enter\nkey Esc\nkey Up\nkey N\nwait 3\n" + kPickerExit,
          {"SET.D3D"}),
      0);
  EXPECT_EQ(dir.read("SET.D3D"), original);
  // A key other than Y or N leaves the question waiting (the script runs out while it asks).
  EXPECT_EQ(run_editor(dir, "wait 3\n" + add + kExit + "key Enter\nkey q\n", {"SET.D3D"}),
            pc::kScriptExhaustedExit);
  EXPECT_EQ(dir.read("SET.D3D"), original);
  // Changed, answered y: written.
  ASSERT_EQ(run_editor(dir, "wait 3\n" + add + kExit + "key y\nwait 3\n" + kPickerExit, {"SET.D3D"}), 0);
  auto want = three_models();
  want.Models[0].Lines[1] = T3DPoint::from_ends(1, 8, 1, 4, 8, 1);
  want.Models[0].Count = 2;
  EXPECT_EQ(dir.read("SET.D3D"), bytes_of(want));
  // A new file named in the picker does not exist until it is saved.
  ASSERT_EQ(run_editor(dir,
                       "wait 3\n" + kExit + picker_entry(2) +
                           "type \"NEW\"\nkey Enter\nwait 3\nkey Enter\nwait 3\n" + kExit +
                           "key n\nwait 3\n" + kPickerExit,
                       {"SET.D3D"}),
            0);
  EXPECT_FALSE(dir.exists("NEW.D3D"));
}

TEST(EditorSession, ImportKeepsANameOrTakesTheImportedOne) {
  TempDir dir;
  const auto x = model("X", {T3DPoint::from_ends(1, 1, 1, 2, 2, 2), T3DPoint::from_ends(3, 3, 3, 4, 4, 4)});
  const auto y = model("Y", {T3DPoint::from_ends(5, 5, 5, 6, 6, 6), T3DPoint::from_ends(7, 7, 7, 8, 8, 8),
                             T3DPoint::from_ends(9, 9, 9, 10, 10, 10)});
  write_set(dir, "OTHER.D3D", set_of({x, y}));
  write_set(dir, "MAIN.D3D", set_of({model("A", {T3DPoint::from_ends(0, 0, 0, 15, 15, 15)}), model("", {})}));
  const std::string other = dir.read("OTHER.D3D");
  // The import picker lists MAIN.D3D, OTHER.D3D and "Задать имя"; OTHER's models X and Y.
  const std::string script = "wait 3\n" + kImport + "shot files.png\n" + picker_entry(2) +
                             "shot models.png\n" + import_row(2) + list_marker(2) + kImport +
                             picker_entry(2) + import_row(1) + "shot imported.png\n" + kSave + kExit +
                             kPickerExit;
  ASSERT_EQ(run_editor(dir, script, {"MAIN.D3D"}), 0);
  auto want = set_of({y, x});
  want.Models[0].Name = "A";
  EXPECT_EQ(dir.read("MAIN.D3D"), bytes_of(want));
  EXPECT_EQ(dir.read("OTHER.D3D"), other);
  const auto files = read_shot(dir.path() / "files.png");
  ASSERT_TRUE(files);
  for (int k = 1; k <= 3; ++k) EXPECT_GT(files->count(5, 10 * k - 9, 60, 10 * k - 2, kWhite), 10) << k;
  EXPECT_EQ(files->count(0, 31, 639, 349, kWhite), 0);  // no help lines, no "Выйти" in import mode
  EXPECT_EQ(files->count(0, 0, 639, 349, kGreen), 0);
  const auto list = read_shot(dir.path() / "models.png");
  ASSERT_TRUE(list);
  EXPECT_GT(list->count(2, 1, 20, 8, kWhite), 5);
  EXPECT_GT(list->count(2, 16, 20, 23, kWhite), 5);
  EXPECT_EQ(list->at(500, 300), kGreen);  // "Отмена"

  // "Отмена" imports nothing and keeps the file name.
  const std::string cancel =
      "wait 3\n" + kImport + picker_entry(2) + "click left 560 320\nwait 3\n" + kSave + kExit + kPickerExit;
  ASSERT_EQ(run_editor(dir, cancel, {"MAIN.D3D"}), 0);
  EXPECT_EQ(dir.read("MAIN.D3D"), bytes_of(want));
}

TEST(EditorSession, ImportPickersNewFileNameTakesTheNextSaveButIsNoChange) {
  TempDir dir;
  write_set(dir, "MAIN.D3D", three_models());
  const std::string main_bytes = dir.read("MAIN.D3D");
  // "Задать имя" (row 2) with a file that does not exist: nothing imported, the set now goes to
  // COPY.D3D, shown under the list; nothing changed, so "Выйти" leaves without the question (a
  // question would hold the picker's "Выйти" click and the script would run out).
  const std::string rename = "wait 3\n" + kImport + picker_entry(2) + "type \"COPY\"\nkey Enter\nwait 4\n";
  ASSERT_EQ(run_editor(dir, rename + "shot renamed.png\n" + kExit + kPickerExit, {"MAIN.D3D"}), 0);
  EXPECT_EQ(dir.read("MAIN.D3D"), main_bytes);
  EXPECT_FALSE(dir.exists("COPY.D3D"));
  const auto shot = read_shot(dir.path() / "renamed.png");
  ASSERT_TRUE(shot);
  EXPECT_GT(shot->count(10, 172, 159, 180, kLightGray), 20);
  // "Сохранить" then writes the set to the new name, and the old file stays as it was.
  ASSERT_EQ(run_editor(dir, rename + kSave + kExit + kPickerExit, {"MAIN.D3D"}), 0);
  EXPECT_EQ(dir.read("MAIN.D3D"), main_bytes);
  EXPECT_EQ(dir.read("COPY.D3D"), main_bytes);
}

TEST(EditorSession, APressHeldOnTheClickedNameFinishesItsFieldAfterFivePasses) {
  TempDir dir;
  write_set(dir, "SET.D3D", three_models());
  const std::string original = dir.read("SET.D3D");
  // The press on B's name opens its field and, held on, ends it unchanged; the "X" and Enter typed
  // after it go to the editor, which ignores them. The rename counts as a change: "Выйти" asks.
  const std::string script =
      "wait 3\nmouse 40 23\nwait 2\npress left\nwait 8\nrelease left\nwait 2\n"
      "type \"X\"\nkey Enter\nwait 3\n" +
      kExit + "key Y\nwait 3\n" + kPickerExit;
  ASSERT_EQ(run_editor(dir, script, {"SET.D3D"}), 0);
  EXPECT_EQ(dir.read("SET.D3D"), original);
}

TEST(EditorSession, DeleteOnTheFirstAndTheLastModelOncePerPress) {
  TempDir dir;
  write_set(dir, "SET.D3D", three_models());
  const auto t = three_models();
  // Held for ten frames on model 1 of three: one model goes, the former model 2 is active.
  const std::string script =
      "wait 3\nmouse 75 285\nwait 2\npress left\nwait 10\nrelease left\nwait 3\n"
      "shot first.png\n" +
      list_marker(2) + kDelete + "shot last.png\n" + kSave + kExit + kPickerExit;
  ASSERT_EQ(run_editor(dir, script, {"SET.D3D"}), 0);
  EXPECT_EQ(dir.read("SET.D3D"), bytes_of(set_of({t.Models[1]})));
  const auto first = read_shot(dir.path() / "first.png");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->at(4, 8), kWhite);                    // marker on row 1
  EXPECT_EQ(first->at(370, start_row(8, 12)), kWhite);   // B's line
  EXPECT_GT(first->count(10, 31, 100, 44, kWhite), 20);  // "Новая модель" in row 3
  const auto last = read_shot(dir.path() / "last.png");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->at(4, 8), kWhite);
  EXPECT_EQ(last->at(4, 23), kBlack);

  // The only model deleted: the next frame makes a new one and asks its name.
  write_set(dir, "ONE.D3D", set_of({t.Models[0]}));
  ASSERT_EQ(run_editor(dir,
                       "wait 3\n" + kDelete + "wait 2\n" + backspaces(12) +
                           "type \"Z\"\nkey Enter\nwait 3\n" + kSave + kExit + kPickerExit,
                       {"ONE.D3D"}),
            0);
  EXPECT_EQ(dir.read("ONE.D3D"), bytes_of(set_of({model("Z", {})})));
}

TEST(EditorSession, TenModelsHideTheNewModelRowAndRowsBelowDoNotReact) {
  TempDir dir;
  std::vector<models::T3DModel> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(model(std::string(1, char('A' + i)), {T3DPoint{17, 17, 17}}));
  write_set(dir, "TEN.D3D", set_of(ten));
  const std::string original = dir.read("TEN.D3D");
  const std::string script = "wait 3\nshot ten.png\nclick left 5 158\nwait 3\nclick left 40 158\nwait 3\n" +
                             kExit + "shot picker.png\n" + kPickerExit;
  ASSERT_EQ(run_editor(dir, script, {"TEN.D3D"}), 0);
  EXPECT_EQ(dir.read("TEN.D3D"), original);  // no change, no question
  const auto shot = read_shot(dir.path() / "ten.png");
  ASSERT_TRUE(shot);
  EXPECT_GT(shot->count(10, 136, 60, 149, kWhite), 5);  // "J" in row 10
  EXPECT_EQ(shot->count(0, 151, 159, 165, kWhite), 0);  // no "Новая модель"

  // Nine: the row is there.
  ten.pop_back();
  write_set(dir, "NINE.D3D", set_of(ten));
  ASSERT_EQ(run_editor(dir, "wait 3\nshot nine.png\n" + kExit + kPickerExit, {"NINE.D3D"}), 0);
  const auto nine = read_shot(dir.path() / "nine.png");
  ASSERT_TRUE(nine);
  EXPECT_GT(nine->count(10, 136, 100, 149, kWhite), 20);
}

TEST(EditorSession, AtThirtySegmentsAPressAddsAndStretchesNothing) {
  TempDir dir;
  std::vector<T3DPoint> lines(30, T3DPoint::from_ends(1, 8, 1, 2, 8, 2));
  write_set(dir, "FULL.D3D", set_of({model("F", lines)}));
  const std::string original = dir.read("FULL.D3D");
  ASSERT_EQ(
      run_editor(dir,
                 "wait 3\n" + drag(cell_x(5), cell_y(5), cell_x(9), cell_y(9)) + kSave + kExit + kPickerExit,
                 {"FULL.D3D"}),
      0);
  EXPECT_EQ(dir.read("FULL.D3D"), original);
}

TEST(CarriedPress, PressFromTheListDraggedIntoTheViewChangesNothing) {
  TempDir dir;
  write_set(dir, "SET.D3D", three_models());
  const std::string original = dir.read("SET.D3D");
  // Row 9 of the list is empty; the press goes on into the view and is released there.
  ASSERT_EQ(run_editor(dir, "wait 3\n" + drag(40, 130, cell_x(12), cell_y(12)) + kSave + kExit + kPickerExit,
                       {"SET.D3D"}),
            0);
  EXPECT_EQ(dir.read("SET.D3D"), original);
}

// Sets F01.D3D .. F<n>.D3D of three models each.
void write_numbered_sets(const TempDir& dir, int n) {
  for (int i = 1; i <= n; ++i)
    write_set(dir, "F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".D3D", three_models());
}

TEST(CarriedPress, ThePickersPressHeldOnSaveWritesTheChosenSetAgain) {
  TempDir dir;
  // Twenty sets: the twentieth is listed at rows 190..199, on top of where "Сохранить" will be.
  write_numbered_sets(dir, 20);
  const std::string original = dir.read("F20.D3D");
  const auto file = dir.path() / "F20.D3D";
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  std::filesystem::last_write_time(file, long_ago);
  // The press that chooses it, held on into the run, saves from its first frame: the same bytes,
  // written again; the set is unchanged after it, so "Выйти" asks nothing.
  const std::string script =
      std::string("wait 3\nmouse 12 195\nwait 2\npress left\nwait 12\nrelease left\nwait 3\n") +
      "shot editor.png\n" + kExit + kPickerExit;
  ASSERT_EQ(run_editor(dir, script), 0);
  EXPECT_EQ(dir.read("F20.D3D"), original);
  EXPECT_GT(std::filesystem::last_write_time(file), long_ago + std::chrono::hours(1));
  const auto shot = read_shot(dir.path() / "editor.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->at(75, 190), kGreen);  // it is the editor
}

TEST(CarriedPress, ThePickersPressHeldOnImportOpensTheImportPicker) {
  TempDir dir;
  // The twenty-fifth set is listed at rows 240..249, on "Импортировать..." in the editor.
  write_numbered_sets(dir, 25);
  const std::string original = dir.read("F25.D3D");
  // Held on, the press opens the import picker at once; "Задать имя" (row 26) is listed there,
  // and a name typed there is no change: "Выйти" asks nothing.
  const std::string script =
      std::string("wait 3\nmouse 12 245\nwait 2\npress left\nwait 12\nrelease left\nwait 3\n") +
      "shot picker.png\n" + picker_entry(26) + "type \"G\"\nkey Enter\nwait 4\n" + kExit + kPickerExit;
  ASSERT_EQ(run_editor(dir, script), 0);
  EXPECT_EQ(dir.read("F25.D3D"), original);
  EXPECT_FALSE(dir.exists("G.D3D"));
  const auto shot = read_shot(dir.path() / "picker.png");
  ASSERT_TRUE(shot);
  EXPECT_GT(shot->count(5, 251, 80, 259, kWhite), 10);  // "Задать имя", row 26
  EXPECT_EQ(shot->count(0, 0, 639, 349, kGreen), 0);    // no "Выйти": the import picker
}

TEST(CarriedPress, TheExitButtonsPressDraggedOntoAFileChoosesNothingInThePicker) {
  TempDir dir;
  write_set(dir, "SET.D3D", three_models());
  // "Выйти" held and dragged onto the picker's first entry, released there: the picker waits for
  // that release and chooses nothing; its own "Выйти" then ends the program (were SET.D3D opened,
  // that click would land in the editor and the script would run out).
  const std::string script =
      "wait 3\nmouse 75 325\nwait 2\npress left\nwait 3\nmouse 6 5\nwait 6\nrelease left\nwait 3\n" +
      kPickerExit;
  EXPECT_EQ(run_editor(dir, script, {"SET.D3D"}), 0);
}

TEST(CarriedPress, TheImportButtonsPressDoesNotChooseInThePicker) {
  TempDir dir;
  write_numbered_sets(dir, 26);
  write_set(dir, "F01.D3D", set_of({model("X", {T3DPoint{0x10, 0, 0}})}));
  const std::string original = dir.read("F05.D3D");
  // Held on "Импортировать..." (rows 230..260, where entries 24..27 will be listed), released;
  // then row 1 chooses F01.D3D itself, and "Отмена" leaves its model list.
  const std::string script =
      std::string("wait 3\nmouse 12 235\nwait 2\npress left\nwait 12\nrelease left\nwait 3\n") +
      "shot picker.png\n" + picker_entry(1) + "click left 560 320\nwait 3\n" + kExit + kPickerExit;
  ASSERT_EQ(run_editor(dir, script, {"F05.D3D"}), 0);  // no change, so no question
  EXPECT_EQ(dir.read("F05.D3D"), original);
  const auto shot = read_shot(dir.path() / "picker.png");
  ASSERT_TRUE(shot);
  EXPECT_GT(shot->count(5, 261, 80, 269, kWhite), 10);  // the import picker's "Задать имя", row 27
}

}  // namespace
}  // namespace wireframer_test

namespace wireframer_test {
namespace {

// Looks at what the screen shows at every tick of a run: the backend of a headless PC with a
// check of the visible page after each idle.
class WatchingBackend final : public pc::Backend {
 public:
  explicit WatchingBackend(std::unique_ptr<pc::Backend> inner) : inner_(std::move(inner)) {}
  uint32_t ticks() override { return inner_->ticks(); }
  void idle(pc::Pc& pc) override {
    inner_->idle(pc);
    if (pc.bios_get_mode() != pc::kModeEga640x350) return;
    const auto page = pc.planar_page(pc.visual_page());
    const auto at = [&](int x, int y) { return page[static_cast<std::size_t>(y) * 640 + x]; };
    // A complete editor frame has its buttons' frames.
    const bool frame =
        at(75, 190) == graph::Green && at(75, 340) == graph::Green && at(10, 250) == graph::Green;
    if (frame) {
      seen_frame_ = true;
      ++complete_;
    } else if (seen_frame_) {
      ++incomplete_;
    }
    if (pc.visual_page() != last_page_) ++flips_;
    last_page_ = pc.visual_page();
  }
  void speaker(unsigned hz) override { inner_->speaker(hz); }
  void shutdown(pc::Pc& pc) override { inner_->shutdown(pc); }

  int complete_ = 0, incomplete_ = 0, flips_ = 0;

 private:
  std::unique_ptr<pc::Backend> inner_;
  bool seen_frame_ = false;
  int last_page_ = 0;
};

// Each frame is drawn on the page not shown and then shown: the pages take turns, and whenever the
// screen can be looked at (between ticks) it shows a whole frame, also while a name is typed.
TEST(Frames, EveryTickShowsACompleteFrameAndThePagesTakeTurns) {
  TempDir dir;
  write_set(dir, "SET.D3D", set_of({model("A", {T3DPoint::from_ends(2, 8, 3, 10, 8, 3)}), model("B", {})}));
  pc::headless::HeadlessOptions options;
  options.script_text = "wait 3\n" + drag(cell_x(1), cell_y(1), cell_x(9), cell_y(5)) +
                        "key r\nwait 2\nkey t\nwait 2\n" + list_marker(2) + "wait 5\n" + list_name(1) +
                        "type \"x\"\nkey Enter\nwait 5\n";
  options.shots_dir = dir.path();
  auto backend = std::make_unique<WatchingBackend>(pc::headless::make_headless_backend(options));
  const WatchingBackend* watch = backend.get();
  pc::Pc::Options pc_options;
  pc_options.root = dir.str();
  pc::Pc pc(std::move(backend), pc_options);
  testing_support::exit_code_of([&] { wireframer::wireframer_main(pc, {"SET.D3D"}); });
  EXPECT_GT(watch->complete_, 60);
  EXPECT_EQ(watch->incomplete_, 0);
  // The pages take turns: about one flip a tick (none while the name is typed on page 0).
  EXPECT_GT(watch->flips_, 40);
}

}  // namespace
}  // namespace wireframer_test
