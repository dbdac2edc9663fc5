// DOS files: the end-of-file byte, text lines, append and create, write failures, safe rewrites.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Reads until `read_line` gives nullopt. An empty line comes back as "" and is kept, so only the
// end of the text stops the loop.
std::vector<std::string> all_lines(pc::File& f) {
  std::vector<std::string> lines;
  while (auto line = f.read_line()) lines.push_back(*line);
  return lines;
}

// Follows a two-byte file across its end: single reads give 1 and 2, then 26 however often they
// are repeated, and `eof` turns true once the last real byte is taken, before any read past it.
TEST(DosFile, BytesPastTheEndAre26) {
  TempDir dir;
  dir.write("a.bin", std::string("\x01\x02", 2));
  const pc::Dos dos(dir.path());
  auto f = pc::File::open_read(dos, "A.BIN");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->size(), 2u);
  EXPECT_FALSE(f->eof());
  EXPECT_EQ(f->read_byte(), 1);
  EXPECT_EQ(f->read_byte(), 2);
  EXPECT_TRUE(f->eof());
  EXPECT_EQ(f->read_byte(), pc::kEndOfFileByte);
  EXPECT_EQ(f->read_byte(), pc::kEndOfFileByte);
  EXPECT_TRUE(f->eof());

  // Seeking back has to clear the end state, or the block read below would find nothing.
  f->seek(1);
  EXPECT_FALSE(f->eof());
  EXPECT_EQ(f->position(), 1u);
  std::array<uint8_t, 4> buf{};
  // From position 1 only the byte 2 is left, so the count is 1. The count covers real bytes alone,
  // while the other three slots, zero before the call, are filled with 26.
  EXPECT_EQ(f->read(buf), 1u);
  EXPECT_EQ(buf, (std::array<uint8_t, 4>{2, 26, 26, 26}));
  EXPECT_TRUE(f->close());
}

TEST(DosFile, TextPastTheEndIsNulloptAndBytes26) {
  TempDir dir;
  dir.write("t.txt", "x");
  // The `Dos` here is a temporary that is gone after this statement, so an open file must not
  // depend on it.
  auto f = pc::File::open_read(pc::Dos(dir.path()), "t.txt");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->read_line(), "x");
  EXPECT_EQ(f->read_line(), std::nullopt);
  EXPECT_EQ(f->read_byte(), pc::kEndOfFileByte);
}

TEST(DosFile, OpenFailures) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  const pc::Dos dos(dir.path());
  EXPECT_FALSE(pc::File::open_read(dos, "missing.txt"));
  EXPECT_FALSE(pc::File::open_read(dos, "sub"));  // a directory is no file
  EXPECT_FALSE(pc::File::create(dos, "sub"));
  EXPECT_FALSE(pc::File::create(dos, "nodir/x.txt"));
  EXPECT_FALSE(pc::File::append(dos, "missing.txt"));  // append opens existing files only
  // The refused append must not leave an empty file behind.
  EXPECT_FALSE(dir.exists("missing.txt"));
}

// One text file and the lines it must yield; `name` only labels a failing case.
struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

