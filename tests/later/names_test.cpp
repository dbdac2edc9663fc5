// The player names file.
#include "later/names.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

using namespace later;
using testing_support::TempDir;

// Puts the bytes of a names file on disk, loads them into a fresh list and compares the names,
// then writes lists back and adds to them. The directory is declared before the DOS object because
// that object is built from its path. The last test needs no disk and works on a literal list.
struct Names : ::testing::Test {
  TempDir dir;
  pc::Dos dos{dir.path()};
  TNames read(const std::string& bytes) {
    dir.write("names.txt", bytes);
    TNames list;
    ReadList(dos, list);
    return list;
  }
};

TEST_F(Names, ReadsTheLinesOfTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
    TNames names;
  };
  const std::vector<Case> cases = {
      {"two names", "ANNA\r\nBOB", {"ANNA", "BOB"}},
      {"a trailing CR LF gives a last, empty name", "ANNA\r\nBOB\r\n", {"ANNA", "BOB", ""}},
      {"LF alone ends a line", "ANNA\nBOB", {"ANNA", "BOB"}},
      {"line feeds before a name are skipped", "\n\nANNA", {"ANNA"}},
      {"Ctrl-Z ends the text",
       std::string("ANNA\r\nBO\x1A"
                   "CAT"),
       {"ANNA", "BO"}},
      {"an empty file", "", {}},
      {"15 characters", "ABCDEFGHIJKLMNO\r\nX", {"ABCDEFGHIJKLMNO", "X"}},
      {"the rest of a longer line is skipped", "ABCDEFGHIJKLMNOPQRS\r\nX", {"ABCDEFGHIJKLMNO", "X"}},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.bytes), c.names) << c.what;
}

// CR LF goes between names, not after the last one. A trailing CR LF survives because it was read
// as a last, empty name.
TEST_F(Names, WritingBackGivesTheSameBytes) {
  for (const std::string bytes : {"ANNA\r\nBOB", "ANNA\r\nBOB\r\n", "X"}) {
    const TNames list = read(bytes);
    ASSERT_TRUE(WriteList(dos, list));
    EXPECT_EQ(dir.read("names.txt"), bytes);
  }
}

TEST_F(Names, AMissingFileGivesAnEmptyListAndIsCreatedOnWriting) {
  // The list starts with a name in it to show that a failed open leaves it as it was.
  TNames list{"KEPT"};
  ReadList(dos, list);
  EXPECT_EQ(list, TNames{"KEPT"});
  ASSERT_TRUE(WriteList(dos, TNames{}));
  EXPECT_TRUE(dir.exists("names.txt"));
  EXPECT_EQ(dir.read("names.txt"), "");
}

TEST_F(Names, TheListHoldsAtMost128Names) {
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += "N" + std::to_string(i) + "\r\n";
  const TNames list = read(bytes);
  ASSERT_EQ(list.size(), 128u);
  EXPECT_EQ(list.back(), "N127");
  TNames full = list;
  // A full list stays at 128 names, so the new one is not taken in.
  AddName(full, "NEW");
  EXPECT_EQ(full.size(), 128u);
}

TEST(AddName, AddsNewNamesAndSorts) {
  TNames list{"BOB", "ANNA"};
  AddName(list, "CAT");
  EXPECT_EQ(list, (TNames{"ANNA", "BOB", "CAT"}));
  // BOB is already there, so the list stays the same.
  AddName(list, "BOB");
  EXPECT_EQ(list, (TNames{"ANNA", "BOB", "CAT"}));
}

}  // namespace
