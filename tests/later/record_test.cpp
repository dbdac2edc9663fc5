// Result blocks: their bytes, the checks of the reader and the time text.
#include "later/record.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "text/cp866.h"

namespace {

using namespace later;
using namespace later_test;
using testing_support::TempDir;

struct Blocks : ::testing::Test {
  TempDir dir;
  pc::Dos dos{dir.path()};
  std::unique_ptr<TRecord> racer = std::make_unique<TRecord>();
  // 99 is no code the cases here expect, so finding 0 after a read shows that ReadRecord set it.
  int16_t rr = 99;

  // Each call rewrites R.BIN and reads from its start. With kZeroPastEnd a short file supplies
  // zeros for the bytes it lacks, while racer and rr keep the outcome for the test to look at.
  bool read_one(const Bytes& bytes) {
    dir.write("R.BIN", as_string(bytes));
    auto f = pc::File::open_read(dos, "R.BIN");
    formats::ByteReader in(*f, formats::kZeroPastEnd);
    return ReadRecord(in, *racer, rr);
  }
};

std::unique_ptr<TRecord> run(double time, std::string name, uint8_t bus) {
  auto r = std::make_unique<TRecord>();
  r->Time = time;
  r->Name = std::move(name);
  r->Bus = bus;
  r->MaxSpeed = 54.25;
  r->AvSpeed = 30.5;
  r->Dist = 1500.75;
  // Every point is filled, whatever the time, so a run of any storable length has known data. X
  // and Y follow different formulas, so swapped coordinates or a shifted index would show.
  for (int s = 0; s < kMaxPositions; ++s)
    r->Positions[s] = {static_cast<uint16_t>(s * 3 + 0x1234), static_cast<uint16_t>(s)};
  return r;
}

// 433 = 3 (marker and two time bytes) + 101 * 4 (points for seconds 0 to 100) + 1 (name length) +
// 1 (bus) + 3 * 8 (reals).
TEST_F(Blocks, ARunOf100SecondsIs433BytesPlusTheName) {
  const auto gamer = run(100.7, "ANNA", 1);
  Bytes b;
  ASSERT_TRUE(WriteRecord(*gamer, b));
  ASSERT_EQ(b.size(), 433u + 4);
  EXPECT_EQ(b.size(), RecordSize(100, 4));
  EXPECT_EQ(b[0], 'R');
  // The time bytes overlap: the first is the low 8 bits of the seconds, the second is the seconds
  // / 32. For 100 that gives 64h and 3, and 3 * 32 + (64h & 31) = 96 + 4 is 100 again.
  EXPECT_EQ(b[1], 0x64);
  EXPECT_EQ(b[2], 0x03);
  // Point 0 is (1234h, 0), high byte first; point 100 is (1234h + 300, 100).
  EXPECT_EQ((Bytes{b.begin() + 3, b.begin() + 7}), (Bytes{0x12, 0x34, 0x00, 0x00}));
  const uint16_t x100 = 0x1234 + 300;
  // Point s starts at 3 + 4 * s, so point 100 is at 403 and the name length follows it at 407.
  EXPECT_EQ((Bytes{b.begin() + 403, b.begin() + 407}),
            (Bytes{static_cast<uint8_t>(x100 >> 8), static_cast<uint8_t>(x100 & 0xFF), 0x00, 100}));
  EXPECT_EQ(b[407], 4);
  EXPECT_EQ(b[408], 'A' ^ ResultNameMask);
  EXPECT_EQ(b[411], 'A' ^ ResultNameMask);
  EXPECT_EQ(b[412], 1);
  Bytes speeds;
  put_double(speeds, 54.25);
  put_double(speeds, 30.5);
  put_double(speeds, 1500.75);
  EXPECT_EQ((Bytes{b.begin() + 413, b.end()}), speeds);

  ASSERT_TRUE(read_one(b));
  EXPECT_EQ(rr, 0);
  // The fraction of 100.7 is not stored.
  EXPECT_EQ(racer->Time, 100.0);
  EXPECT_EQ(racer->Name, "ANNA");
  EXPECT_EQ(racer->Bus, 1);
  EXPECT_EQ(racer->MaxSpeed, 54.25);
  EXPECT_EQ(racer->AvSpeed, 30.5);
  EXPECT_EQ(racer->Dist, 1500.75);
  for (int s = 0; s <= 100; ++s) ASSERT_EQ(racer->Positions[s], gamer->Positions[s]) << s;
}

// 8191 is the largest value of 13 bits, so both time bytes are FFh, and the block carries 8192
// points, 0 to 8191.
TEST_F(Blocks, CyrillicNamesAndTheLongestTimeRoundTrip) {
  const auto gamer = run(8191.99, std::string("Вася"_cp), 3);
  Bytes b;
  ASSERT_TRUE(WriteRecord(*gamer, b));
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(b[2], 0xFF);
  ASSERT_TRUE(read_one(b));
  EXPECT_EQ(racer->Time, 8191.0);
  EXPECT_EQ(racer->Name, "Вася"_cp);
  EXPECT_EQ(racer->Positions[8191], gamer->Positions[8191]);
}

// 8192 is the first time that needs a 14th bit. A refused run must leave the output empty, not
// holding a partial block.
TEST_F(Blocks, RunsThatCannotBeStoredWriteNothing) {
  for (const double t : {8192.0, 15000.0, -1.0}) {
    Bytes b;
    EXPECT_FALSE(WriteRecord(*run(t, "X", 0), b)) << t;
    EXPECT_TRUE(b.empty());
  }
}

TEST_F(Blocks, ALongerNameIsCutTo15Characters) {
  Bytes b;
  ASSERT_TRUE(WriteRecord(*run(0, "ABCDEFGHIJKLMNOPQRST", 0), b));
  EXPECT_EQ(b.size(), RecordSize(0, 15));
  ASSERT_TRUE(read_one(b));
  EXPECT_EQ(racer->Name, "ABCDEFGHIJKLMNO");
}

// The code tells which check failed. An unknown bus is reported as its own number, so 4 and 255
// come back as they are.
TEST_F(Blocks, CorruptBlocksFailWithTheirCode) {
  Bytes good;
  ASSERT_TRUE(WriteRecord(*run(1, "AB", 2), good));  // R, 1, 0, 8 bytes of points, 2, name, bus at 14
  auto with = [&](std::size_t at, uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    int16_t code;
  };
  // In both time cases the top three bits of T1 disagree with the low three bits of T2: 20h has 1
  // against 0, E0h has 7 against 6. The first case expects -1, so an empty input is told apart
  // from a zero byte in the marker's place.
  const std::vector<Case> cases = {
      {"nothing left", {}, -1},
      {"no marker", with(0, 'S'), -2},
      {"T1 20h, T2 00h", {'R', 0x20, 0x00}, 1},
      {"T1 E0h, T2 06h", {'R', 0xE0, 0x06}, 1},
      {"name of 16", with(11, 16), 2},
      {"bus 4", with(14, 4), 4},
      {"bus 255", with(14, 255), 255},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(read_one(c.bytes)) << c.what;
    EXPECT_EQ(rr, c.code) << c.what;
  }
}

TEST_F(Blocks, ABlockCutShortReadsItsMissingBytesAsZero) {
  Bytes b;
  ASSERT_TRUE(WriteRecord(*run(1, "AB", 2), b));
  b.resize(15);  // up to the bus; the three reals are missing
  ASSERT_TRUE(read_one(b));
  EXPECT_EQ(racer->MaxSpeed, 0.0);
  EXPECT_EQ(racer->Dist, 0.0);
}

// 8192 = 2 * 3600 + 16 * 60 + 32. Minutes and seconds are padded to two digits, hours are not.
TEST(TimeText, HoursMinutesAndSeconds) {
  EXPECT_EQ(TimeText(3725), "1:02:05");
  EXPECT_EQ(TimeText(0), "0:00:00");
  EXPECT_EQ(TimeText(59), "0:00:59");
  EXPECT_EQ(TimeText(8192), "2:16:32");
  EXPECT_EQ(TimeText(36000), "10:00:00");
}

TEST(BusNames, TheFourBuses) {
  EXPECT_EQ(BusName(0), "Икарус"_cp);
  EXPECT_EQ(BusName(2), "ЛИАЗ авт"_cp);
  EXPECT_EQ(BusName(3), "Волжанин"_cp);
  EXPECT_EQ(BusName(4), "");
}

}  // namespace
