// The file chooser end to end: the sorted list with "New" and "Exit" below it, choosing a name by
// its row, typing a new name, leaving with the question; and names a DOS list cannot show whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "session.h"

namespace rasterpad_test {
namespace {

using testing_support::TempDir;

// A picture whose width tells which file the editor opened.
std::string marked(int width) {
  // The width doubles as the file's identity: the tests read it back from the editor's screen as
  // two characters at column 79, row 9, padded on the right, so 5 shows as "5 " and 12 as "12".
  // Files that a test must tell apart need different widths of at most two digits.
  return filled(width, 2, 9);
}

TEST(ChooserTest, NamesAreSortedByCodeWithNewAndExitBelowInRowsThreeAndFour) {
  TempDir dir;
  for (const char* name : {"B.IM", "A.IM", "AB.IM"}) dir.write(name, marked(1));
  // This name does not fit the mask, so row 4 of the name column must stay blank.
  dir.write("other.txt", "x");
  Script s;
  s.wait(3).shot("list.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  const Screen list = shot(dir, "list.png");
  // The dot (0x2E) has a lower code than B (0x42), which puts A.IM ahead of AB.IM.
  EXPECT_EQ(list.text(1, 1, 6), "A.IM  ");
  EXPECT_EQ(list.text(1, 2, 6), "AB.IM ");
  EXPECT_EQ(list.text(1, 3, 6), "B.IM  ");
  EXPECT_EQ(list.text(1, 4, 6), "      ");
  EXPECT_EQ(list.text(30, 1, 12), "Select file:");
  EXPECT_EQ(list.text(20, 3, 4), "New ");
  EXPECT_EQ(list.text(20, 4, 4), "Exit");
  EXPECT_TRUE(list.cell_is(1, 1, 'A', 15));
}

// Rows 3 and 4 are the highest that New and Exit take, even with nothing listed beside them.
TEST(ChooserTest, WithNoFilesNewAndExitStandInRowsThreeAndFour) {
  TempDir dir;
  Script s;
  s.wait(3).shot("empty.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  const Screen empty = shot(dir, "empty.png");
  EXPECT_EQ(empty.text(20, 3, 3), "New");
  EXPECT_EQ(empty.text(20, 4, 4), "Exit");
  EXPECT_EQ(empty.text(1, 1, 12), "            ");
}

// From four names on, the two entries follow the end of the list: with n names New is in row n - 1
// and Exit in row n, here 9 and 10. A row then holds both a name and an entry, and the column of
// the click decides between them.
TEST(ChooserTest, WithTenFilesNewAndExitShareRowsNineAndTenWithClickableNames) {
  TempDir dir;
  // File i gets the i-th letter and width i, so the width shown in the editor equals the row
  // clicked: i = 9 gives pi.im, 9 wide.
  for (int i = 1; i <= 10; ++i)
    dir.write("p" + std::string(1, static_cast<char>('a' + i - 1)) + ".im", marked(i));
  Script s;
  s.wait(3).shot("ten.png").click(2, 9).settle().shot("ninth.png").key("Esc").wait(3);
  s.click(1, 10).settle().shot("tenth.png").key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  const Screen ten = shot(dir, "ten.png");
  EXPECT_EQ(ten.text(20, 9, 3), "New");
  EXPECT_EQ(ten.text(20, 10, 4), "Exit");
  EXPECT_EQ(ten.text(1, 9, 5), "pi.im");
  EXPECT_EQ(ten.text(1, 10, 5), "pj.im");
  EXPECT_EQ(shot(dir, "ninth.png").text(79, 9, 2), "9 ");
  EXPECT_EQ(shot(dir, "tenth.png").text(79, 9, 2), "10");
}

TEST(ChooserTest, OnlyTheFirstFiftyNamesAreListed) {
  TempDir dir;
  // The zero-padded numbers make name order equal number order. Row 50 is then f49.im, whose width
  // is 1 + 49 = 50, and f50 to f54 are the names that drop out.
  for (int i = 0; i < 55; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.im", i);
    dir.write(name, marked(1 + i % 70));
  }
  Script s;
  // Row 50 also holds Exit at column 20; column 3 falls on the name.
  s.wait(3).shot("fifty.png").click(3, 50).settle().shot("last.png").key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  const Screen fifty = shot(dir, "fifty.png");
  EXPECT_EQ(fifty.text(1, 1, 6), "f00.im");
  EXPECT_EQ(fifty.text(1, 49, 6), "f48.im");
  EXPECT_EQ(fifty.text(1, 50, 6), "f49.im");
  EXPECT_EQ(fifty.text(20, 49, 3), "New");
  EXPECT_EQ(fifty.text(20, 50, 4), "Exit");
  EXPECT_EQ(shot(dir, "last.png").text(79, 9, 2), "50");
}

TEST(ChooserTest, EscapeThenNoShowsTheListAgainAndYesEnds) {
  TempDir dir;
  dir.write("a.im", marked(1));
  Script s;
  s.wait(3).key("Esc").wait(3).shot("question.png").key("n").wait(3).shot("again.png");
  // With one file Exit is in row 4, and it must ask the same question as Esc. The answer is given
  // once as n and once as N, so both cases are covered, and the final y ends the run in place of
  // quit().
  s.click(20, 4).wait(3).shot("exit_question.png").key("N").wait(3).key("Esc").wait(3).key("y");
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  const Screen q = shot(dir, "question.png");
  EXPECT_EQ(q.text(26, 24, 30), "Do you really want exit? (Y/N)");
  EXPECT_TRUE(q.cell_is(21, 22, 201, 79));
  const Screen again = shot(dir, "again.png");
  // The question ran from column 26 to 55 of row 24, so this cell was inside its text.
  EXPECT_EQ(again.solid(40, 24), 0x000000u);  // the box is gone
  EXPECT_EQ(again.text(1, 1, 4), "a.im");
  EXPECT_EQ(shot(dir, "exit_question.png").text(26, 24, 30), "Do you really want exit? (Y/N)");
}

TEST(ChooserTest, NewTakesATypedNameAndAddsTheExtension) {
  TempDir dir;
  Script s;
  s.wait(3)
      .click(21, 3)
      .wait(2)
      .type("PIC")
      .wait(4)
      .shot("typing.png")
      .key("Enter")
      .settle()
      .shot("editor.png");
  s.click(79, 48).key("Esc").wait(3).shot("listed.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  EXPECT_EQ(dir.read("PIC.im"), filled(20, 20, 0));
  const Screen typing = shot(dir, "typing.png");
  EXPECT_EQ(typing.text(60, 3, 19), "Enter name of file:");
  // The blank after PIC shows that the extension is not put into the typed line; it first appears
  // in the name of the file.
  EXPECT_EQ(typing.text(62, 4, 4), "PIC ");
  EXPECT_EQ(shot(dir, "editor.png").text(79, 9, 2), "20");
  EXPECT_EQ(shot(dir, "listed.png").text(1, 1, 6), "PIC.im");
}

TEST(ChooserTest, NewOnAnExistingNameOpensThatFile) {
  TempDir dir;
  dir.write("old.im", marked(7));
  Script s;
  s.wait(3)
      .click(20, 3)
      .wait(2)
      .type("old")
      .key("Enter")
      .settle()
      .shot("editor.png")
      .key("Esc")
      .wait(3)
      .quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  // A new picture would show 20 here, so 7 proves that the typed "old" was completed to old.im and
  // read from disk.
  EXPECT_EQ(shot(dir, "editor.png").text(79, 9, 2), "7 ");
}

TEST(ChooserTest, AClickBesideTheNamesChoosesNothing) {
  TempDir dir;
  for (const char* name : {"a.im", "b.im", "c.im", "d.im", "e.im", "f.im"}) dir.write(name, marked(1));
  Script s;
  // The clicks fall between the names and New, one column past the end of Exit (columns 20 to 23),
  // and below the last of the six names.
  s.wait(3).click(15, 5).wait(3).click(24, 6).wait(3).click(1, 8).wait(3).shot("still.png").quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  EXPECT_EQ(shot(dir, "still.png").text(30, 1, 12), "Select file:");
}

TEST(ChooserTest, TheMaskMatchesWithoutCaseAndListsDirectories) {
  TempDir dir;
  dir.write("UP.IM", marked(3));
  std::filesystem::create_directory(dir.path() / "folder.im");
  Script s;
  s.wait(3)
      .shot("list.png")
      .click(1, 2)
      .settle()
      .shot("folder.png")
      .key("Esc")
      .wait(3)
      .key("n")
      .wait(3)
      .quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  const Screen list = shot(dir, "list.png");
  // Case is ignored for matching but not for sorting: U (0x55) comes before f (0x66).
  EXPECT_EQ(list.text(1, 1, 5), "UP.IM");
  EXPECT_EQ(list.text(1, 2, 9), "folder.im");
  // A directory cannot be read: a new 20 x 20 picture.
  EXPECT_EQ(shot(dir, "folder.png").text(79, 9, 2), "20");
}

// Names longer than a list entry keeps are shown cut, but choosing one opens that very file.
TEST(ChooserTest, LongNamesShowTwelveCharactersAndOpenTheirOwnFile) {
  // Both .im names share their first twelve characters, so their rows look the same and only the
  // width shows which file was opened. The third file's name is exactly those twelve characters;
  // without the extension it is not listed, but a chooser that opened the text it shows would hit
  // it.
  TempDir dir;
  dir.write("averyveryverylongname1.im", marked(11));
  dir.write("averyveryverylongname2.im", marked(12));
  dir.write("averyveryver", marked(13));  // what a cut name would open
  Script s;
  s.wait(3).shot("list.png").click(1, 2).settle().shot("second.png").click(1, 1, "right");
  s.key("Esc").wait(3).key("y").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  const Screen list = shot(dir, "list.png");
  EXPECT_EQ(list.text(1, 1, 14), "averyveryver  ");
  EXPECT_EQ(list.text(1, 2, 14), "averyveryver  ");
  EXPECT_EQ(shot(dir, "second.png").text(79, 9, 2), "12");
  EXPECT_EQ(dir.read("averyveryverylongname1.im"), marked(11));
  EXPECT_EQ(dir.read("averyveryver"), marked(13));
  // The right click and the y after Esc must change byte 2 of the chosen file and nothing else.
  // The other two files are compared whole, so saving is held to the full name just as opening is.
  std::string second = marked(12);
  second[2] = 0;
  EXPECT_EQ(dir.read("averyveryverylongname2.im"), second);
}

TEST(ChooserTest, UnicodeNamesOpenTheirOwnFile) {
  TempDir dir;
  // The dot also ends the last hex escape; a hex digit straight after it would be read as part of
  // the escape.
  dir.write("\xD0\xBA\xD0\xBE\xD1\x82.im", marked(5));  // "кот.im": code page 866 can show it
  dir.write("\xE7\x8C\xAB.im", marked(6));              // a CJK name: it cannot
  Script s;
  s.wait(3).shot("list.png").click(1, 1).settle().shot("first.png").key("Esc").wait(3);
  s.click(1, 2).settle().shot("second.png").key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  const Screen list = shot(dir, "list.png");
  // By code, кот.im (AA AE E2 in code page 866) comes before the CJK name's raw bytes (E7 ...).
  EXPECT_TRUE(list.cell_is(1, 1, 0xAA, 15));  // к
  EXPECT_TRUE(list.cell_is(2, 1, 0xAE, 15));  // о
  EXPECT_TRUE(list.cell_is(1, 2, 0xE7, 15));
  EXPECT_EQ(shot(dir, "first.png").text(79, 9, 2), "5 ");
  EXPECT_EQ(shot(dir, "second.png").text(79, 9, 2), "6 ");
}

TEST(ChooserTest, NamesThatWouldOpenAnotherFileAreNotListed) {
  // The test needs a file system that accepts a backslash and bytes that are not UTF-8 in a name.
  TempDir dir;
  dir.write("a\\b.im", marked(2));      // a backslash reads as a directory separator
  dir.write("\x8F.im", marked(3));      // raw code page 866 П, not UTF-8
  dir.write("\xD0\x9F.im", marked(4));  // П in UTF-8: the same name in code page 866
  Script s;
  s.wait(3).shot("list.png").click(1, 1).settle().shot("chosen.png").key("Esc").wait(3).quit();
  ASSERT_EQ(run_rasterpad(dir, s), 0);
  const Screen list = shot(dir, "list.png");
  EXPECT_TRUE(list.cell_is(1, 1, 0x8F, 15));
  // Three files were written but only one row is filled, so both the backslash name and one of the
  // two that share the byte 0x8F were left out.
  EXPECT_EQ(list.text(1, 2, 6), "      ");
  // Width 3 identifies the file with the raw byte name as the one kept; the UTF-8 one would show
  // 4.
  EXPECT_EQ(shot(dir, "chosen.png").text(79, 9, 2), "3 ");
}

}  // namespace
}  // namespace rasterpad_test
