// Recording a run, storing it at the finish, browsing a track's results and the opponent.
#include "later/results.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "text/cp866.h"

namespace {

using namespace later;
using namespace later_test;
using testing_support::TempDir;

// Follows a run from its recording to its later use: ticks fill a record, the finish appends it to
// the track file, a browser reads it back, and an opponent is placed along its stored path. The
// storing tests share a fixture with a track both on disk and in memory, because a result is
// accepted only while the two agree. They compare the file with its original bytes to show whether
// anything was written. A browser fills a record owned by the test, so what it leaves there after
// a failed step matters as well.
TEST(RunRecorder, SamplesThePathOncePerSecondAndCountsSpeedsAndDistance) {
  auto gamer = std::make_unique<TRecord>();
  RunRecorder rec(*gamer);
  rec.start("ПЕТЯ"_cp, 2);
  EXPECT_EQ(gamer->Name, "ПЕТЯ"_cp);
  EXPECT_EQ(gamer->Bus, 2);
  double dist = 0, max = 0;
  for (int tick = 1; tick <= 40; ++tick) {
    // Negative speeds show that distance and top speed use the absolute value: the maximum is 3 *
    // 20 = 60.
    const double v = (tick % 7) - 3;  // speeds -3..3
    rec.tick(tick + 0.25, 2 * tick, v);
    // The factor is the distance in metres of one tick at speed 1, which is 20 km/h: 0.0550085 *
    // 20 / 3.6 = 0.3056027.
    dist += std::fabs(v) * 0.30560265313240853;
    max = std::max(max, std::fabs(v) * 20);
  }
  // Second 0 is taken at the first tick, second 1 at tick 19 (18 ticks are 0.990 s), second 2 at
  // tick 37 (36 ticks are 1.980 s).
  EXPECT_EQ(gamer->Positions[0], (TWPoint{8, 12}));     // 1.25 * 6 = 7.5 -> 8 (ties to even), 2 * 6
  EXPECT_EQ(gamer->Positions[1], (TWPoint{116, 228}));  // 19.25 * 6 = 115.5 -> 116, 38 * 6
  EXPECT_EQ(gamer->Positions[2], (TWPoint{224, 444}));  // 37.25 * 6 = 223.5 -> 224
  EXPECT_NEAR(gamer->Time, 40 * 0.055008477563833535, 1e-12);
  EXPECT_DOUBLE_EQ(gamer->MaxSpeed, max);
  EXPECT_NEAR(gamer->Dist, dist, 1e-12);
  EXPECT_NEAR(gamer->AvSpeed, dist / gamer->Time * 3.6, 1e-12);
}

TEST(RunRecorder, KeepsPositionsInsideTheirWordsAndTheTimeBelow15000) {
  auto gamer = std::make_unique<TRecord>();
  RunRecorder rec(*gamer);
  rec.start("A", 0);
  rec.tick(-0.4, 10000.9, 0);  // a bus leaving the field
  // -0.4 * 6 is below zero and becomes 0; 10000.9 * 6 = 60005.4 rounds to 60005, which still fits
  // 16 bits.
  EXPECT_EQ(gamer->Positions[0], (TWPoint{0, 60005}));
  // Set by hand just below the limit: one more tick would give about 15000.045, and the time is
  // held at 15000.
  gamer->Time = 14999.99;
  rec.tick(0, 0, 0);
  EXPECT_EQ(gamer->Time, 15000.0);
}

struct Store : ::testing::Test {
  TempDir dir;
  pc::Dos dos{dir.path()};
  TTrack track;
  Bytes original;
  std::unique_ptr<TRecord> gamer = std::make_unique<TRecord>();

