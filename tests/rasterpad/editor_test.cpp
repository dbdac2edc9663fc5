// The editing screen end to end on the headless PC: painting and saving, the size buttons and the
// corner drag, trails, erasing, the colour buttons, leaving with and without the save question,
// and the file checks of loading and saving.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "session.h"

namespace rasterpad_test {
namespace {

using testing_support::TempDir;

// The panel's buttons.
constexpr int kPrevColour[2] = {79, 2}, kNextColour[2] = {80, 2};
// Cells are given as column, row, both counted from 1. The picture can take columns 1 to 78, which
// is why every panel button sits in column 79 or 80.
constexpr int kNarrower[2] = {79, 6}, kWider[2] = {80, 6}, kShorter[2] = {79, 7}, kTaller[2] = {80, 7};
constexpr int kSave[2] = {79, 48}, kLeave[2] = {79, 49};

// Takes the button as a reference to an array of two, so a cell with another number of coordinates
// does not compile. It hands back the same script, so that waits, keys and shots can be chained
// behind the click.
Script& click(Script& s, const int (&cell)[2]) {
  return s.click(cell[0], cell[1]);
}

// Drags the corner handle of a picture of width x height to the cell (column, row).
Script& drag_handle(Script& s, int x, int y, int column, int row) {
  // The handle sits one cell right of and one below the picture, so a drag to (column, row) asks
  // for a size of column - 1 by row - 1: from 20x20 the target (4, 3) gives 3x2. The start must be
  // the picture's size at that moment, or the press misses the handle. The button stays down for
  // two waits at the target before it is let go.
  return s.move(x + 1, y + 1).press().move(column, row).wait(2).release().wait(1);
}

// A name without a file starts as a 20x20 picture in colour 0, so the drag begins at (21, 21) and
// leaves 3x2. The saved file is one byte of width, one of height and then the cells row by row: 2
// + 6 = 8 bytes.
TEST(EditorTest, APaintedThreeByTwoPictureIsSavedAsEightBytes) {
  TempDir dir;
  Script s;
  s.settle();
  drag_handle(s, 20, 20, 4, 3);
  const int cells[6][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}};
  for (const auto& c : cells) {
    // The colour goes up before each cell is painted, so the cell with index i gets colour i + 1
    // and each of the six can be told apart in the file and on the screen.
    click(s, kNextColour);
    s.click(c[0], c[1]);
  }
  click(s, kSave);
  s.shot("painted.png");
  click(s, kLeave).wait(2).shot("left.png").quit();
  // ASSERT ends the test here when the run fails, since the file and the shots read below would
  // then mean nothing.
  ASSERT_EQ(run_rasterpad(dir, s, {"pic.im"}), 0);
  EXPECT_EQ(dir.read("pic.im"), bytes({3, 2, 1, 2, 3, 4, 5, 6}));

