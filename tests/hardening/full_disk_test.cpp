// Every program's save path on a full disk and in a read-only directory: the old file stays
// whole, no temporary file is left, the save reports the failure (the program tells the user)
// and the program goes on. Each case runs in a child process: the disk limits apply only there.
//   - size limit: RLIMIT_FSIZE just above the old file, SIGXFSZ ignored, so writes fail with
//     EFBIG as they would with ENOSPC (works for any user);
//   - full tmpfs: a tiny tmpfs filled to the last byte (real ENOSPC), in a private mount namespace;
//   - read-only: the same tmpfs remounted read-only (root ignores permission bits, a read-only
//     mount stops root too). The mount cases need root and are skipped with a message otherwise.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "save_paths.h"
#include "support/private_mount.h"
#include "support/temp_dir.h"

namespace {

using hardening::SavePath;

enum class Disk { kSizeLimit, kFullTmpfs, kReadOnly };

constexpr int kOk = 0, kNotTold = 1, kOldDamaged = 2, kTempLeft = 3, kSetupFailed = 4, kSkip = 77;

// Fills the file system of `dir` until a write fails: no byte is left.
void fill(const std::filesystem::path& dir) {
  if (std::FILE* f = std::fopen((dir / "filler").c_str(), "wb")) {
    std::setvbuf(f, nullptr, _IONBF, 0);
    const char block[512] = {};
    while (std::fwrite(block, 1, sizeof block, f) == sizeof block) {
    }
    while (std::fwrite(block, 1, 1, f) == 1) {
    }
    std::fclose(f);
  }
}

// The child's whole run; its exit code is the outcome.
int run_case(const SavePath& path, Disk disk, const std::filesystem::path& dir) {
  if (disk != Disk::kSizeLimit) {
    if (::geteuid() != 0 || !testing_support::enter_private_mount_namespace() ||
        !testing_support::mount_tmpfs(dir, "64k"))
      return kSkip;
  }
  hardening::write_file(dir / path.file, path.old_bytes);
  if (hardening::read_file(dir / path.file) != path.old_bytes) return kSetupFailed;
  std::vector<std::string> keep = {path.file};
  if (disk == Disk::kSizeLimit) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = path.old_bytes.size() + 2;
    const rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) return kSetupFailed;
  } else if (disk == Disk::kFullTmpfs) {
    fill(dir);
    keep.push_back("filler");
  } else if (!testing_support::remount_read_only(dir)) {
    return kSetupFailed;
  }
  const pc::Dos dos(dir);
  const bool reported_success = path.save(dos);
  const hardening::Bytes now = hardening::read_file(dir / path.file);
  if (!hardening::others(dir, keep).empty()) return kTempLeft;
  // An append may still fit (a file system hands out whole blocks): then the file must be the
  // old bytes and the new ones whole after them, which the save checks and reports as success.
  if (path.append && now != path.old_bytes) return reported_success ? kOk : kOldDamaged;
  if (now != path.old_bytes) return kOldDamaged;
  if (reported_success) return kNotTold;
  return kOk;
}

const char* outcome(int code) {
  switch (code) {
    case kOk:
      return "old file whole, failure reported";
    case kNotTold:
      return "save reported success";
    case kOldDamaged:
      return "old file damaged";
    case kTempLeft:
      return "temporary file left behind";
    case kSetupFailed:
      return "setup failed";
    default:
      return "child died";
  }
}

void check_every_save_path(Disk disk) {
  for (const SavePath& path : hardening::save_paths()) {
    SCOPED_TRACE(path.name);
    testing_support::TempDir dir;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ::_exit(run_case(path, disk, dir.path()));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The program goes on after the failed save: the child ends by its own exit, not a signal.
    ASSERT_TRUE(WIFEXITED(status)) << "the save killed the program";
    const int code = WEXITSTATUS(status);
    if (code == kSkip)
      GTEST_SKIP() << "needs root to mount a tiny or read-only tmpfs in a private mount namespace";
    EXPECT_EQ(code, kOk) << outcome(code);
  }
}

TEST(FullDisk, SizeLimitKeepsEveryOldFile) {
  check_every_save_path(Disk::kSizeLimit);
}

TEST(FullDisk, FullFileSystemKeepsEveryOldFile) {
  check_every_save_path(Disk::kFullTmpfs);
}

TEST(ReadOnlyDirectory, EverySavePathKeepsTheOldFile) {
  check_every_save_path(Disk::kReadOnly);
}

}  // namespace
