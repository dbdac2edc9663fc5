// Records at the finish: the record check in its order, the stored time rounded to the nearest
// (ties to even), a bus that no reader accepts, the record state, a corrupt block replaced by the
// next finish, and a track file that cannot be rewritten (a full disk) kept whole.
#include "kestrun/race/finish.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "formats/track.h"
#include "kestrun/hud/minimap.h"
#include "kestrun/menu/preview.h"
#include "race_fixture.h"
#include "support/private_mount.h"
#include "text/cp866.h"

namespace race_test {
namespace {

using namespace text::literals;

TEST_F(RaceTest, RecordCheckTestsItsFourConditionsInOrder) {
  const auto loaded = kestrun::load_track(pc->dos(), "training.rc");
  ASSERT_TRUE(loaded);
  game->track = *loaded;
  struct Case {
    const char* what;
    double time;
    uint16_t rectime;
    bool cheat;
    bool edited;
    bool expected;
  };
  const Case cases[] = {
      {"no record counts as 2000 s", 1999.9, 2000, false, false, true},
      {"the clock's cap never beats it", 2000, 2000, false, false, false},
      {"faster than 125 s", 124.6, 125, false, false, true},
      {"as fast is not faster", 125, 125, false, false, false},
      {"a cheat", 50, 125, true, false, false},
      {"a time of 0", 0, 125, false, false, false},
      {"the file holds another track now", 50, 125, false, true, false},
  };
  const std::string original = dir.read("training.rc");
  for (const Case& c : cases) {
    game->time = c.time;
    game->rectime = c.rectime;
    game->cheetund = c.cheat;
    if (c.edited) {
      std::string changed = original;
      changed[2] ^= 1;  // the first segment's X1
      dir.write("training.rc", changed);
    }
    EXPECT_EQ(kestrun::is_new_record(*game, pc->dos()), c.expected) << c.what;
    dir.write("training.rc", original);
  }
}

TEST(FinishRecord, TimeRoundedToTheNearestTiesToEven) {
  auto game = std::make_unique<kestrun::Game>();
  game->nick = "Tester";
  const std::pair<double, uint16_t> cases[] = {{124.6, 125},   {124.5, 124},   {125.5, 126}, {99.515, 100},
                                               {1999.5, 2000}, {1999.7, 2000}, {2.49, 2}};
  for (const auto& [time, T] : cases) {
    game->time = time;
    const kestrun::Record rec = kestrun::finish_record(*game);
    EXPECT_EQ(rec.time, T) << time;
    EXPECT_EQ(rec.path.size(), T);
  }
  // The path is the run's own (X1, Y1) for seconds 1..T-1; entry 0 is never stored.
  game->time = 4.2;
  for (uint16_t s = 0; s < 5; ++s) game->koord[s] = {uint16_t(100 + s), uint16_t(200 + s), 7, 7};
  const kestrun::Record rec = kestrun::finish_record(*game);
  ASSERT_EQ(rec.path.size(), 4u);
  EXPECT_EQ(rec.path[0], (kestrun::PathPoint{0, 0}));
  EXPECT_EQ(rec.path[3], (kestrun::PathPoint{103, 203}));
  // Buses 1..4 are stored as they are; the cheat bus and anything else as 0.
  for (const auto& [busnum, stored] : {std::pair{1, 1}, {4, 4}, {5, 0}, {0, 0}, {200, 0}}) {
    game->busnum = static_cast<uint8_t>(busnum);
    EXPECT_EQ(kestrun::finish_record(*game).bus, stored) << busnum;
  }
}

TEST_F(RaceTest, ACorruptRecordBlockShowsNoRecordAndTheNextFinishReplacesIt) {
  // A record of 10 s, then its first check byte spoiled.
  auto track = kestrun::load_track(pc->dos(), "training.rc");
  ASSERT_TRUE(track);
  kestrun::Record fast;
  fast.time = 10;
  fast.name = "Cheater";
  fast.bus = 1;
  std::vector<uint8_t> bytes = kestrun::encode_track(*track, &fast);
  const std::size_t block = kestrun::encode_track(*track).size() + 1;
  bytes[block + 2] ^= 0x55;
  dir.write("training.rc", bytes);
  const auto preview = kestrun::read_preview(pc->dos(), "training.rc");
  ASSERT_TRUE(preview);
  EXPECT_FALSE(preview->record);
  kestrun::take_record(*game, preview->record);
  Pilot pilot;
  drive(pilot);
  race();
  const auto after = kestrun::read_preview(pc->dos(), "training.rc");
  ASSERT_TRUE(after && after->record);
  EXPECT_EQ(after->record->name, "Tester");
  EXPECT_GT(after->record->time, 10);
}

// Files may grow only to `bytes` while it lives, as on a disk that is full; writes past it fail
// (the signal that would end the process is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(RaceTest, AFullDiskKeepsTheOldTrackFileWholeAndTheGameGoesOn) {
  kestrun::take_record(*game, std::nullopt);
  const std::string before = dir.read("training.rc");
  Pilot pilot;
  drive(pilot);
  {
    // Room for the log, not for the rewritten track (its geometry alone is larger).
    FileSizeLimit full(before.size() - 100);
    EXPECT_EQ(race(), std::nullopt);
  }
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], std::string("  Новый рекорд!"_cp));  // said, but not stored
  EXPECT_EQ(dir.read("training.rc"), before);
  // Nothing half-written is left beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, static_cast<int>(std::size(kDemoFiles)) + 1);  // the demo data and Log.txt
  expect_the_next_finish_stores_its_record();
}

TEST_F(RaceTest, ATrackDirectoryThatCannotBeWrittenKeepsTheOldFile) {
  kestrun::take_record(*game, std::nullopt);
  const std::string before = dir.read("training.rc");
  {
    const testing_support::UnwritableDirectory read_only(dir.path());
    if (!read_only.ok()) GTEST_SKIP() << testing_support::UnwritableDirectory::kWhyNot;
    Pilot pilot;
    drive(pilot);
    EXPECT_EQ(race(), std::nullopt);
    EXPECT_EQ(dir.read("training.rc"), before);
  }
  EXPECT_EQ(dir.read("training.rc"), before);
  expect_the_next_finish_stores_its_record();  // once the directory can be written again
}

}  // namespace
}  // namespace race_test
