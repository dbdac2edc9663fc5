// The dialog kit on its own: boxes, the placement of the question and the message, the answers
// they take, the file-name editor, the registry of active texts and its hit test, the tick wait.
#include "rasterpad/ex_crt.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace rasterpad_test {
namespace {

using rasterpad::ExCrt;

// A headless PC in the 80x50 mode with the kit, driven by a script.
struct Kit {
  // The headless PC plays the script while it runs, so the keys arrive during the calls under
  // test. Passing mode 3 gives the 25-line screen instead.
  explicit Kit(const std::string& script = "", uint16_t mode = 259)
      : pc(pc::headless::make_test_pc(dir.path(), script)),
        console(*pc),
        mouse(*pc),
        kit(*pc, console, mouse) {
    console.text_mode(mode);
    // The zone covers 80 x 50 cells of 8 x 8 pixels, that is 0..639 by 0..399.
    mouse.MouseZone(0, 0, 639, 399);
  }
  // Coordinates count from 1, while the screen is one array with 80 cells to a row: (5, 7) is
  // index 6 * 80 + 4 = 484. The low byte of a cell is the character, the high byte its attribute.
  uint16_t cell(int x, int y) const {
    return pc->text_cells()[static_cast<std::size_t>((y - 1) * 80 + (x - 1))];
  }
  uint8_t ch(int x, int y) const { return static_cast<uint8_t>(cell(x, y) & 0xFF); }
  uint8_t attr(int x, int y) const { return static_cast<uint8_t>(cell(x, y) >> 8); }
  std::string row_text(int x, int y, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(ch(x + i, y)));
    return s;
  }
  // Every cell of the screen as (character, attribute): to compare two drawings.
  std::vector<uint16_t> cells() const { return {pc->text_cells().begin(), pc->text_cells().end()}; }

  // The order of these members matters, since they are built from top to bottom: pc needs the
  // directory, console and mouse need pc, and kit needs all three. They are destroyed in reverse,
  // so the kit goes before the objects it was given.
  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc;
  // In front of :: the name pc still means the namespace, because that lookup passes over the
  // member called pc.
  pc::Console console;
  mouse::Mouse mouse;
  ExCrt kit;
};

TEST(ExCrtTest, StartsWithItsDocumentedState) {
  Kit k;
  EXPECT_EQ(k.kit.attr, 15);
  EXPECT_EQ(k.kit.st, "Do you really want exit? (Y/N)");
  // This is the longest name that readfname takes, which is why nine typed letters keep eight
  // further down. The count below it is the number of registered labels.
  EXPECT_EQ(k.kit.maxlenf, 8);
  EXPECT_EQ(k.kit.count, 0);
}

TEST(ExCrtTest, WritexyWritesInAttrAndLeavesTheCursorAfterTheText) {
  Kit k;
  k.kit.setattr(0x1E);
  k.kit.writexy(5, 7, "abc");
  EXPECT_EQ(k.cell(5, 7), 'a' | 0x1E00);
  EXPECT_EQ(k.cell(7, 7), 'c' | 0x1E00);
  EXPECT_EQ(k.console.where_x(), 8);
  EXPECT_EQ(k.console.where_y(), 7);
  // The kit's attr and the attribute of the console are two separate values. Here writexy copies
  // the first into the second and leaves it there.
  EXPECT_EQ(k.console.attribute(), 0x1E);
}

TEST(ExCrtTest, WritexyhGivesTheCursorAndTheConsoleAttributeBack) {
  Kit k;
  k.console.goto_xy(3, 4);
  k.console.set_attribute(7);
  k.kit.setattr(0x4F);
  // The contrast to writexy: the text is written in the kit's attribute, but cursor and console
  // attribute must be as they were before the call.
  k.kit.writexyh(10, 10, "xy");
  EXPECT_EQ(k.cell(11, 10), 'y' | 0x4F00);
  EXPECT_EQ(k.console.where_x(), 3);
  EXPECT_EQ(k.console.where_y(), 4);
  EXPECT_EQ(k.console.attribute(), 7);
}