  const Screen painted = shot(dir, "painted.png");
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(painted.cell_is(cells[i][0], cells[i][1], 219, static_cast<uint8_t>(i + 1))) << "cell " << i;
  // The edges lie just outside the picture: the right one in column width + 1 = 4, the bottom one
  // in row height + 1 = 3, and the handle where they meet. Painted cells are the full block,
  // character 219, in their own colour.
  EXPECT_TRUE(painted.cell_is(4, 1, 186, 8));   // right edge
  EXPECT_TRUE(painted.cell_is(1, 3, 205, 8));   // bottom edge
  EXPECT_TRUE(painted.cell_is(4, 3, 206, 8));   // the handle
  EXPECT_TRUE(painted.cell_is(79, 1, 219, 6));  // the swatch in the current colour
  EXPECT_TRUE(painted.cell_is(80, 1, 219, 6));
  // The size fields are two cells wide and start at the left, so a one-digit size is followed by a
  // blank. Reading both cells also shows that no digit of the earlier 20 is left behind.
  EXPECT_EQ(painted.text(79, 9, 2), "3 ");
  EXPECT_EQ(painted.text(79, 10, 2), "2 ");
  EXPECT_TRUE(painted.cell_is(79, 48, 'F', 4));
  EXPECT_TRUE(painted.cell_is(80, 49, 'x', 4));
  for (const auto& [c, r, ch] :
       {std::tuple{79, 2, '<'}, {80, 2, '>'}, {79, 6, 17}, {80, 6, 16}, {79, 7, 30}, {80, 7, 31}})
    EXPECT_TRUE(painted.cell_is(c, r, static_cast<uint8_t>(ch), 15)) << c << "," << r;
  // The picture was saved: leaving asked nothing and the chooser lists it.
  EXPECT_EQ(shot(dir, "left.png").text(1, 1, 6), "pic.im");
}

// From 20x20 the width goes 21, 20, 19, 18 and the height 21, 22, 21, so the picture ends at
// 18x21. Going up as well as down on both axes catches a button wired to the wrong axis or
// direction.
TEST(EditorTest, TheFourSizeButtonsChangeTheSizeWithinItsLimits) {
  TempDir dir;
  Script s;
  s.settle();
  click(s, kWider);
  click(s, kTaller);
  click(s, kTaller);
  click(s, kNarrower);
  click(s, kNarrower);
  click(s, kNarrower);
  click(s, kShorter);
  s.shot("sized.png");
  // Escape after a save leads straight to the chooser, as the picture equals its file. In scripts
  // that leave with unsaved changes, an answer to the save question has to follow.
  click(s, kSave).key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"new.im"}), 0);
  const std::string saved = dir.read("new.im");
  ASSERT_EQ(saved.size(), 2u + 18 * 21);
  EXPECT_EQ(saved.substr(0, 2), bytes({18, 21}));
  const Screen sized = shot(dir, "sized.png");
  EXPECT_EQ(sized.text(79, 9, 2), "18");
  EXPECT_EQ(sized.text(79, 10, 2), "21");
  EXPECT_TRUE(sized.cell_is(19, 22, 206, 8));
  EXPECT_TRUE(sized.cell_is(19, 21, 186, 8));
  EXPECT_TRUE(sized.cell_is(18, 22, 205, 8));
}

// Both sizes are already at their lower limit of 1, so the clicks must change neither the numbers
// nor the picture, and the shot taken after them must still show cell, handle and size in place.
TEST(EditorTest, AtTheSmallestSizeTheButtonsKeepItAndStillRedraw) {
  TempDir dir;
  dir.write("one.im", picture(1, 1, {9}));
  Script s;
  s.settle();
  click(s, kNarrower);
  click(s, kShorter);
  s.shot("one.png");
  click(s, kLeave).wait(2).shot("chooser.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"one.im"}), 0);
  EXPECT_EQ(dir.read("one.im"), picture(1, 1, {9}));
  const Screen one = shot(dir, "one.png");
  EXPECT_TRUE(one.cell_is(1, 1, 219, 9));
  EXPECT_TRUE(one.cell_is(2, 2, 206, 8));
  EXPECT_EQ(one.text(79, 9, 2), "1 ");
  // Unchanged: leaving asked nothing.
  EXPECT_EQ(shot(dir, "chooser.png").text(30, 1, 12), "Select file:");
}

// At width 78 the right edge and the handle would fall into column 79, which belongs to the panel.
// The bottom edge stays inside the picture's columns and is still drawn.
TEST(EditorTest, AtTheLargestSizeNoEdgeNorHandleIsDrawnAndNoneCanBeDragged) {
  TempDir dir;
  dir.write("big.im", filled(78, 20, 2));
  Script s;
  s.settle();
  click(s, kWider);
  s.shot("wide.png");
  // Where the handle would be: pressing there and dragging changes nothing.
  drag_handle(s, 78, 20, 40, 30);
  // The save has to come after the attempted drag and before the height changes: the file then
  // records the size the drag left, still 78x20. The two clicks on the taller button make the
  // picture differ again, so leaving asks and is answered with no.
  click(s, kSave);
  click(s, kTaller);
  click(s, kTaller);
  s.shot("tall.png").key("Esc").wait(3).key("n").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"big.im"}), 0);
  EXPECT_EQ(dir.read("big.im"), filled(78, 20, 2));
  const Screen wide = shot(dir, "wide.png");
  EXPECT_EQ(wide.text(79, 9, 2), "78");
  EXPECT_EQ(wide.solid(79, 21), 0x000000u);  // no handle
  EXPECT_EQ(wide.solid(79, 12), 0x000000u);  // no right edge
  EXPECT_TRUE(wide.cell_is(78, 21, 205, 8));
  EXPECT_TRUE(wide.cell_is(78, 20, 219, 2));
  // The taller picture shows row 21 and 22 as never painted (black) cells.
  const Screen tall = shot(dir, "tall.png");
  // 20 + 2 clicks gives 22 rows, which moves the bottom edge to row 23.
  EXPECT_EQ(tall.text(79, 10, 2), "22");
  EXPECT_EQ(tall.solid(5, 21), 0x000000u);
  EXPECT_TRUE(tall.cell_is(5, 23, 205, 8));
}

