// The byte reader of every format: the same reads from bytes in memory and from an open file, the
// past-the-end byte its caller chose, and the two tests of the end.
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <vector>

#include "formats/byte_stream.h"
#include "pc/dos.h"

namespace {

// A reader over `bytes`, from memory or from a file holding them.
struct Source {
  explicit Source(const std::vector<uint8_t>& b, bool from_file) : bytes(b), dos(pc::Dos::in_memory()) {
    if (!from_file) return;
    dos.put("BYTES.BIN", bytes);
    file = pc::File::open_read(dos, "BYTES.BIN");
  }
  formats::ByteReader reader(uint8_t past_end) {
    return file ? formats::ByteReader(*file, past_end) : formats::ByteReader(bytes, past_end);
  }
  std::vector<uint8_t> bytes;
  pc::Dos dos;
  std::optional<pc::File> file;
};

TEST(ByteReader, ReadsTheSameFromMemoryAndFromAFile) {
  const double d = -2.5;
  std::vector<uint8_t> bytes = {0x34, 0x12, 0xFE, 0xFF, 0x10, 0x27, 0xFF, 0x7F};
  const auto bits = std::bit_cast<uint64_t>(d);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  for (const bool from_file : {false, true}) {
    Source s(bytes, from_file);
    auto in = s.reader(formats::kDosPastEnd);
    EXPECT_EQ(in.size(), bytes.size());
    EXPECT_EQ(in.word(), 0x1234) << from_file;
    EXPECT_EQ(in.integer(), -2);
    EXPECT_EQ(in.integer_within(9999), 9999);  // 10000 held to the maximum
    EXPECT_EQ(in.integer_within(-5), 0);       // a maximum below 0 holds everything at 0
    EXPECT_EQ(in.real(), d);
    EXPECT_TRUE(in.at_end());
    EXPECT_FALSE(in.overran());
    EXPECT_EQ(in.position(), bytes.size());
  }
}

TEST(ByteReader, PastTheEndGivesTheCallersByte) {
  struct Case {
    uint8_t past_end;
    bool from_file;
  };
  for (const Case c : {Case{formats::kDosPastEnd, false}, Case{formats::kDosPastEnd, true},
                       Case{formats::kZeroPastEnd, false}, Case{formats::kZeroPastEnd, true}}) {
    Source s({7}, c.from_file);
    auto in = s.reader(c.past_end);
    EXPECT_EQ(in.byte(), 7);
    EXPECT_FALSE(in.overran());
    EXPECT_EQ(in.word(), c.past_end | (c.past_end << 8)) << c.from_file;
    EXPECT_TRUE(in.overran());
    EXPECT_EQ(in.position(), 1u);  // reads past the end are not counted
    EXPECT_TRUE(in.rest().empty());
  }
}

TEST(ByteReader, TheTextEndAlsoStopsAtAByteOf26) {
  for (const bool from_file : {false, true}) {
    Source s({1, 26, 2}, from_file);
    auto in = s.reader(formats::kZeroPastEnd);
    EXPECT_FALSE(in.at_text_end());
    in.byte();
    EXPECT_TRUE(in.at_text_end()) << from_file;
    EXPECT_FALSE(in.at_end());
    EXPECT_EQ(in.byte(), 26);  // looking ahead took nothing
    EXPECT_EQ(in.byte(), 2);
    EXPECT_TRUE(in.at_text_end());
    EXPECT_TRUE(in.at_end());
  }
}

}  // namespace
