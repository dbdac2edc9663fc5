// The in-memory DOS the fuzz targets read through: the same answers as a directory on the disk
// for names without case, searches, byte and text reads, appends and safe rewrites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/dos.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Runs the same steps on a disk directory and on memory, and compares every answer.
struct Both {
  testing_support::TempDir dir;
  pc::Dos disk{dir.path()};
  pc::Dos memory = pc::Dos::in_memory();
  void put(std::string_view name, std::string_view content) {
    disk.put(name, bytes(content));
    memory.put(name, bytes(content));
  }
};

TEST(MemoryDos, ReadsLikeTheDisk) {
  Both b;
  b.put("Track.rc", std::string("ab\r\ncd\x1A"
                                "ef",
                                9));
  b.put("b.RC", "x");
  b.put("notes.txt", "line one\nline two");
  for (const pc::Dos* dos : {&b.disk, &b.memory}) {
    SCOPED_TRACE(dos->memory() ? "memory" : "disk");
    EXPECT_EQ(dos->find("*.rc"), (std::vector<std::string>{"Track.rc", "b.RC"}));
    EXPECT_TRUE(dos->exists("TRACK.RC"));
    EXPECT_TRUE(dos->is_plain_file("track.RC"));
    EXPECT_FALSE(dos->exists("none.rc"));
    auto f = pc::File::open_read(*dos, "TRACK.RC");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->size(), 9u);
    EXPECT_EQ(f->read_line(), "ab");
    EXPECT_EQ(f->read_line(), "cd");
    EXPECT_EQ(f->read_line(), std::nullopt);  // Ctrl-Z ends the text
    f->seek(7);
    EXPECT_EQ(f->read_byte(), 'e');
    EXPECT_EQ(f->position(), 8u);
    f->seek(20);  // past the end
    EXPECT_TRUE(f->eof());
    EXPECT_EQ(f->read_byte(), pc::kEndOfFileByte);
    std::array<uint8_t, 4> out{};
    f->seek(6);
    EXPECT_EQ(f->read(out), 3u);
    EXPECT_EQ(out, (std::array<uint8_t, 4>{0x1A, 'e', 'f', 26}));
    EXPECT_FALSE(pc::File::open_read(*dos, "missing"));
  }
}

TEST(MemoryDos, WritesLikeTheDisk) {
  Both b;
  b.put("Log.txt", "one\r\n");
  for (const pc::Dos* dos : {&b.disk, &b.memory}) {
    SCOPED_TRACE(dos->memory() ? "memory" : "disk");
    auto log = pc::File::append(*dos, "LOG.TXT");
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->write_line("two"));
    EXPECT_TRUE(log->close());
    EXPECT_EQ(dos->get("log.txt"), bytes("one\r\ntwo\r\n"));
    EXPECT_FALSE(pc::File::append(*dos, "new.txt"));  // existing files only
    auto created = pc::File::create(*dos, "new.txt");
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->write(std::string_view("abc")));
    EXPECT_EQ(created->size(), 3u);
    EXPECT_TRUE(created->close());
    EXPECT_EQ(dos->get("NEW.TXT"), bytes("abc"));
    {
      auto w = pc::SafeWriter::begin(*dos, "NEW.TXT");
      ASSERT_TRUE(w);
      EXPECT_TRUE(w->write(std::string_view("dropped")));
    }  // no commit: the old file stays
    EXPECT_EQ(dos->get("new.txt"), bytes("abc"));
    auto w = pc::SafeWriter::begin(*dos, "NEW.TXT");
    ASSERT_TRUE(w && w->write(std::string_view("kept")) && w->commit());
    EXPECT_EQ(dos->get("new.txt"), bytes("kept"));
    EXPECT_TRUE(dos->remove("New.Txt"));
    EXPECT_FALSE(dos->exists("new.txt"));
  }
  // The rewrite kept the name the file had.
  EXPECT_EQ(b.disk.find("*.*"), b.memory.find("*.*"));
}

TEST(MemoryDos, CopiesShareTheFiles) {
  const pc::Dos a = pc::Dos::in_memory();
  const pc::Dos copy = a;
  a.put("x.bin", bytes("1"));
  EXPECT_EQ(copy.get("X.BIN"), bytes("1"));
}

}  // namespace