// The first click takes the height from 49 to 50 and the second must do nothing. The bottom edge
// would belong in row 51 and is not drawn, while the right edge in column 6 still runs down to row
// 50.
TEST(EditorTest, TheHeightStopsAtFiftyAndHidesTheBottomEdge) {
  TempDir dir;
  dir.write("tall.im", filled(5, 49, 3));
  Script s;
  s.settle();
  click(s, kTaller);
  click(s, kTaller);
  s.shot("fifty.png");
  click(s, kSave).key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"tall.im"}), 0);
  const std::string saved = dir.read("tall.im");
  ASSERT_EQ(saved.size(), 2u + 5 * 50);
  EXPECT_EQ(saved.substr(0, 2), bytes({5, 50}));
  EXPECT_EQ(saved.back(), 0);  // row 50 was never painted
  const Screen fifty = shot(dir, "fifty.png");
  EXPECT_TRUE(fifty.cell_is(6, 50, 186, 8));
  EXPECT_EQ(fifty.text(79, 10, 2), "50");
}

// One drag of the handle from a new 20x20 picture: the cell it is let go on and the size expected
// in the saved file. The name becomes the end of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct DragCase {
  const char* name;
  int to_column, to_row;
  int width, height;
};

class HandleDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(HandleDrag, DraggingTheHandleSetsTheSize) {
  const DragCase& c = GetParam();
  TempDir dir;
  Script s;
  s.settle();
  drag_handle(s, 20, 20, c.to_column, c.to_row);
  click(s, kSave).key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"drag.im"}), 0);
  const std::string saved = dir.read("drag.im");
  // Guards the two header reads below, which would run past the end of an empty or one-byte file.
  ASSERT_GE(saved.size(), 2u);
  // The cast to uint8_t comes first because char may be signed: a byte above 127 would otherwise
  // turn into a negative number.
  EXPECT_EQ(static_cast<int>(static_cast<uint8_t>(saved[0])), c.width);
  EXPECT_EQ(static_cast<int>(static_cast<uint8_t>(saved[1])), c.height);
  EXPECT_EQ(saved.size(), 2u + static_cast<std::size_t>(c.width * c.height));
}

// The expected size is the target less one on each axis, held within 1 to 78 by 1 to 50. Column 80
// asks for 79 and gets 78; row 1 asks for 0 and gets 1; row 50 gives 49, so a drag to that row
// ends one short of the greatest height.
INSTANTIATE_TEST_SUITE_P(Targets, HandleDrag,
                         ::testing::Values(DragCase{"to_column_80", 80, 10, 78, 9},
                                           DragCase{"to_row_1", 10, 1, 9, 1},
                                           DragCase{"to_the_last_row", 10, 50, 9, 49},
                                           DragCase{"to_the_top_left_corner", 1, 1, 1, 1},
                                           DragCase{"a_little_bigger", 30, 25, 29, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditorTest, HoldingTheLeftButtonPaintsATrailOfTheCellsPassed) {
  TempDir dir;
  dir.write("trail.im", filled(12, 3, 0));
  Script s;
  s.settle();
  click(s, kNextColour);
  click(s, kNextColour);  // green
  s.move(2, 2).press();
  // The pointer moves one cell at a time with the button held, so every cell of the trail is
  // visited by a move of its own.
  for (int c = 3; c <= 9; ++c) s.move(c, 2);
  s.release().wait(1);
  click(s, kSave).key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"trail.im"}), 0);
  std::vector<int> cells(36, 0);
  // Row 2 starts at index 12 in a picture 12 wide, so column c lies at 12 + c - 1: columns 2 to 9
  // are indexes 13 to 20.
  for (int c = 2; c <= 9; ++c) cells[static_cast<std::size_t>(12 + c - 1)] = 2;
  EXPECT_EQ(dir.read("trail.im"), picture(12, 3, cells));
}

