// Model set store: the byte layout, reading limits, round trips through files, deleting.
#include "formats/models.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/dos.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace {

using models::T3DModel;
using models::T3DPoint;
using models::TMap;
using Bytes = std::vector<uint8_t>;

// Stored names are XORed with NameMask, and the same XOR undoes itself, so the expected bytes here
// are built without calling the encoder under test.
constexpr uint8_t masked(char c) {
  return static_cast<uint8_t>(static_cast<uint8_t>(c) ^ models::NameMask);
}

TMap one_model_a() {
  TMap map;
  map.Count = 1;
  map.Models[0].Name = "A";
  map.Models[0].Count = 1;
  map.Models[0].Lines[0] = T3DPoint::from_ends(0, 0, 0, 15, 15, 15);
  return map;
}

// The seven bytes are the set count, the name length, one masked character, the segment count and
// three coordinate bytes. Each coordinate byte packs both ends of the segment on one axis, the
// start in the low four bits and the end in the high four, so 0 and 15 give 0xF0.
TEST(ModelSetLayout, OneModelNamedAWithOneSegmentIsSevenBytes) {
  const Bytes expected{0x01, 0x01, masked('A'), 0x01, 0xF0, 0xF0, 0xF0};
  EXPECT_EQ(models::encode_map(one_model_a()), expected);

  TMap map;
  ASSERT_TRUE(models::decode_map(expected, map));
  EXPECT_EQ(map.Count, 1);
  EXPECT_EQ(map.Models[0].Name, "A");
  ASSERT_EQ(map.Models[0].Count, 1);
  const T3DPoint p = map.Models[0].Lines[0];
  EXPECT_EQ((std::array{p.x0(), p.y0(), p.z0(), p.x1(), p.y1(), p.z1()}), (std::array{0, 0, 0, 15, 15, 15}));
}

// A segment whose ends coincide is a point, so both halves of each byte are equal: 119 is 7 * 16 +
// 7, which reads as 7 at either end.
TEST(ModelSetLayout, PointSegments) {
  constexpr T3DPoint origin{0, 0, 0};
  EXPECT_EQ((std::array{origin.x0(), origin.y0(), origin.z0(), origin.x1(), origin.y1(), origin.z1()}),
            (std::array{0, 0, 0, 0, 0, 0}));
  constexpr T3DPoint seven{119, 119, 119};
  EXPECT_EQ((std::array{seven.x0(), seven.y0(), seven.z0(), seven.x1(), seven.y1(), seven.z1()}),
            (std::array{7, 7, 7, 7, 7, 7}));
}

TEST(ModelSetLayout, EmptyNameIsLengthZeroThenCount) {
  TMap map;
  map.Count = 1;
  map.Models[0].Count = 0;
  EXPECT_EQ(models::encode_map(map), (Bytes{0x01, 0x00, 0x00}));
}

// The counts written must be the cut ones, since a reader steps through the records by them. Ten
// full records give 1 + 10 * 108 = 1081 bytes. In the first, byte 1 is the name length, bytes 2 to
// 17 the name and byte 18 the segment count.
TEST(ModelSetLayout, WriterCutsOverlongFieldsToTheFormat) {
  TMap map;
  map.Count = 12;  // only 10 records exist
  for (auto& m : map.Models) {
    m.Name = std::string(20, 'x');
    m.Count = 40;
  }
  const Bytes bytes = models::encode_map(map);
  EXPECT_EQ(bytes.size(), 1u + 10u * (2 + 16 + 3 * 30));
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[1], 16);
  EXPECT_EQ(bytes[2 + 16], 30);
}

// The return value says whether the set can be used, not whether the bytes could be read: a lone
// zero count is a complete set, yet gives false.
TEST(ModelSetRead, CountZeroReadsButIsNotUsable) {
  TMap map;
  EXPECT_FALSE(models::decode_map(Bytes{0x00}, map));
  EXPECT_EQ(map.Count, 0);
}

// All eleven records are present, so the failure comes from the count and not from running out of
// bytes. 'A' + 9 is the "J" expected in the last slot.
TEST(ModelSetRead, CountElevenFailsAfterTenRecords) {
  Bytes bytes{11};
  for (int i = 0; i < 11; ++i) bytes.insert(bytes.end(), {0x01, masked(static_cast<char>('A' + i)), 0x00});
  TMap map;
  EXPECT_FALSE(models::decode_map(bytes, map));
  EXPECT_EQ(map.Models[9].Name, "J");  // the tenth record was read, nothing beyond it was stored
  EXPECT_EQ(map.Count, 10);            // no count in memory runs past the ten models

  // Here no record follows the count at all. Count must still be held to the array size, or a loop
  // up to it would run past Models.
  TMap big;
  EXPECT_FALSE(models::decode_map(Bytes{255}, big));
  EXPECT_LE(big.Count, models::kMaxModels);
}

