// The record block: its byte layout from the field rules, write-then-read, and the blocks that
// read as no record.
#include "formats/records.h"

#include <gtest/gtest.h>

#include "text/cp866.h"
#include "track_bytes.h"

namespace {

using namespace kestrun::record_keys;
using kestrun::decode_record_block;
using kestrun::encode_record_block;
using kestrun::Record;
using track_test::TrackBytes;

// The first check byte is T / D1, largest at the longest time. The second is T % D2, at most D2 -
// 1, which is why D2 itself may be 256.
static_assert(kestrun::kMaxRecordTime / D1 <= 255 && D2 <= 256, "both check bytes fit a byte up to 2000 s");

// A block built by hand from the field rules.
TrackBytes block(uint16_t T, std::string_view name, uint8_t bus) {
  // Builds the block without the encoder's help, so that a mistake shared by encoder and decoder
  // still shows. The file name that the encoder puts at the end is left out; the decoder accepts a
  // block without it.
  TrackBytes f;
  f.w(T).b(static_cast<uint8_t>(T / D1)).b(static_cast<uint8_t>(T % D2)).b(static_cast<uint8_t>(name.size()));
  // The position i counts from 1 and is part of each stored byte, so equal letters are stored
  // differently: 'a' (97) becomes 98 - K1 in first place and 99 - K1 in second, modulo 256.
  for (std::size_t i = 1; i <= name.size(); ++i)
    f.b(static_cast<uint8_t>(static_cast<uint8_t>(name[i - 1]) - K1 + i));
  f.b(bus);
  // Second 0 is not stored, so T seconds give T - 1 points of four bytes: 124 points, or 496
  // bytes, for T = 125.
  for (uint16_t s = 1; s < T; ++s) f.w(static_cast<uint16_t>(s * 6)).w(static_cast<uint16_t>(60000 + s));
  return f;
}

TEST(RecordBlock, LayoutFollowsTheFieldRules) {
  Record rec;
  rec.time = 125;
  rec.name = std::string("Пётр"_cp);
  rec.bus = 2;
  // The path is indexed by second and has T entries; entry 0 is there but is never written to the
  // block.
  rec.path.resize(125);
  for (uint16_t s = 1; s < 125; ++s)
    rec.path[s] = {static_cast<uint16_t>(s * 6), static_cast<uint16_t>(60000 + s)};
  auto expected = block(125, "Пётр"_cp, 2);
  // Unlike the player's name, the file name is shifted by a constant only, with no position term
  // and no length byte before it.
  for (const char c : std::string_view("TRACK.RC"))
    expected.b(static_cast<uint8_t>(static_cast<uint8_t>(c) - K2));
  EXPECT_EQ(encode_record_block(rec, "TRACK.RC"), expected.bytes);
}

TEST(RecordBlock, WriteThenReadGivesTheRunBack) {
  // The ends of the range matter most: 1 has no path points, 2 has a single one, and 2000 is the
  // longest time kept.
  for (const uint16_t T : {1, 2, 125, 2000}) {
    Record rec;
    rec.time = T;
    rec.name = std::string("Kolya_Averin_15"_cp);
    rec.bus = 4;
    rec.path.resize(T);
    for (uint16_t s = 1; s < T; ++s)
      rec.path[s] = {static_cast<uint16_t>(s * 7), static_cast<uint16_t>(59999 - s)};
    const auto back = decode_record_block(encode_record_block(rec, "A.RC"));
    ASSERT_TRUE(back) << T;
    EXPECT_EQ(back->time, T);
    EXPECT_EQ(back->name, rec.name);
    EXPECT_EQ(back->bus, 4);
    EXPECT_EQ(back->path, rec.path);  // entry 0 stays (0, 0)
  }
}

TEST(RecordBlock, EveryNameByteSurvives) {
  Record rec;
  rec.time = 1;
  rec.path.resize(1);
  // Steps of 15, the longest name, cover all byte values in 18 names. The last starts at 255 and
  // wraps round to 0 to 13.
  for (int start = 0; start < 256; start += 15) {
    rec.name.clear();
    for (int i = 0; i < 15; ++i) rec.name.push_back(static_cast<char>((start + i) & 0xFF));
    const auto back = decode_record_block(encode_record_block(rec, ""));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, rec.name);
  }
}