TEST(ExCrtTest, DbarDrawsAFramedBoxWithABlankInside) {
  Kit k;
  k.console.set_attribute(0x07);
  // This text lies inside the coming box, so finding blanks there later shows that the inside is
  // wiped and not just framed.
  k.kit.writexy(30, 24, "under");
  k.console.goto_xy(2, 2);
  // The call to writexy has left the kit's attribute 15 in the console. Without setting 7 again,
  // the check at the end would not compare with the intended value.
  k.console.set_attribute(0x07);
  k.kit.setattr(0x4F);
  k.kit.dbar(21, 22, 60, 26);
  EXPECT_EQ(k.ch(21, 22), 201);
  EXPECT_EQ(k.ch(21, 26), 200);
  EXPECT_EQ(k.ch(60, 22), 187);
  EXPECT_EQ(k.ch(60, 26), 188);
  for (int x = 22; x <= 59; ++x) {
    EXPECT_EQ(k.ch(x, 22), 205);
    EXPECT_EQ(k.ch(x, 26), 205);
    for (int y = 23; y <= 25; ++y) EXPECT_EQ(k.cell(x, y), ' ' | 0x4F00) << x << "," << y;
  }
  for (int y = 23; y <= 25; ++y) {
    EXPECT_EQ(k.ch(21, y), 186);
    EXPECT_EQ(k.ch(60, y), 186);
  }
  EXPECT_EQ(k.attr(21, 22), 0x4F);
  // One cell to the left, one to the right and one below the box must be untouched.
  EXPECT_EQ(k.ch(20, 22), ' ');
  EXPECT_EQ(k.ch(61, 26), ' ');
  EXPECT_EQ(k.ch(40, 27), ' ');
  // The cursor and the console attribute are given back.
  EXPECT_EQ(k.console.where_x(), 2);
  EXPECT_EQ(k.console.where_y(), 2);
  EXPECT_EQ(k.console.attribute(), 0x07);
}

struct BoxCase {
  const char* name;
  int x1, y1, x2, y2;
  int cx1, cy1, cx2, cy2;  // the box drawn, or all 0 for none
};

class DbarCorners : public ::testing::TestWithParam<BoxCase> {};

// The case is drawn on one screen and its plain form on another, and all cells are compared,
// attributes included. With no box expected, the second screen stays as the mode left it.
TEST_P(DbarCorners, CornersInAnyOrderGiveTheSameBox) {
  const BoxCase& c = GetParam();
  Kit drawn, expected;
  drawn.kit.dbar(c.x1, c.y1, c.x2, c.y2);
  // Columns count from 1, so 0 is free to mean that nothing is to be drawn.
  if (c.cx1 != 0) expected.kit.dbar(c.cx1, c.cy1, c.cx2, c.cy2);
  EXPECT_EQ(drawn.cells(), expected.cells());
}