// A line ends at CR LF or at a bare LF, and a CR elsewhere stays in the line. A final line without
// an end still counts, but an end of line at the very end adds no empty line. Byte 0x1A ends the
// text even when more bytes follow: a, CR LF, b, 0x1A, c... gives "a" and "b".
TEST(DosFile, TextLines) {
  // The literals are split after \x1A because a hex escape takes in every hex digit that follows:
  // a joined "\x1Ac" would be read as one escape.
  const LinesCase cases[] = {
      {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
      {"lf", "one\ntwo\n", {"one", "two"}},
      {"mixed", "one\r\ntwo\nthree", {"one", "two", "three"}},
      {"last line without end", "a\r\nb", {"a", "b"}},
      {"empty lines", "\r\n\n\r\nx", {"", "", "", "x"}},
      {"empty file", "", {}},
      {"ctrl-z ends the text",
       std::string("a\r\nb\x1A"
                   "c\r\nd\r\n"),
       {"a", "b"}},
      {"ctrl-z after a line end", std::string("a\r\n\x1A"), {"a"}},
      {"ctrl-z first",
       std::string("\x1A"
                   "a\r\n"),
       {}},
      {"cr inside a line", "a\rb\r\n", {"a\rb"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("t.txt", c.bytes);
    auto f = pc::File::open_read(pc::Dos(dir.path()), "T.TXT");
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(all_lines(*f), c.lines) << c.name;
    // The end is lasting: asking again gives nullopt, also where bytes remain after a 0x1A.
    EXPECT_EQ(f->read_line(), std::nullopt) << c.name;
  }
}

TEST(DosFile, CreateTruncatesAndAppendAdds) {
  TempDir dir;
  dir.write("Log.txt", "old line that goes away");
  const pc::Dos dos(dir.path());
  {
    auto f = pc::File::create(dos, "LOG.TXT");  // the existing file, whatever its case
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->write_line("first"));
    EXPECT_TRUE(f->close());
  }
  {
    auto f = pc::File::append(dos, "log.txt");
    ASSERT_TRUE(f);
    // `write` sends its bytes as they are, so the line end is spelled out here, whereas
    // `write_line` adds CR LF itself.
    EXPECT_TRUE(f->write(std::string_view("second\r\n")));
    const std::array<uint8_t, 3> raw{'x', 0, 255};
    EXPECT_TRUE(f->write(raw));
    EXPECT_TRUE(f->ok());
    EXPECT_TRUE(f->close());
  }
  // The length is needed because of the zero byte inside: 7 bytes for the first line, 8 for the
  // second and 3 raw ones make 18.
  EXPECT_EQ(dir.read("Log.txt"), std::string("first\r\nsecond\r\nx\0\xff", 18));
  // On a file system that tells case apart, this shows that `create` reused the existing entry
  // instead of making a second one.
  EXPECT_FALSE(dir.exists("LOG.TXT"));
}

// On Linux, /dev/full opens normally but fails each write as if the disk were full; systems
// without it skip the test.
TEST(DosFile, WriteFailureIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  const pc::Dos dos(dir.path());
  auto f = pc::File::create(dos, "/dev/full");  // a name with a path is used as given
  ASSERT_TRUE(f);
  const std::vector<uint8_t> block(200000, 7);  // more than any stdio buffer
  EXPECT_FALSE(f->write(block));
  // A failed write is remembered, so both `ok` and the later `close` report it.
  EXPECT_FALSE(f->ok());
  EXPECT_FALSE(f->close());

  auto small = pc::File::create(dos, "/dev/full");
  ASSERT_TRUE(small);
  small->write_line("short");  // buffered: the failure shows at the latest at close
  EXPECT_FALSE(small->close());
  // `ok` still answers after the close and keeps the failure found there.
  EXPECT_FALSE(small->ok());
}

// A move hands over the open file with its read position: 'A' is read through the first new owner
// and 'B' through the second.
TEST(DosFile, MovedFileStaysUsable) {
  TempDir dir;
  dir.write("m.bin", "AB");
  auto f = pc::File::open_read(pc::Dos(dir.path()), "m.bin");
  ASSERT_TRUE(f);
  pc::File moved = std::move(*f);
  EXPECT_EQ(moved.read_byte(), 'A');
  pc::File other = std::move(moved);
  EXPECT_EQ(other.read_byte(), 'B');
}

// Sorted because `directory_iterator` promises no order; the names are compared as whole lists, so
// a leftover temporary file would show.
std::vector<std::string> dir_entries(const std::filesystem::path& p) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(p)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SafeWriter, CommitReplacesTheTarget) {
  TempDir dir;
  dir.write("Track.rc", "old content");
  // An unusual mode, so that the check at the end can tell whether the replacement took over the
  // old file's permissions.
  std::filesystem::permissions(dir.path() / "Track.rc", std::filesystem::perms(0640));
  const pc::Dos dos(dir.path());
  auto w = pc::SafeWriter::begin(dos, "TRACK.RC");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->write(std::string_view("new ")));
  // Until the commit the old content stays, and the temporary file lies beside it.
  EXPECT_EQ(dir.read("Track.rc"), "old content");
  // The target and the temporary file.
  EXPECT_EQ(dir_entries(dir.path()).size(), 2u);
  const std::array<uint8_t, 2> tail{'o', 'k'};
  EXPECT_TRUE(w->write(tail));
  EXPECT_TRUE(w->commit());
  EXPECT_FALSE(w->commit());  // once only
  EXPECT_EQ(dir.read("Track.rc"), "new ok");
  EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"Track.rc"});
  EXPECT_EQ(std::filesystem::status(dir.path() / "Track.rc").permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
}