// Erasing sets a cell to colour 0. The single click clears (2, 1), and the held button clears (3,
// 2), (4, 2) and (5, 2), the cell of the press included. The current colour plays no part.
TEST(EditorTest, TheRightButtonErasesAndTrailsToo) {
  TempDir dir;
  dir.write("erase.im", filled(5, 2, 14));
  Script s;
  s.settle();
  s.click(2, 1, "right");
  s.move(3, 2).press("right").move(4, 2).move(5, 2).release("right").wait(1);
  s.shot("erased.png");
  click(s, kSave).key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"erase.im"}), 0);
  EXPECT_EQ(dir.read("erase.im"), picture(5, 2, {14, 0, 14, 14, 14, 14, 14, 0, 0, 0}));
  const Screen erased = shot(dir, "erased.png");
  EXPECT_EQ(erased.solid(2, 1), 0x000000u);
  EXPECT_TRUE(erased.cell_is(1, 1, 219, 14));
}

TEST(EditorTest, TheColourButtonsWrapBothWaysAndActOncePerClick) {
  TempDir dir;
  dir.write("wrap.im", filled(4, 1, 0));
  Script s;
  s.settle();
  // The editor starts with colour 0, so the first step back must wrap to 15. Each colour reached
  // is painted into a cell of its own, which makes the saved file a record of the steps: 15, 1, 2,
  // 3.
  click(s, kPrevColour);  // 0 -> 15
  s.click(1, 1).shot("white.png");
  click(s, kNextColour);  // 15 -> 0
  click(s, kNextColour);  // 0 -> 1
  s.click(2, 1);
  // Held for many passes: one step only; released and clicked again: one more.
  s.move(kNextColour[0], kNextColour[1]).press().wait(10).release().wait(1);
  // The long press took the colour from 1 to 2. Had the button repeated while held, this cell
  // would show a higher colour.
  s.click(3, 1);
  click(s, kNextColour);
  s.click(4, 1);
  click(s, kSave).key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"wrap.im"}), 0);
  EXPECT_EQ(dir.read("wrap.im"), picture(4, 1, {15, 1, 2, 3}));
  EXPECT_TRUE(shot(dir, "white.png").cell_is(79, 1, 219, 15));
}

TEST(EditorTest, ShrinkingKeepsTheCutOffCellsAndSavesOnlyWhatIsInside) {
  TempDir dir;
  std::vector<int> cells(20 * 2);
  // The colours run from 1 to 15 and start again, so no cell is 0. A cell that was lost and came
  // back black could not pass for one that was kept.
  for (int i = 0; i < 40; ++i) cells[static_cast<std::size_t>(i)] = i % 15 + 1;
  dir.write("wide.im", picture(20, 2, cells));
  Script s;
  s.settle();
  drag_handle(s, 20, 2, 11, 3);  // width 10
  // Saved while the width is 10. The later drag back to 20 makes the picture differ from this
  // file, so the question at the end is answered with no to keep the narrow save for the check.
  click(s, kSave);
  s.line("# keep the first save");
  drag_handle(s, 10, 2, 21, 3);  // width 20 again
  s.shot("grown.png").key("Esc").wait(3).key("n").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"wide.im"}), 0);
  std::vector<int> left;
  // The expected file takes the first ten cells of each row. The source index steps by the old
  // width of 20, so row 2 begins at cell 20 and not at cell 10.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 10; ++c) left.push_back(cells[static_cast<std::size_t>(r * 20 + c)]);
  EXPECT_EQ(dir.read("wide.im"), picture(10, 2, left));
  const Screen grown = shot(dir, "grown.png");
  // Columns 11 to 20 were outside the picture when it was saved, so their colours can only come
  // from memory: column 11 must show 11, and column 16, where the colours start again, must show
  // 1.
  for (int c = 11; c <= 20; ++c)
    EXPECT_TRUE(grown.cell_is(c, 1, 219, static_cast<uint8_t>(cells[static_cast<std::size_t>(c - 1)]))) << c;
}