  // The bytes on disk are kept in original, so that a test can tell an untouched file from an
  // extended one.
  void SetUp() override {
    TrackFields fields;
    fields.segments = {{0x4000 | 100, 100, 200, 100}};
    original = track_file(fields);
    dir.write("T.RC", as_string(original));
    ASSERT_TRUE(OpenMap(dos, "T.RC", track));
  }
  void set_run(double time, std::string name, uint8_t bus) {
    gamer->Time = time;
    gamer->Name = std::move(name);
    gamer->Bus = bus;
    gamer->Dist = 1234.567;
    gamer->MaxSpeed = 60;
    gamer->AvSpeed = 12.345;
  }
  Bytes file() const { return as_bytes(dir.read("T.RC")); }
};

TEST_F(Store, AFinishedRunIsAppendedAfterTheTrackPart) {
  set_run(3725.9, "ANNA", 0);
  const auto messages = StoreResult(dos, "T.RC", track, *gamer);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Поздравляю! Ваше время: 1:02:05; пройденное расстояние: 1234.57; "
            "максимальная скорость: 60.00; средняя скорость: 12.35"_cp);
  const Bytes now = file();
  ASSERT_EQ(now.size(), original.size() + RecordSize(3725, 4));
  EXPECT_TRUE(std::equal(original.begin(), original.end(), now.begin()));
  Bytes block;
  // The expected block is built with the same writer, so this checks where it lands; its layout
  // has tests of its own.
  ASSERT_TRUE(WriteRecord(*gamer, block));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), now.begin() + static_cast<long>(original.size())));
}

TEST_F(Store, TwoRunsAreBrowsedOldestFirst) {
  auto racer = std::make_unique<TRecord>();
  // A file that is not there and a track without blocks give the same message and the same code,
  // -1.
  ResultsBrowser missing(dos, "NONE.RC", *racer);
  EXPECT_EQ(missing.first(), std::string("Нет результатов!"_cp));
  EXPECT_EQ(missing.RRResult(), -1);
  ResultsBrowser none(dos, "T.RC", *racer);
  EXPECT_EQ(none.first(), std::string("Нет результатов!"_cp));
  EXPECT_EQ(none.RRResult(), -1);
  EXPECT_EQ(none.check_usable(), std::string("Не выбран игрок!"_cp));

  set_run(10.5, "ANNA", 1);
  StoreResult(dos, "T.RC", track, *gamer);
  set_run(20.2, "BOB", 3);
  StoreResult(dos, "T.RC", track, *gamer);

  ResultsBrowser browse(dos, "T.RC", *racer);
  // nullopt means that a run was read; a string is the message to show instead.
  EXPECT_EQ(browse.first(), std::nullopt);
  EXPECT_EQ(racer->Name, "ANNA");
  EXPECT_EQ(racer->Time, 10.0);
  EXPECT_EQ(browse.next(), std::nullopt);
  EXPECT_EQ(racer->Name, "BOB");
  EXPECT_EQ(racer->Bus, 3);
  EXPECT_EQ(browse.next(), std::string("Больше нет результатов!"_cp));
  EXPECT_EQ(browse.RRResult(), -1);
  EXPECT_EQ(racer->Name, "BOB");  // the last result shown stays
  auto opponent = std::make_unique<TRecord>();
  EXPECT_EQ(browse.choose_opponent(*opponent), std::nullopt);
  EXPECT_EQ(opponent->Name, "BOB");
  // Restarting goes back to the oldest block, even after the end was reached.
  EXPECT_EQ(browse.restart(), std::nullopt);
  EXPECT_EQ(racer->Name, "ANNA");
  // The results screen of another track without results shows nobody: the run read before
  // cannot be replayed or chosen there.
  ResultsBrowser other(dos, "NONE.RC", *racer);
  EXPECT_EQ(other.first(), std::string("Нет результатов!"_cp));
  EXPECT_EQ(other.check_usable(), std::string("Не выбран игрок!"_cp));
  auto untouched = std::make_unique<TRecord>();
  untouched->Name = "KEPT";
  EXPECT_EQ(other.choose_opponent(*untouched), std::string("Не выбран игрок!"_cp));
  EXPECT_EQ(untouched->Name, "KEPT");
}

// The corrupt block ends the browsing for good: a second next() repeats the message and code 1
// instead of trying the bytes behind it, and the last good run stays in the record.
TEST_F(Store, BrowsingStopsAtACorruptBlockWithItsCode) {
  set_run(5, "ANNA", 1);
  StoreResult(dos, "T.RC", track, *gamer);
  Bytes b = file();
  b.push_back('R');
  b.push_back(0x20);
  b.push_back(0x00);
  dir.write("T.RC", as_string(b));
  auto racer = std::make_unique<TRecord>();
  ResultsBrowser browse(dos, "T.RC", *racer);
  EXPECT_EQ(browse.first(), std::nullopt);
  EXPECT_EQ(browse.next(), std::string("Больше нет результатов!"_cp));
  EXPECT_EQ(browse.RRResult(), 1);
  EXPECT_EQ(browse.next(), std::string("Больше нет результатов!"_cp));
  EXPECT_EQ(browse.RRResult(), 1);
  EXPECT_EQ(racer->Name, "ANNA");
}