// Leaving the inner scope destroys the writer uncommitted, which must remove its temporary file.
// An existing target keeps its content, and a new name never appears.
TEST(SafeWriter, WithoutCommitNothingChanges) {
  TempDir dir;
  dir.write("Track.rc", "old content");
  const pc::Dos dos(dir.path());
  {
    auto w = pc::SafeWriter::begin(dos, "Track.rc");
    ASSERT_TRUE(w);
    w->write(std::string_view("half"));
  }
  EXPECT_EQ(dir.read("Track.rc"), "old content");
  EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"Track.rc"});
  {
    auto w = pc::SafeWriter::begin(dos, "New.rc");
    ASSERT_TRUE(w);
    w->write(std::string_view("abandoned"));
  }
  EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"Track.rc"});
}

TEST(SafeWriter, CreatesANewFile) {
  TempDir dir;
  auto w = pc::SafeWriter::begin(pc::Dos(dir.path()), "new.rc");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->write(std::string_view("data")));
  EXPECT_TRUE(w->commit());
  EXPECT_EQ(dir.read("new.rc"), "data");
}

TEST(SafeWriter, FailedCommitLeavesTargetAndNoTemporary) {
  TempDir dir;
  // A rename over a non-empty directory fails, and a target in a missing directory cannot begin.
  std::filesystem::create_directories(dir.path() / "Busy.rc");
  const pc::Dos dos(dir.path());
  // An existing directory is refused at `begin` already, and neither refusal may leave a temporary
  // file, as the listing below checks.
  EXPECT_FALSE(pc::SafeWriter::begin(dos, "Busy.rc"));
  EXPECT_FALSE(pc::SafeWriter::begin(dos, "missing/x.rc"));
  EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"Busy.rc"});

  // The target becomes a directory between begin and commit: the commit fails and cleans up.
  auto w = pc::SafeWriter::begin(dos, "Late.rc");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->write(std::string_view("data")));
  std::filesystem::create_directories(dir.path() / "Late.rc" / "inner");
  EXPECT_FALSE(w->commit());
  EXPECT_EQ(dir_entries(dir.path()), (std::vector<std::string>{"Busy.rc", "Late.rc"}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Late.rc" / "inner"));
}

// On POSIX a rename needs write permission on the directory, not on the file it replaces, so a
// read-only target is protected only because `begin` refuses it.
TEST(SafeWriter, WriteProtectedFileIsNotReplaced) {
  TempDir dir;
  dir.write("Locked.rc", "keep");
  std::filesystem::permissions(dir.path() / "Locked.rc", std::filesystem::perms(0444));
  EXPECT_FALSE(pc::SafeWriter::begin(pc::Dos(dir.path()), "locked.rc"));
  EXPECT_EQ(dir.read("Locked.rc"), "keep");
  EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"Locked.rc"});
}

TEST(SafeWriter, RewritesThroughASymlink) {
  TempDir dir;
  dir.write("real.rc", "old");
  std::filesystem::create_symlink("real.rc", dir.path() / "link.rc");
  auto w = pc::SafeWriter::begin(pc::Dos(dir.path()), "link.rc");
  ASSERT_TRUE(w);
  w->write(std::string_view("new"));
  EXPECT_TRUE(w->commit());
  // A rename onto the link's own name would put a plain file in its place; the link must survive
  // and the new content must land in the file it points to.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.rc"));
  EXPECT_EQ(dir.read("real.rc"), "new");
}

}  // namespace