// A picture as wide as allowed brings its cells right up to the panel, and with three rows its
// bottom edge is row 4. White differs from the picture's colour 0, so a stray stroke of the left
// button would be seen.
TEST(EditorTest, PaintingNeverReachesPastThePictureNorIntoThePanel) {
  TempDir dir;
  dir.write("full.im", filled(78, 3, 0));
  Script s;
  s.settle();
  click(s, kPrevColour);  // white
  // The panel's free cells, the bottom edge and a cell below it, with both buttons.
  for (const auto& [c, r] : {std::pair{79, 3}, {80, 4}, {79, 20}, {5, 4}, {40, 10}}) {
    s.click(c, r);
    s.click(c, r, "right");
  }
  s.shot("after.png").key("Esc").wait(3).shot("chooser.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"full.im"}), 0);
  EXPECT_EQ(dir.read("full.im"), filled(78, 3, 0));
  EXPECT_EQ(shot(dir, "chooser.png").text(30, 1, 12), "Select file:");  // nothing changed
  const Screen after = shot(dir, "after.png");
  EXPECT_TRUE(after.cell_is(5, 4, 205, 8));
  EXPECT_EQ(after.solid(79, 3), 0x000000u);
}

TEST(EditorTest, ASizeChangedAndChangedBackIsTheFileAgain) {
  // Cells cut off come back, and the comparison uses the current size: nothing is asked.
  TempDir dir;
  dir.write("back.im", picture(3, 2, {1, 2, 3, 4, 5, 6}));
  Script s;
  s.settle();
  click(s, kNarrower);
  click(s, kShorter);
  s.shot("small.png");
  click(s, kWider);
  click(s, kTaller);
  s.key("Esc").wait(3).shot("chooser.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"back.im"}), 0);
  // Nothing was saved in this run, so the unchanged file alone proves little. The proof is the
  // chooser in the next check, reached by Escape without a question.
  EXPECT_EQ(dir.read("back.im"), picture(3, 2, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(shot(dir, "chooser.png").text(30, 1, 12), "Select file:");
  const Screen small = shot(dir, "small.png");
  EXPECT_TRUE(small.cell_is(2, 1, 219, 2));
  EXPECT_TRUE(small.cell_is(3, 1, 186, 8));  // column 3 is the edge now
  EXPECT_TRUE(small.cell_is(3, 2, 206, 8));
}

TEST(EditorTest, LeavingAPictureThatDiffersAsksAndYesSaves) {
  TempDir dir;
  dir.write("a.im", filled(2, 2, 1));
  Script s;
  s.settle();
  // The right click turns cell (1, 1) from 1 to 0, which is enough to make the picture differ. The
  // answer is a capital Y here and a small y in other tests, so both have to be accepted.
  s.click(1, 1, "right").key("Esc").wait(3).shot("question.png").key("Y").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"a.im"}), 0);
  EXPECT_EQ(dir.read("a.im"), picture(2, 2, {0, 1, 1, 1}));
  const Screen q = shot(dir, "question.png");
  // "Save? (Y/N)", 11 characters, centred on column 41 in row 24 of the red box (rows 22..26).
  EXPECT_EQ(q.text(36, 24, 11), "Save? (Y/N)");
  // 201 and 188 are the top left and bottom right corners of a double frame, which puts the box in
  // columns 21 to 60. Attribute 79 is 4 * 16 + 15, bright white on red.
  EXPECT_TRUE(q.cell_is(21, 22, 201, 79));
  EXPECT_TRUE(q.cell_is(60, 26, 188, 79));
}

TEST(EditorTest, LeavingAPictureThatDiffersWithNoKeepsTheFile) {
  TempDir dir;
  dir.write("a.im", filled(2, 2, 1));
  Script s;
  s.settle();
  // Leaves by the panel's button where the test above uses Escape, so both ways out are shown to
  // ask the question.
  s.click(1, 1, "right").click(kLeave[0], kLeave[1]).wait(3).key("n").wait(3).shot("chooser.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"a.im"}), 0);
  EXPECT_EQ(dir.read("a.im"), filled(2, 2, 1));
  EXPECT_EQ(shot(dir, "chooser.png").text(1, 1, 4), "a.im");
}

// Nothing is painted, yet the question comes: there is no file that the picture could equal.
// Answering no must not create one.
TEST(EditorTest, ANewPictureAlwaysAsksOnLeaving) {
  TempDir dir;
  Script s;
  s.settle().key("Esc").wait(3).shot("question.png").key("n").wait(3).shot("chooser.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"never.im"}), 0);
  EXPECT_FALSE(dir.exists("never.im"));
  EXPECT_EQ(shot(dir, "question.png").text(36, 24, 11), "Save? (Y/N)");
  EXPECT_EQ(shot(dir, "chooser.png").text(20, 3, 3), "New");
}

TEST(EditorTest, ANewPictureSavedOnLeavingIsTwentyByTwentyBlack) {
  TempDir dir;
  Script s;
  s.settle().key("Esc").wait(3).key("y").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"fresh.im"}), 0);
  EXPECT_EQ(dir.read("fresh.im"), filled(20, 20, 0));
}

// The name is taken without adding ".im", so the file that appears must be called exactly "plain".
TEST(EditorTest, TheNameOnTheCommandLineIsUsedAsTyped) {
  TempDir dir;
  Script s;
  s.settle().click(kSave[0], kSave[1]).key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"plain"}), 0);
  EXPECT_TRUE(dir.exists("plain"));
  EXPECT_FALSE(dir.exists("plain.im"));
}