// Only the name is cut to sixteen; the four bytes that a length of 20 would still cover are not
// skipped. Surplus segments are treated the other way, as the next test shows.
TEST(ModelSetRead, NameLengthAboveSixteenReadsSixteen) {
  Bytes bytes{0x01, 20};
  for (int i = 0; i < 16; ++i) bytes.push_back(masked('n'));
  bytes.insert(bytes.end(), {0x01, 0x12, 0x34, 0x56});  // read as the count and one segment
  TMap map;
  ASSERT_TRUE(models::decode_map(bytes, map));
  EXPECT_EQ(map.Models[0].Name, std::string(16, 'n'));
  ASSERT_EQ(map.Models[0].Count, 1);
  EXPECT_EQ(map.Models[0].Lines[0], (T3DPoint{0x12, 0x34, 0x56}));
}

// The 31st segment has to be read and dropped. If it were left in place, its three bytes would be
// taken for the start of the second model. X equals the segment's position, so 29 in the last slot
// shows that the first thirty were kept.
TEST(ModelSetRead, SegmentCountAboveThirtyKeepsThirtyAndStaysInStep) {
  Bytes bytes{0x02, 0x00, 31};
  for (int i = 0; i < 31; ++i) bytes.insert(bytes.end(), {static_cast<uint8_t>(i), 0, 0});
  bytes.insert(bytes.end(), {0x01, masked('B'), 0x01, 0x11, 0x22, 0x33});
  TMap map;
  ASSERT_TRUE(models::decode_map(bytes, map));
  EXPECT_EQ(map.Models[0].Count, 30);
  EXPECT_EQ(map.Models[0].Lines[29].X, 29);
  EXPECT_EQ(map.Models[1].Name, "B");
  ASSERT_EQ(map.Models[1].Count, 1);
  EXPECT_EQ(map.Models[1].Lines[0], (T3DPoint{0x11, 0x22, 0x33}));
}

// Each proper prefix from 1 to 9 bytes must fail, whether the cut falls in the header, the name or
// a segment. The full ten bytes then pass, which shows that the length alone caused the failures.
TEST(ModelSetRead, FileCutShortIsNotUsable) {
  const Bytes full{0x01, 0x01, masked('A'), 0x02, 0xF0, 0xF0, 0xF0, 0x01, 0x02, 0x03};
  for (std::size_t len = 1; len < full.size(); ++len) {
    TMap map;
    EXPECT_FALSE(models::decode_map(std::span(full).first(len), map)) << len;
  }
  TMap map;
  EXPECT_TRUE(models::decode_map(full, map));
}

// ActiveModel is not part of the file. It is 4 when written and 7 in the target beforehand, and
// reading sets it to 1 whatever either held.
TEST(ModelSetFile, WriteThenReadGivesTheSameSet) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  TMap map;
  map.Count = 3;
  map.ActiveModel = 4;
  map.Models[0].Name = std::string("Дом"_cp);
  map.Models[0].Count = 2;
  map.Models[0].Lines[0] = T3DPoint::from_ends(1, 2, 3, 4, 5, 6);
  map.Models[0].Lines[1] = T3DPoint{119, 119, 119};
  map.Models[1].Name = "";
  map.Models[1].Count = 0;
  map.Models[2].Name = std::string(16, 'z');
  map.Models[2].Count = 30;
  for (std::size_t i = 0; i < 30; ++i)
    map.Models[2].Lines[i] = T3DPoint{uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)};
  ASSERT_TRUE(models::WriteMap(dos, "SET.D3D", map));
  // "Дом" takes one byte per letter in code page 866, so the three records are 11, 2 and 108
  // bytes, 122 with the count.
  EXPECT_EQ(dir.read("SET.D3D").size(), 1u + (2 + 3 + 6) + 2 + (2 + 16 + 90));

  TMap back;
  back.ActiveModel = 7;
  ASSERT_TRUE(models::ReadMap(dos, "SET.D3D", back));
  EXPECT_EQ(back.ActiveModel, 1);
  ASSERT_EQ(back.Count, 3);
  for (std::size_t m = 0; m < 3; ++m) {
    EXPECT_EQ(back.Models[m].Name, map.Models[m].Name);
    ASSERT_EQ(back.Models[m].Count, map.Models[m].Count);
    for (std::size_t i = 0; i < map.Models[m].Count; ++i)
      EXPECT_EQ(back.Models[m].Lines[i], map.Models[m].Lines[i]);
  }
}

