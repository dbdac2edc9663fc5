// Writers killed at random moments: a child rewrites a file over and over (through pc::SafeWriter
// directly, through the model editor's save and through the game's record on a track) and is killed with
// SIGKILL after a random delay, 200 times. The file must always be one of the versions written, whole; the
// temporary files the killed writers leave behind must all be gone after the next write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

#include "formats/models.h"
#include "formats/records.h"
#include "formats/track.h"
#include "pc/dos.h"
#include "save_paths.h"
#include "support/temp_dir.h"

namespace {

using hardening::Bytes;

constexpr int kKills = 200;

// Kills a child running `write(k)` for k = 0, 1, 2, ... in a loop, kKills times; after each kill
// the file must equal one of `versions`, and after one more write by this process only the file
// is left in the directory. Returns how many kills left a temporary file behind.
int kill_writers(const testing_support::TempDir& dir, const std::string& file,
                 const std::vector<Bytes>& versions,
                 const std::function<bool(const pc::Dos&, std::size_t)>& write) {
  const pc::Dos dos(dir.path());
  EXPECT_TRUE(write(dos, 0));
  std::mt19937 rng(2026);
  int left_behind = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      ADD_FAILURE() << "fork failed";
      return left_behind;
    }
    if (pid == 0) {
      for (std::size_t k = 1;; ++k) write(dos, k % versions.size());
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(rng));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const Bytes now = hardening::read_file(dir.path() / file);
    const bool whole = std::find(versions.begin(), versions.end(), now) != versions.end();
    EXPECT_TRUE(whole) << "after kill " << kill << " the file has " << now.size() << " bytes";
    if (!whole) return left_behind;
    if (!hardening::others(dir.path(), {file}).empty()) ++left_behind;
    // The next write removes what the dead writer left.
    EXPECT_TRUE(write(dos, static_cast<std::size_t>(kill) % versions.size()));
    const auto stale = hardening::others(dir.path(), {file});
    EXPECT_TRUE(stale.empty()) << "after kill " << kill << ": " << (stale.empty() ? "" : stale[0]);
    if (!stale.empty()) return left_behind;
  }
  return left_behind;
}

TEST(KillWhileWriting, SafeWriterFileIsAlwaysOneWholeVersion) {
  testing_support::TempDir dir;
  // Versions of different sizes, large enough that a kill often lands inside the write.
  const std::vector<Bytes> versions = {Bytes(300000, 'a'), Bytes(170000, 'b'), Bytes(1, 'c')};
  const int left = kill_writers(dir, "PICTURE.IM", versions, [&](const pc::Dos& dos, std::size_t k) {
    auto w = pc::SafeWriter::begin(dos, "PICTURE.IM");
    return w && w->write(versions[k]) && w->commit();
  });
  // Kills in the middle of a write do happen (the test would prove nothing otherwise).
  EXPECT_GT(left, 0);
}

TEST(KillWhileWriting, ModelSetSaveIsAlwaysOneWholeSet) {
  testing_support::TempDir dir;
  std::vector<models::TMap> sets(2);
  for (std::size_t s = 0; s < sets.size(); ++s) {
    sets[s].Count = static_cast<uint8_t>(3 + 6 * s);
    for (uint8_t m = 0; m < sets[s].Count; ++m) {
      sets[s].Models[m].Name = "set" + std::to_string(s);
      sets[s].Models[m].Count = models::kMaxLines;
    }
  }
  std::vector<Bytes> versions;
  for (const auto& set : sets) versions.push_back(models::encode_map(set));
  kill_writers(dir, "TOWN.D3D", versions,
               [&](const pc::Dos& dos, std::size_t k) { return models::WriteMap(dos, "TOWN.D3D", sets[k]); });
}

TEST(KillWhileWriting, TrackRecordIsAlwaysOneWholeTrack) {
  testing_support::TempDir dir;
  kestrun::Track t;
  t.col = 1;
  t.lin[0] = {kestrun::with_kind(100, kestrun::SegmentKind::LowWall), 100, 900, 100};
  t.startx = t.starty = 500;
  t.tpr = {400, 400, 600, 450};
  t.name = "ONE.RC";
  std::vector<kestrun::Record> records(2);
  for (std::size_t r = 0; r < records.size(); ++r) {
    records[r].time = static_cast<uint16_t>(600 + 1200 * r);
    records[r].name = "holder" + std::to_string(r);
    records[r].path.assign(records[r].time, {static_cast<uint16_t>(r), 7});
  }
  std::vector<Bytes> versions;
  for (const auto& rec : records) versions.push_back(kestrun::encode_track(t, &rec));
  // A record goes only onto the track it was driven on: the track file is there first.
  hardening::write_file(dir.path() / "ONE.RC", kestrun::encode_track(t));
  kill_writers(dir, "ONE.RC", versions,
               [&](const pc::Dos& dos, std::size_t k) { return kestrun::write_record(dos, t, records[k]); });
}

// A temporary file of a writer that is still running is never taken away, nor a user's file
// that only looks like a temporary one; one of a process that is gone is.
TEST(StaleTemporaryFiles, OnlyThoseOfGoneWritersAreRemoved) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  std::string tag;
  for (const char* c = host; *c && tag.size() < 24; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) tag.push_back(*c);
  if (tag.empty()) tag = "host";
  // A child that is gone, and the parent of this process (alive).
  std::fflush(nullptr);
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string prefix = ".F.RC.kestrun-tmp-" + tag + "-";
  const std::string dead = prefix + std::to_string(gone) + "-abc123";
  const std::string live = prefix + std::to_string(::getppid()) + "-def456";
  const std::string other_host = ".F.RC.kestrun-tmp-elsewhere-" + std::to_string(gone) + "-ghi789";
  for (const auto& n :
       {dead, live, other_host, std::string(".F.RC.tmp-user"), std::string("F.RC.kestrun-tmp-x")})
    dir.write(n, "junk");
  auto w = pc::SafeWriter::begin(dos, "F.RC");
  ASSERT_TRUE(w && w->write(std::string_view("new")) && w->commit());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / dead));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / live));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / other_host));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / ".F.RC.tmp-user"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "F.RC.kestrun-tmp-x"));
  // Older than the limit goes whoever wrote it.
  const auto old_time =
      std::filesystem::file_time_type::clock::now() - std::chrono::seconds(pc::kStaleTempSeconds + 60);
  std::filesystem::last_write_time(dir.path() / other_host, old_time);
  auto again = pc::SafeWriter::begin(dos, "F.RC");
  ASSERT_TRUE(again && again->write(std::string_view("newer")) && again->commit());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / other_host));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / live));
}

}  // namespace