// A width and height for the header of which at least one lies outside 1 to 78 or 1 to 50.
struct BadSize {
  const char* name;
  int width, height;
};

class BadSizeTest : public ::testing::TestWithParam<BadSize> {};

TEST_P(BadSizeTest, ASizeOutOfRangeGivesTheErrorMessageAndBackToTheChooser) {
  const BadSize& c = GetParam();
  TempDir dir;
  // There are 100 cells whatever the header says. They only fill up the file, as the size alone
  // must get it refused.
  const std::string content = picture(c.width, c.height, std::vector<int>(100, 3));
  dir.write("bad.im", content);
  Script s;
  // Escape and y are pressed while the message stands, and the second shot must show it unchanged.
  // Enter then takes it away and leads to the chooser, not to an editor.
  s.wait(5)
      .shot("error.png")
      .key("Esc")
      .wait(2)
      .key("y")
      .wait(2)
      .shot("still.png")
      .key("Enter")
      .wait(3)
      .shot("chooser.png")
      .quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"bad.im"}), 0);
  EXPECT_EQ(dir.read("bad.im"), content);
  // "Error in file bad.im" (20 characters) from column 31, "Press ENTER..." (14) from column 34,
  // in a six-row box.
  for (const char* name : {"error.png", "still.png"}) {
    const Screen e = shot(dir, name);
    EXPECT_EQ(e.text(31, 24, 20), "Error in file bad.im") << name;
    EXPECT_EQ(e.text(34, 25, 14), "Press ENTER...") << name;
    EXPECT_TRUE(e.cell_is(21, 27, 200, 79)) << name;
  }
  const Screen chooser = shot(dir, "chooser.png");
  EXPECT_EQ(chooser.text(30, 1, 12), "Select file:");
  EXPECT_EQ(chooser.text(1, 1, 6), "bad.im");
}