// Swapped corners must be put in order first. Corners that share a column or a row enclose no box,
// and then not even a line is drawn.
INSTANTIATE_TEST_SUITE_P(Boxes, DbarCorners,
                         ::testing::Values(BoxCase{"swapped_corners", 60, 26, 21, 22, 21, 22, 60, 26},
                                           BoxCase{"swapped_rows", 21, 26, 60, 22, 21, 22, 60, 26},
                                           BoxCase{"flat_column", 5, 5, 5, 9, 0, 0, 0, 0},
                                           BoxCase{"flat_row", 5, 9, 12, 9, 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExCrtTest, ATwoByTwoBoxIsOnlyItsFourCorners) {
  Kit k;
  k.kit.dbar(10, 10, 11, 11);
  EXPECT_EQ(k.ch(10, 10), 201);
  EXPECT_EQ(k.ch(11, 10), 187);
  EXPECT_EQ(k.ch(10, 11), 200);
  EXPECT_EQ(k.ch(11, 11), 188);
  int drawn = 0;
  // Counting everything that is not a blank shows that no side piece slips in between the corners.
  for (const uint16_t c : k.cells()) drawn += (c & 0xFF) != ' ';
  EXPECT_EQ(drawn, 4);
}

struct ConfirmCase {
  const char* name;
  const char* keys;  // script lines
  bool answer;
};

class ConfirmAnswers : public ::testing::TestWithParam<ConfirmCase> {};

// The call goes on reading until a key answers, so the script may put any number of other keys in
// front of the one that counts.
TEST_P(ConfirmAnswers, OnlyYesAndNoKeysAnswer) {
  const ConfirmCase& c = GetParam();
  Kit k(c.keys);
  EXPECT_EQ(k.kit.confirm(), c.answer);
}

// The Cyrillic letters Н and Т sit on the Y and N keys of the Russian keyboard layout, so the same
// two keys answer whichever layout is switched on.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConfirmAnswers,
    ::testing::Values(ConfirmCase{"Y", "key Y\n", true}, ConfirmCase{"y", "key y\n", true},
                      ConfirmCase{"cyrillic_EN", "key Н\n", true},
                      ConfirmCase{"cyrillic_en", "key н\n", true}, ConfirmCase{"N", "key N\n", false},
                      ConfirmCase{"n", "key n\n", false}, ConfirmCase{"cyrillic_TE", "key Т\n", false},
                      ConfirmCase{"cyrillic_te", "key т\n", false},
                      ConfirmCase{"others_first", "key Enter\nkey Esc\nkey q\nkey F1\nkey y\n", true},
                      // the second code of a two-code key is read and dropped
                      ConfirmCase{"scan_code_is_no_answer", "key F10\nkey Delete\nkey n\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExCrtTest, ConfirmDrawsItsBoxInTheMiddleOfTheFiftyLineScreen) {
  Kit k("key y\n");
  k.kit.setattr(0x0A);
  k.console.set_attribute(0x03);
  ASSERT_TRUE(k.kit.confirm());
  // The box stays on the screen after the answer, which is why it can be examined here. It takes
  // rows 22 to 26, and the question starts in column 41 - 30 / 2 = 26.
  EXPECT_EQ(k.ch(21, 22), 201);
  EXPECT_EQ(k.ch(60, 26), 188);
  EXPECT_EQ(k.ch(21, 27), ' ');
  // The question, 30 characters, from column 26 in row 24, white on red.
  EXPECT_EQ(k.row_text(26, 24, 30), "Do you really want exit? (Y/N)");
  EXPECT_EQ(k.attr(26, 24), 79);
  // The box was drawn in 79, yet both the kit's own attribute and that of the console must be back
  // at their earlier values.
  EXPECT_EQ(k.kit.attr, 0x0A);
  EXPECT_EQ(k.console.attribute(), 0x03);
}

TEST(ExCrtTest, ConfirmOnTheTwentyFiveLineScreenUsesRowsTenToFourteen) {
  Kit k("key n\n", 3);
  // The question is a public field that a caller sets before the call. Its 11 characters start in
  // column 41 - 5 = 36.
  k.kit.st = "Save? (Y/N)";
  ASSERT_FALSE(k.kit.confirm());
  EXPECT_EQ(k.ch(21, 10), 201);
  EXPECT_EQ(k.ch(60, 14), 188);
  EXPECT_EQ(k.row_text(36, 12, 11), "Save? (Y/N)");
}

TEST(ExCrtTest, ConfirmDropsKeysTypedBeforeItAndAfterTheAnswer) {
  Kit k("key y\nkey n\n");
  // 'y' waits in the buffer before the question: dropped; the answer is the 'n' typed after.
  k.pc->idle();
  // The y must really be in the buffer at this point, or the test would not show that it is
  // dropped. If it were kept, confirm would return true.
  ASSERT_TRUE(k.pc->keypressed());
  EXPECT_FALSE(k.kit.confirm());
  EXPECT_FALSE(k.pc->keypressed());
}

TEST(ExCrtTest, MsgWithTwoLinesIsASixRowBoxClosedOnlyByEnter) {
  Kit k("key Esc\nkey Y\nkey Space\nkey Enter\nkey a\n");
  // Escape, Y and Space must pass without effect. The second line makes the box one row taller
  // than that of the question, so its bottom is row 27.
  k.kit.msg("Error in saving!", "Press ENTER");
  EXPECT_EQ(k.ch(21, 22), 201);
  EXPECT_EQ(k.ch(21, 27), 200);
  EXPECT_EQ(k.ch(60, 27), 188);
  EXPECT_EQ(k.ch(21, 26), 186);
  EXPECT_EQ(k.row_text(33, 24, 16), "Error in saving!");
  EXPECT_EQ(k.row_text(36, 25, 11), "Press ENTER");
  // The key after Enter is left waiting.
  k.pc->idle();
  // This differs from confirm, which empties the buffer after its answer. The check comes first so
  // that readkey is called only with a key waiting.
  ASSERT_TRUE(k.pc->keypressed());
  EXPECT_EQ(k.pc->readkey(), 'a');
}

TEST(ExCrtTest, MsgWithOneLineIsAFiveRowBox) {
  Kit k("key Enter\n");
  // An empty second line takes no row, so the bottom is row 26. The four characters start in
  // column 41 - 2 = 39.
  k.kit.msg("Done", "");
  EXPECT_EQ(k.ch(21, 26), 200);
  EXPECT_EQ(k.ch(21, 27), ' ');
  EXPECT_EQ(k.row_text(39, 24, 4), "Done");
}

TEST(ExCrtTest, LinesLongerThanTheScreenStartInColumnOneAndAreCut) {
  Kit k("key Enter\n");
  const std::string eighty(80, 'e');
  const std::string long_line = "Error in file " + std::string(100, 'x');
  // Eighty characters start in column 41 - 40 = 1 and just fit. The other line has 114 and would
  // start at 41 - 57 = -16; it is held at column 1 and ends with the row instead of running on
  // into the next.
  k.kit.msg(eighty, long_line);
  EXPECT_EQ(k.row_text(1, 24, 80), eighty);
  EXPECT_EQ(k.row_text(1, 25, 80), long_line.substr(0, 80));
  EXPECT_EQ(k.ch(1, 26), ' ');  // row 26 untouched outside the box
  EXPECT_EQ(k.ch(21, 26), 186);
}

struct NameCase {
  const char* name;
  const char* script;
  const char* result;
};

class ReadFname : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReadFname, EditsTheName) {
  const NameCase& c = GetParam();
  Kit k(c.script);
  // The old content is not offered for editing: the expected results hold nothing of it, just what
  // the script types.
  std::string out = "old";
  k.kit.readfname(62, 4, out);
  EXPECT_EQ(out, c.result);
  // What is on the screen is the name and the wiping blank.
  EXPECT_EQ(k.row_text(62, 4, static_cast<int>(out.size()) + 1), out + " ");
}

// In the Backspace cases "ab", Left and "x" give "axb" with the cursor after the x; Backspace
// leaves "ab" with the cursor before the b, and Delete then takes the b. The script has its own
// escapes for a quote and a backslash, so these appear doubly escaped here. The Cyrillic letter х
// is refused, while those of "Ёжик" are kept.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadFname,
    ::testing::Values(
        NameCase{"plain", "type \"PIC\"\nkey Enter\n", "PIC"},
        NameCase{"nine_letters_keep_eight", "type \"abcdefghi\"\nkey Enter\n", "abcdefgh"},
        NameCase{"refused_characters", "type \"a.*  b\"\nkey х\nkey Enter\n", "ab"},
        NameCase{"every_refused_punctuation", "type \"\\\",./:;<=>?[\\\\]|+\"\ntype \"z\"\nkey Enter\n", "z"},
        NameCase{"enter_on_empty_is_ignored", "key Enter\nkey Enter\ntype \"q\"\nkey Enter\n", "q"},
        NameCase{"insert_before_the_cursor", "type \"ab\"\nkey Left\ntype \"x\"\nkey Enter\n", "axb"},
        NameCase{"backspace", "type \"ab\"\nkey Left\ntype \"x\"\nkey Backspace\nkey Enter\n", "ab"},
        NameCase{"backspace_then_delete",
                 "type \"ab\"\nkey Left\ntype \"x\"\nkey Backspace\nkey Delete\nkey Enter\n", "a"},
        NameCase{"left_stops_at_the_start", "type \"b\"\nkey Left\nkey Left\ntype \"a\"\nkey Enter\n", "ab"},
        NameCase{"right_stops_at_the_end",
                 "type \"a\"\nkey Left\nkey Right\nkey Right\ntype \"b\"\nkey Enter\n", "ab"},
        NameCase{"cyrillic_and_case_kept", "type \"Ёжик\"\nkey Enter\n", "\xF0\xA6\xA8\xAA"},
        NameCase{"delete_at_the_end_does_nothing", "type \"ab\"\nkey Delete\nkey Enter\n", "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExCrtTest, ReadFnameGivesTheCursorBack) {
  Kit k("type \"a\"\nkey Enter\n");
  k.console.goto_xy(80, 50);
  std::string out;
  k.kit.readfname(62, 4, out);
  EXPECT_EQ(k.console.where_x(), 80);
  EXPECT_EQ(k.console.where_y(), 50);
}

TEST(ExCrtTest, ReadFnameTakesOneKeyATick) {
  Kit k("type \"abcd\"\nkey Enter\n");
  const uint32_t start = k.pc->ticks();
  std::string out;
  k.kit.readfname(1, 1, out);
  EXPECT_EQ(out, "abcd");
  // Four letters and Enter are five keys, and at one key a tick they take at least five ticks.
  EXPECT_GE(k.pc->ticks() - start, 5u);
}

TEST(ExCrtTest, WaitLastsBetweenNMinusOneAndNTicks) {
  Kit k;
  // The kit remembers in t the clock value of the last step. A step lasts until the clock differs
  // from t, so wait(n) is n such steps and wait(0) does not touch the clock.
  k.kit.wait(0);
  EXPECT_EQ(k.pc->ticks(), 0u);
  k.kit.wait(1);  // t was 0 and the clock too: one tick
  EXPECT_EQ(k.pc->ticks(), 1u);
  k.kit.wait(16);
  EXPECT_EQ(k.pc->ticks(), 17u);
  // The clock moved since the last wait: the first step returns at once.
  k.pc->idle();
  k.pc->idle();
  // Here t is still 17 while the clock stands at 19. The first step is over at once, and the other
  // two take a tick each, which gives 21.
  k.kit.wait(3);
  EXPECT_EQ(k.pc->ticks(), 19u + 2u);
  EXPECT_EQ(k.kit.t, static_cast<int32_t>(k.pc->ticks()));
}

TEST(ExCrtTest, UpstringRaisesOnlyLatinLetters) {
  EXPECT_EQ(ExCrt::upstring("ex1.im"), "EX1.IM");
  EXPECT_EQ(ExCrt::upstring("\xA0\xE0z"), "\xA0\xE0Z");  // Cyrillic а and р stay
  EXPECT_EQ(ExCrt::upstring(""), "");
}

// Presses the left button at a cell and runs the PC until the press has arrived.
void press_at(Kit& k, int column, int row) {
  // A cell is 8 x 8 pixels, and the offsets 3 and 5 aim at its inside: cell (5, 10) becomes pixel
  // (35, 77). Button value 1 is the left one.
  k.pc->host_mouse_absolute((column - 1) * 8 + 3, (row - 1) * 8 + 5);
  k.pc->host_mouse_buttons(1);
}

TEST(ExCrtTest, ALongLabelIsShownWholeButRegisteredCut) {
  Kit k;
  ASSERT_TRUE(k.kit.writeact(1, 3, "ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(k.row_text(1, 3, 16), "ABCDEFGHIJKLMNOP");
  // The registry keeps 12 characters of a label. The hit area follows this cut text, so columns 13
  // to 16 show letters that do not react.
  EXPECT_EQ(k.kit.w[0].s, "ABCDEFGHIJKL");
  for (int column = 1; column <= 16; ++column) {
    press_at(k, column, 3);
    EXPECT_EQ(k.kit.pressed(""), column <= 12) << column;
    // The name asked for is compared with the cut label, so the full 16 letters match nowhere, not
    // even on the label itself, while its first 12 match in either case.
    EXPECT_FALSE(k.kit.pressed("ABCDEFGHIJKLMNOP")) << column;
    EXPECT_EQ(k.kit.pressed("abcdefghijkl"), column <= 12) << column;
  }
}

struct HitCase {
  const char* name;
  const char* asked;
  int column, row;
  uint8_t buttons;
  bool hit;
};

class Pressed : public ::testing::TestWithParam<HitCase> {};

TEST_P(Pressed, IsTheLeftButtonDownOnALabel) {
  const HitCase& c = GetParam();
  Kit k;
  k.kit.writeact(79, 49, "Ex");
  k.kit.writeact(20, 3, "New");
  // Offset 7 is the last pixel of a cell, where a limit wrong by one would show: column 80 gives
  // pixel 639, still on the label.
  k.pc->host_mouse_absolute((c.column - 1) * 8 + 7, (c.row - 1) * 8 + 7);
  k.pc->host_mouse_buttons(c.buttons);
  EXPECT_EQ(k.kit.pressed(c.asked), c.hit);
}

// The buttons are a bit mask with 1 for left, 2 for right and 4 for middle, so 3 still counts as
// left down. "New" covers columns 20 to 22, hence the miss in column 23. An empty name asks for
// any label at all.
INSTANTIATE_TEST_SUITE_P(Cases, Pressed,
                         ::testing::Values(HitCase{"ex_in_any_case", "ex", 79, 49, 1, true},
                                           HitCase{"EX_last_column", "EX", 80, 49, 1, true},
                                           HitCase{"left_of_it", "Ex", 78, 49, 1, false},
                                           HitCase{"row_above", "Ex", 79, 48, 1, false},
                                           HitCase{"right_button_only", "Ex", 79, 49, 2, false},
                                           HitCase{"button_up", "Ex", 79, 49, 0, false},
                                           HitCase{"middle_button_only", "", 79, 49, 4, false},
                                           HitCase{"other_label", "New", 79, 49, 1, false},
                                           HitCase{"any_label", "", 21, 3, 1, true},
                                           HitCase{"any_label_off_them", "", 23, 3, 1, false},
                                           HitCase{"both_buttons", "new", 22, 3, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExCrtTest, NothingIsPressedWithAnEmptyRegistry) {
  Kit k;
  k.kit.writeact(1, 1, "A");
  k.kit.clear();
  press_at(k, 1, 1);
  // The pointer is on the letter that is still shown. Asking for any label and asking for that
  // very one must both fail.
  EXPECT_FALSE(k.kit.pressed(""));
  EXPECT_FALSE(k.kit.pressed("A"));
  EXPECT_EQ(k.ch(1, 1), 'A');  // clear leaves the screen alone
}

TEST(ExCrtTest, TheEightyFirstLabelIsNeitherWrittenNorRegistered) {
  Kit k;
  // Eighty one-letter labels fill the registry. They all lie in row 1, so the rejected label at
  // (5, 10) cannot be confused with one of them.
  for (int i = 0; i < 80; ++i) ASSERT_TRUE(k.kit.writeact(static_cast<int16_t>(i % 80 + 1), 1, "a"));
  EXPECT_FALSE(k.kit.writeact(5, 10, "late"));
  EXPECT_EQ(k.kit.count, 80);
  EXPECT_EQ(k.ch(5, 10), ' ');
  press_at(k, 5, 10);
  EXPECT_FALSE(k.kit.pressed("late"));
}

TEST(ExCrtTest, LaterHitsDoNotUndoEarlierOnes) {
  Kit k;
  k.kit.writeact(1, 5, "F2");
  // The pointer is on the first of two labels with the same text. A search in which the last
  // comparison decided would end on this second one and answer no.
  k.kit.writeact(40, 5, "F2");
  press_at(k, 2, 5);
  EXPECT_TRUE(k.kit.pressed("F2"));
}

TEST(ExCrtTest, TheAcceptedCharactersOfAName) {
  std::string refused;
  // Codes up to 32 are refused too and have their own check below. The rest is collected in
  // ascending order, so the expected string must list its characters by code, with 0xE5, the
  // Cyrillic х of code page 866, at the end.
  for (int c = 0; c < 256; ++c)
    if (!ExCrt::accepted(static_cast<uint8_t>(c)) && c >= 33) refused.push_back(static_cast<char>(c));
  EXPECT_EQ(refused, std::string("\"*+,./:;<=>?[\\]|\xE5"));
  for (int c = 0; c <= 32; ++c) EXPECT_FALSE(ExCrt::accepted(static_cast<uint8_t>(c))) << c;
}

}  // namespace
}  // namespace rasterpad_test
