// DOS names on the host: resolution without case, wildcard rules and directory search order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace {

using testing_support::TempDir;

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool match;
};

TEST(Wildcard, Table) {
  const WildcardCase cases[] = {
      {"*.rc", "TRACK.RC", true},
      {"*.rc", "track.rc", true},
      {"*.RC", "a.rc", true},
      {"*.rc", "track.rcm", false},
      {"*.rc", "track.d3d", false},
      {"*.rc", ".rc", true},
      {"TRACK?.RC", "track1.rc", true},
      {"TRACK?.RC", "TRACK.RC", false},
      {"TRACK?.RC", "TRACK12.RC", false},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*.*", "x.rc", true},
      {"*", "README", true},
      {"*", "x.rc", true},
      {"*.", "README", true},
      {"*.", "x.rc", false},
      {"TRACK.*", "TRACK", true},
      {"TRACK.*", "track.rc", true},
      {"TRACK.*", "TRACKS", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"?", "", false},
      {"", "", true},
      {"", "a", false},
      {"*.im", "Кнопка.IM", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pc::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(Wildcard, CyrillicWithoutCase) {
  // CP866 upper and lower case letters, including Ё/ё.
  EXPECT_TRUE(pc::wildcard_match("трасса.rc"_cp, "ТРАССА.RC"_cp));
  EXPECT_TRUE(pc::wildcard_match("ёж*"_cp, "ЁЖИК"_cp));
  EXPECT_FALSE(pc::wildcard_match("ёж*"_cp, "ЕЖИК"_cp));
}

TEST(DosNames, ExactCaseIsPreferredThenFallbackWithoutCase) {
  TempDir dir;
  dir.write("Track.rc", "x");
  const pc::Dos dos(dir.path());
  EXPECT_EQ(dos.resolve("Track.rc"), dir.path() / "Track.rc");
  EXPECT_EQ(dos.resolve("TRACK.RC"), dir.path() / "Track.rc");
  EXPECT_EQ(dos.resolve("track.rc"), dir.path() / "Track.rc");
  EXPECT_TRUE(dos.exists("tRaCk.Rc"));
  // A name that matches nothing stays as given, for creating it.
  EXPECT_EQ(dos.resolve("New.rc"), dir.path() / "New.rc");
  EXPECT_FALSE(dos.exists("New.rc"));
}

TEST(DosNames, SeveralMatchesTakeTheFirstInByteOrder) {
  TempDir dir;
  dir.write("track.rc", "lower");
  dir.write("TRACK.RC", "upper");
  dir.write("Track.rc", "mixed");
  const pc::Dos dos(dir.path());
  // An exact match wins; otherwise "TRACK.RC" < "Track.rc" < "track.rc" in byte order.
  EXPECT_EQ(dos.resolve("track.rc"), dir.path() / "track.rc");
  EXPECT_EQ(dos.resolve("TrAcK.rc"), dir.path() / "TRACK.RC");
}

TEST(DosNames, PathsAndSeparators) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "Sub");
  dir.write("Sub/Inner.im", "x");
  const pc::Dos dos(dir.path());
  // Relative names with a directory resolve against the current directory; DOS backslashes too.
  EXPECT_EQ(dos.resolve("Sub/inner.im"), dir.path() / "Sub/Inner.im");
  EXPECT_EQ(dos.resolve("Sub\\INNER.IM"), dir.path() / "Sub/Inner.im");
  // An absolute name is used as given.
  EXPECT_EQ(dos.resolve((dir.path() / "Sub/Inner.im").string()), dir.path() / "Sub/Inner.im");
  EXPECT_EQ(dos.find("Sub/*.im"), std::vector<std::string>{"Inner.im"});
  // Directories are found without case too.
  EXPECT_EQ(dos.resolve("SUB\\inner.IM"), dir.path() / "Sub/Inner.im");
  EXPECT_EQ(dos.find("sub/*.IM"), std::vector<std::string>{"Inner.im"});
  EXPECT_EQ(dos.resolve("/dev/null"), std::filesystem::path("/dev/null"));
}

TEST(DosNames, CyrillicNamesAreCp866InsideAndUtf8OnTheHost) {
  TempDir dir;
  dir.write("Трасса.rc", "x");  // UTF-8 on the host
  const pc::Dos dos(dir.path());
  EXPECT_EQ(dos.find("*.rc"), std::vector<std::string>{std::string("Трасса.rc"_cp)});
  EXPECT_EQ(dos.resolve("ТРАССА.RC"_cp), dir.path() / "Трасса.rc");
  EXPECT_EQ(dos.resolve("Новая.rc"_cp), dir.path() / "Новая.rc");
}

TEST(DosFind, RegularFilesOnlyWithoutCaseInByteOrder) {
  TempDir dir;
  for (const char* n : {"b.rc", "A.RC", "a.rc", "Z.rc", "c.RC", "c.rcm", "notes.txt", ".hidden.rc"})
    dir.write(n, "x");
  std::filesystem::create_directory(dir.path() / "dir.rc");
  const pc::Dos dos(dir.path());
  const std::vector<std::string> expected{"A.RC", "Z.rc", "a.rc", "b.rc", "c.RC"};
  EXPECT_EQ(dos.find("*.rc"), expected);
  EXPECT_EQ(dos.find("*.RC"), expected);
  EXPECT_EQ(dos.find("*.*").size(), 7u);  // every regular file without a leading dot
  EXPECT_TRUE(dos.find("*.d3d").empty());
  EXPECT_TRUE(pc::Dos(dir.path() / "missing").find("*.*").empty());
}

TEST(DosFind, TheDirectoryAttributeAddsMatchingDirectories) {
  TempDir dir;
  for (const char* n : {"b.im", "A.IM", "x.txt"}) dir.write(n, "x");
  for (const char* d : {"Pics.im", "other", ".cache.im"}) std::filesystem::create_directory(dir.path() / d);
  const pc::Dos dos(dir.path());
  // A search for every attribute lists a matching directory like a file, in byte order.
  EXPECT_EQ(dos.find("*.im", pc::kAnyFile), (std::vector<std::string>{"A.IM", "Pics.im", "b.im"}));
  EXPECT_EQ(dos.find("*.im", pc::kAttrDirectory), (std::vector<std::string>{"A.IM", "Pics.im", "b.im"}));
  EXPECT_EQ(dos.find("*.*", pc::kAnyFile).size(), 5u);
  // Without the directory bit only files.
  EXPECT_EQ(dos.find("*.im", 0x27), (std::vector<std::string>{"A.IM", "b.im"}));
  EXPECT_EQ(dos.find("*.im"), (std::vector<std::string>{"A.IM", "b.im"}));
  // A listed directory cannot be opened as a file.
  EXPECT_FALSE(pc::File::open_read(dos, "PICS.IM"));
}

TEST(DosFind, RemoveWithoutCase) {
  TempDir dir;
  dir.write("Old.txt", "x");
  const pc::Dos dos(dir.path());
  EXPECT_TRUE(dos.remove("OLD.TXT"));
  EXPECT_FALSE(dir.exists("Old.txt"));
  EXPECT_FALSE(dos.remove("OLD.TXT"));
  std::filesystem::create_directory(dir.path() / "Empty");
  EXPECT_FALSE(dos.remove("empty"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Empty"));
}

}  // namespace