// The sizes 0, 79 and 51 lie just past the limits, so a check that is off by one would let them
// in.
INSTANTIATE_TEST_SUITE_P(Sizes, BadSizeTest,
                         ::testing::Values(BadSize{"width_0", 0, 5}, BadSize{"width_79", 79, 5},
                                           BadSize{"width_255", 255, 5}, BadSize{"height_0", 5, 0},
                                           BadSize{"height_51", 5, 51}, BadSize{"both_0", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bytes of a file and the bytes a save right after loading must write. The two differ wherever
// loading fills in, reduces or drops something.
struct LoadCase {
  const char* name;
  std::string content;
  std::string saved;  // what F2 writes right after loading
};

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, LoadingThenSavingGivesTheFileAsTheRulesReadIt) {
  const LoadCase& c = GetParam();
  TempDir dir;
  dir.write("in.im", c.content);
  Script s;
  s.settle().click(kSave[0], kSave[1]).key("Esc").wait(3).shot("after.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"in.im"}), 0);
  EXPECT_EQ(dir.read("in.im"), c.saved);
  // Saved: leaving asked nothing.
  EXPECT_EQ(shot(dir, "after.png").text(30, 1, 12), "Select file:");
}

// A byte missing from the file reads as 26, in the header as well as in the cells, and a cell
// keeps its value modulo 16. An empty file is therefore 26x26 in colour 26 - 16 = 10; likewise 21
// becomes 5, 255 becomes 15 and 16 becomes 0. The save writes the reduced values and exactly width
// * height cells, so missing cells are added and surplus bytes go.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(
        LoadCase{"empty_file_is_26_by_26_light_green", "", filled(26, 26, 10)},
        LoadCase{"header_only_gives_light_green_cells", bytes({2, 1}), picture(2, 1, {10, 10})},
        LoadCase{"missing_height_reads_26", bytes({3}), filled(3, 26, 10)},
        LoadCase{"short_cells_read_as_26", bytes({3, 2, 1, 2}), picture(3, 2, {1, 2, 10, 10, 10, 10})},
        LoadCase{"cells_count_modulo_16", bytes({3, 1, 21, 255, 16}), picture(3, 1, {5, 15, 0})},
        LoadCase{"bytes_after_the_cells_are_ignored", bytes({1, 1, 7, 8, 9}), picture(1, 1, {7})},
        LoadCase{"width_78_and_height_50_are_accepted", filled(78, 50, 12), filled(78, 50, 12)},
        LoadCase{"one_by_one", bytes({1, 1, 4}), bytes({1, 1, 4})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditorTest, AFileWithCellsAbove15CountsAsEqualToThePictureLoadedFromIt) {
  TempDir dir;
  // In the picture 21 and 35 are held as 5 and 3. The comparison has to reduce the file's bytes in
  // the same way, or an untouched picture would bring up the question.
  dir.write("mod.im", bytes({2, 1, 21, 35}));
  Script s;
  s.settle().key("Esc").wait(3).shot("chooser.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"mod.im"}), 0);
  EXPECT_EQ(shot(dir, "chooser.png").text(30, 1, 12), "Select file:");
  EXPECT_EQ(dir.read("mod.im"), bytes({2, 1, 21, 35}));
}

TEST(EditorTest, AShortFileCountsAsEqualToThePictureReadFromIt) {
  // The missing cell reads as 26 both when loading and when comparing: leaving asks nothing and
  // the file stays as it was.
  TempDir dir;
  // A 2x1 picture needs 2 + 2 = 4 bytes and this file has three, so the second cell is the missing
  // one and shows as colour 10.
  dir.write("short.im", bytes({2, 1, 3}));
  Script s;
  s.settle().shot("loaded.png").key("Esc").wait(3).shot("chooser.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"short.im"}), 0);
  EXPECT_EQ(shot(dir, "chooser.png").text(30, 1, 12), "Select file:");
  EXPECT_EQ(dir.read("short.im"), bytes({2, 1, 3}));
  const Screen loaded = shot(dir, "loaded.png");
  EXPECT_TRUE(loaded.cell_is(1, 1, 219, 3));
  EXPECT_TRUE(loaded.cell_is(2, 1, 219, 10));
}

// Names that are no plain file open as a new picture, without a message and without hanging.
TEST(EditorTest, NamesThatAreNoPlainFileOpenAsANewPicture) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder.im");
  // Opening a pipe for reading normally blocks until something opens it for writing. Nothing does
  // so here, so an ordinary open would hang the run.
  ASSERT_EQ(mkfifo((dir.path() / "pipe.im").c_str(), 0644), 0);
  for (const std::string name : {"folder.im", "pipe.im", "/dev/null", ""}) {
    Script s;
    // All names share one directory and each run writes its new.png over the last, so the shot has
    // to be checked within the same pass of the loop. The picture is new, so Escape brings the
    // question and n answers it.
    s.settle().shot("new.png").key("Esc").wait(3).key("n").wait(3).quit();
    ASSERT_EQ(run_rasterpad(dir, s, {name}), 0) << name;
    const Screen fresh = shot(dir, "new.png");
    // The default size and its handle at (21, 21) show that the editor opened with a new picture
    // instead of an error message.
    EXPECT_EQ(fresh.text(79, 9, 2), "20") << name;
    EXPECT_TRUE(fresh.cell_is(21, 21, 206, 8)) << name;
  }
}

TEST(EditorTest, AFailedSaveSaysSoKeepsThePictureAndEditingGoesOn) {
  TempDir dir;
  Script s;
  s.settle().click(3, 3).line("# colour 0 painted: nothing to see yet");
  click(s, kNextColour);
  s.click(1, 1);
  // The directory "nowhere" does not exist, so the save must fail. Escape and y are sent to the
  // message before Enter: they must not be taken as leaving and answering, as the cell painted
  // next shows.
  click(s, kSave).wait(2).shot("error.png").key("Esc").key("y").wait(2).key("Enter").wait(3);
  // Editing goes on: paint one more cell and leave; the question comes, yes fails again, and the
  // run carries on once more instead of dropping the picture.
  s.click(2, 1)
      .shot("going_on.png")
      .key("Esc")
      .wait(3)
      .key("y")
      .wait(3)
      .shot("error2.png")
      .key("Enter")
      .wait(3)
      .shot("still_editing.png")
      .key("Esc")
      .wait(3)
      .key("n")
      .wait(3)
      .quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"nowhere/pic.im"}), 0);
  // The failed save must not have created the missing directory either.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
  for (const char* name : {"error.png", "error2.png"}) {
    const Screen e = shot(dir, name);
    // "Error in saving!" (16) from column 33, "Press ENTER" (11) from column 36; rows 22..27.
    EXPECT_EQ(e.text(33, 24, 16), "Error in saving!") << name;
    EXPECT_EQ(e.text(36, 25, 11), "Press ENTER") << name;
    EXPECT_TRUE(e.cell_is(21, 22, 201, 79)) << name;
    EXPECT_TRUE(e.cell_is(60, 27, 188, 79)) << name;
    // Cell (1, 1) lies outside the box, so the picture can be seen to stand while the message is
    // up.
    EXPECT_TRUE(e.cell_is(1, 1, 219, 1)) << name;
  }
  const Screen going = shot(dir, "going_on.png");
  EXPECT_TRUE(going.cell_is(2, 1, 219, 1));
  // The message starts in column 33, which puts the v of "saving" in column 44.
  EXPECT_TRUE(going.cell_is(44, 24, 'v', 79));  // the box stays until the next full redraw
  const Screen still = shot(dir, "still_editing.png");
  EXPECT_TRUE(still.cell_is(1, 1, 219, 1));
  EXPECT_TRUE(still.cell_is(2, 1, 219, 1));
  // This cell held a letter of the message and lies outside the 20x20 picture, so black here means
  // that the second failure was followed by a full redraw.
  EXPECT_EQ(still.solid(40, 24), 0x000000u);
}

// Renaming a new file over a pipe would succeed and quietly remove the pipe, so its kind is
// checked after the runs as well as the message. Nothing gets saved, so Escape asks again and is
// answered with no.
TEST(EditorTest, SavingNeverReplacesAPipeOrADirectory) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir.path() / "pipe.im").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.path() / "folder.im");
  for (const std::string name : {"pipe.im", "folder.im"}) {
    Script s;
    s.settle();
    click(s, kSave).wait(2).shot("error.png").key("Enter").wait(3).key("Esc").wait(3).key("n").wait(3).quit();
    ASSERT_EQ(run_rasterpad(dir, s, {name}), 0) << name;
    EXPECT_EQ(shot(dir, "error.png").text(33, 24, 16), "Error in saving!") << name;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "pipe.im"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "folder.im"));
}