// The decoder refuses a name length above 15, so a longer name written whole would lose the
// record.
TEST(RecordBlock, WriterCutsTheNameToFifteen) {
  Record rec;
  rec.time = 1;
  rec.name = std::string(20, 'n');
  const auto back = decode_record_block(encode_record_block(rec, "A.RC"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, std::string(15, 'n'));
}

TEST(RecordBlock, WriterKeepsTheTimeWithinOneToTwoThousand) {
  // A finish in under half a second rounds to 0 s; a block of 0 s would read back as no record.
  Record quick;
  quick.time = 0;
  // T = 1: check bytes 1 div D1 and 1 mod D2, empty name, bus 0, no path, empty file name.
  EXPECT_EQ(encode_record_block(quick, ""),
            (std::vector<uint8_t>{0x01, 0x00, uint8_t(1 / D1), uint8_t(1 % D2), 0x00, 0x00}));
  ASSERT_TRUE(decode_record_block(encode_record_block(quick, "")));
  EXPECT_EQ(decode_record_block(encode_record_block(quick, ""))->time, 1);

  // The path is left empty on purpose: the writer must fill in the missing points with zeros, not
  // read past the end.
  Record slow;
  slow.time = 2500;
  const auto bytes = encode_record_block(slow, "");
  // T = 2000 = 07D0h, its check bytes, then 1999 path points of (0, 0).
  ASSERT_EQ(bytes.size(), 6u + 4u * 1999u);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6)),
            (std::vector<uint8_t>{0xD0, 0x07, uint8_t(2000 / D1), uint8_t(2000 % D2), 0x00, 0x00}));
  EXPECT_TRUE(decode_record_block(bytes));
}

TEST(RecordBlock, BadBlocksAreNoRecord) {
  auto wrong_first = block(125, "ab", 1);
  // Offsets 2 and 3 are the check bytes, right after the two-byte time. Flipping one bit leaves
  // the rest of the block good.
  wrong_first.bytes[2] ^= 1;
  auto wrong_second = block(125, "ab", 1);
  wrong_second.bytes[3] ^= 1;
  TrackBytes long_name;
  long_name.w(125).b(125 / D1).b(125 % D2).b(16).text(std::string(16, 'x')).b(1);
  TrackBytes zero_time;
  // Both check bytes of time 0 are truly 0, so they match and cannot be what gets the block
  // refused.
  zero_time.w(0).b(0).b(0).b(0).b(1);
  TrackBytes too_long;  // its check bytes are right, but its path would not fit the table
  too_long.w(2001).b(2001 / D1).b(2001 % D2).b(0).b(1);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool valid;
  };
  // The limits are tried from both sides: names of 15 and 16, bus 4 and 5.
  const Case cases[] = {
      {"good", block(125, "ab", 1).bytes, true},
      {"15 characters", block(3, "abcdefghijklmno", 0).bytes, true},
      {"empty name", block(3, "", 4).bytes, true},
      {"wrong first check byte", wrong_first.bytes, false},
      {"wrong second check byte", wrong_second.bytes, false},
      {"name of 16", long_name.bytes, false},
      {"bus 5", block(125, "ab", 5).bytes, false},
      {"bus 255", block(125, "ab", 255).bytes, false},
      {"time 0", zero_time.bytes, false},
      {"time 2001", too_long.bytes, false},
      {"nothing at all (bytes of 26)", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_record_block(c.bytes).has_value(), c.valid) << c.what;
}

}  // namespace