TEST_F(Store, AChangedTrackStoresNothing) {
  Bytes changed = original;
  // Byte 2 is the first one after the segment count, the low byte of the first X1. It turns 100
  // into 101 on disk while the track in memory keeps 100.
  changed[2] ^= 1;
  dir.write("T.RC", as_string(changed));
  set_run(10, "ANNA", 0);
  const auto messages = StoreResult(dos, "T.RC", track, *gamer);
  EXPECT_EQ(messages, std::vector<std::string>{std::string("Вы изменили карту!!!"_cp)});
  EXPECT_EQ(file(), changed);
}

TEST_F(Store, ARunOf8192SecondsOrMoreIsNotStored) {
  set_run(8192.0, "ANNA", 0);
  const auto messages = StoreResult(dos, "T.RC", track, *gamer);
  ASSERT_EQ(messages.size(), 2u);
  // CP866 has one byte per character, so 32 bytes reach exactly to the semicolon after the time.
  // The congratulation comes first even when the run cannot be stored.
  EXPECT_EQ(messages[0].substr(0, 32), std::string("Поздравляю! Ваше время: 2:16:32;"_cp));
  EXPECT_EQ(messages[1], "Ваш результат невозможно записать: вы слишком долго ехали (максимум 2:16:32)!"_cp);
  EXPECT_EQ(file(), original);
  // 8191.9 is stored as 8191, so the limit applies to whole seconds.
  set_run(8191.9, "ANNA", 0);
  EXPECT_EQ(StoreResult(dos, "T.RC", track, *gamer).size(), 1u);
  EXPECT_EQ(file().size(), original.size() + RecordSize(8191, 4));
}

TEST_F(Store, ATrackThatCannotBeReadIsLeftAlone) {
  // The track file replaced by a directory of that name: nothing can be opened or written.
  std::filesystem::remove(dir.path() / "T.RC");
  std::filesystem::create_directory(dir.path() / "T.RC");
  set_run(10, "ANNA", 0);
  const auto messages = StoreResult(dos, "T.RC", track, *gamer);
  ASSERT_EQ(messages.size(), 1u);
  // A track that cannot be opened counts as changed.
  EXPECT_EQ(messages[0], "Вы изменили карту!!!"_cp);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "T.RC"));
}

TEST_F(Store, AWriteProtectedTrackCannotTakeTheResult) {
  const auto path = dir.path() / "T.RC";
  // The file stays readable, so the comparison with the track in memory passes and the failure
  // comes at the writing.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  set_run(10, "ANNA", 0);
  const auto messages = StoreResult(dos, "T.RC", track, *gamer);
  // Write permission is given back before the assertions, because a failing ASSERT leaves the test
  // at once.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].substr(0, 32), std::string("Поздравляю! Ваше время: 0:00:10;"_cp));
  EXPECT_EQ(messages[1], "Ваш результат невозможно записать!"_cp);
  EXPECT_EQ(file(), original);
}

TEST(Opponent, InterpolatesBetweenSecondsAndStaysAtItsLastPoint) {
  auto tr = std::make_unique<TRecord>();
  tr->Bus = 0;
  tr->Time = 2;
  tr->Positions[0] = {0, 0};
  tr->Positions[1] = {60, 120};
  tr->Positions[2] = {120, 0};
  tr->Positions[3] = {600, 600};  // past its time: never used
  struct Case {
    double t, x, y;
  };
  for (const auto& c :
       std::vector<Case>{{0, 0, 0}, {0.5, 5, 10}, {1.25, 12.5, 15}, {2, 20, 0}, {7.5, 20, 0}}) {
    const auto p = OpponentPosition(*tr, c.t);
    ASSERT_TRUE(p) << c.t;
    EXPECT_DOUBLE_EQ(p->first, c.x) << c.t;
    EXPECT_DOUBLE_EQ(p->second, c.y) << c.t;
  }
  // Bus 4 is outside 0 to 3, so the record has no position at any time.
  tr->Bus = 4;
  EXPECT_FALSE(OpponentPosition(*tr, 1));
  EXPECT_FALSE(OpponentPosition(TRecord{}, 1));  // no opponent chosen yet
}

}  // namespace