// Closing the window sends Alt+F4: it asks the question Escape asks, then ends the program
// (the chooser's exit question is not asked again).
TEST(EditorTest, AltF4AsksLikeEscapeThenEndsTheProgram) {
  TempDir dir;
  Script s;
  // This script has no quit at its end: after the answer the program has to finish by itself, with
  // exit code 0 and the picture saved.
  s.settle().key("Alt+F4").wait(3).shot("question.png").key("y");
  ASSERT_EQ(run_rasterpad(dir, s, {"closing.im"}), 0);
  EXPECT_EQ(shot(dir, "question.png").text(36, 24, 11), "Save? (Y/N)");
  EXPECT_EQ(dir.read("closing.im"), filled(20, 20, 0));
}

TEST(EditorTest, AFailedSaveKeepsTheOldFileWhole) {
  TempDir dir;
  const std::string old = filled(3, 3, 6);
  dir.write("locked.im", old);
  // Mode 0444 takes write permission from the file alone. The directory stays writable, as the
  // shots are written there, and still the save has to be refused.
  ASSERT_EQ(chmod((dir.path() / "locked.im").c_str(), 0444), 0);
  Script s;
  // Turns one cell from 6 to 0, so a file that was overwritten after all would differ from the old
  // one.
  s.settle().click(1, 1, "right");
  click(s, kSave).wait(2).shot("error.png").key("Enter").wait(3).key("Esc").wait(3).key("n").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"locked.im"}), 0);
  EXPECT_EQ(dir.read("locked.im"), old);
  EXPECT_EQ(shot(dir, "error.png").text(33, 24, 16), "Error in saving!");
  // No temporary file is left beside it.
  int entries = 0;
  // The shots land in the same directory, so .png files are not counted and only locked.im may
  // remain.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().extension() != ".png") ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(EditorTest, SavingReplacesTheOldFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  dir.write("keep.im", filled(4, 4, 5));
  Script s;
  s.settle();
  // The handle goes from (5, 5) to (3, 2), which leaves 2x1. The new file has 4 bytes where the
  // old one had 18, so a tail of old bytes left behind would fail the comparison.
  drag_handle(s, 4, 4, 3, 2);
  click(s, kSave).key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s, {"keep.im"}), 0);
  EXPECT_EQ(dir.read("keep.im"), filled(2, 1, 5));
  int entries = 0;
  // No shot is taken in this test, so every entry counts and the picture must be the only one. The
  // loop variable is never read, and the attribute keeps the compiler from warning about it.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace rasterpad_test