// A failed open must return before anything is reset, so a caller keeps the set it already had.
TEST(ModelSetFile, MissingFileLeavesTheMapUntouched) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  TMap map = one_model_a();
  map.ActiveModel = 5;
  EXPECT_FALSE(models::ReadMap(dos, "NONE.D3D", map));
  EXPECT_EQ(map.Count, 1);
  EXPECT_EQ(map.ActiveModel, 5);
}

// The old file is much longer than the new seven bytes. Comparing the whole content would expose
// any old tail left behind.
TEST(ModelSetFile, RewriteReplacesTheWholeFile) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  dir.write("SET.D3D", std::string(500, '\x55'));
  ASSERT_TRUE(models::WriteMap(dos, "SET.D3D", one_model_a()));
  EXPECT_EQ(dir.read("SET.D3D"), std::string("\x01\x01") + char(masked('A')) + "\x01\xF0\xF0\xF0");
}

// The old content is a single zero byte, so the string needs its explicit length; a plain literal
// would end at the zero and give an empty string.
TEST(ModelSetFile, FailedWriteIsReportedAndKeepsTheOldFile) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  dir.write("SET.D3D", std::string("\x00", 1));
  std::filesystem::permissions(dir.path() / "SET.D3D", std::filesystem::perms::owner_read);
  EXPECT_FALSE(models::WriteMap(dos, "SET.D3D", one_model_a()));
  EXPECT_EQ(dir.read("SET.D3D"), std::string("\x00", 1));
}

// Every slot is filled, even those beyond `count`, with X one above its array index. After a
// deletion X therefore tells which line ended up where, including in slots no longer counted.
T3DModel numbered_lines(uint8_t count) {
  T3DModel m;
  m.Count = count;
  for (std::size_t i = 0; i < models::kMaxLines; ++i) m.Lines[i] = T3DPoint{uint8_t(i + 1), 0, 0};
  return m;
}

TEST(DeleteLine, Cases) {
  struct Case {
    int16_t index;
    uint8_t count_after;
    std::vector<uint8_t> first_x;  // X of Lines[0..4] afterwards
  };
  const Case cases[] = {
      {0, 5, {1, 2, 3, 4, 5}}, {6, 5, {1, 2, 3, 4, 5}}, {-1, 5, {1, 2, 3, 4, 5}},
      {5, 4, {1, 2, 3, 4, 5}},  // the last only lowers Count; its slot keeps its bytes
      {2, 4, {1, 3, 4, 5, 5}}, {1, 4, {2, 3, 4, 5, 5}},
  };
  for (const Case& c : cases) {
    T3DModel m = numbered_lines(5);
    models::DeleteLine(m, c.index);
    EXPECT_EQ(m.Count, c.count_after) << c.index;
    for (std::size_t i = 0; i < c.first_x.size(); ++i)
      EXPECT_EQ(m.Lines[i].X, c.first_x[i]) << c.index << " " << i;
  }
}

// With all thirty slots in use the shift must stop at the last one, as there is no slot after it
// to copy from.
TEST(DeleteLine, FullModel) {
  T3DModel m = numbered_lines(30);
  models::DeleteLine(m, 1);
  EXPECT_EQ(m.Count, 29);
  EXPECT_EQ(m.Lines[28].X, 30);
}

// Model numbers also start at 1, so 0 and 4 are ignored in a set of three.
TEST(DeleteModel, Cases) {
  TMap map;
  map.Count = 3;
  map.ActiveModel = 3;
  map.Models[0].Name = "a";
  map.Models[1].Name = "b";
  map.Models[2].Name = "c";
  models::DeleteModel(map, 0);
  models::DeleteModel(map, 4);
  EXPECT_EQ(map.Count, 3);
  models::DeleteModel(map, 2);
  EXPECT_EQ(map.Count, 2);
  EXPECT_EQ(map.Models[0].Name, "a");
  EXPECT_EQ(map.Models[1].Name, "c");
  EXPECT_EQ(map.ActiveModel, 3);  // the caller adjusts it

  // Deleting the last remaining model is allowed and leaves an empty set.
  TMap single = one_model_a();
  models::DeleteModel(single, 1);
  EXPECT_EQ(single.Count, 0);
}

}  // namespace
