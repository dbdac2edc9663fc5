// The temporary files of writers killed before their commit: at program start those of dead
// processes of this host go, whatever file they were for; nothing else in the directory does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pc/dos.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// A process id that was just used and is gone now.
long dead_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// This host's tag as the writers put it into their names.
std::string host_tag(const std::filesystem::path& dir) {
  const std::string pattern = std::filesystem::path(pc::temporary_pattern(dir, "x")).filename().string();
  const std::string rest = pattern.substr(std::string(".x.kestrun-tmp-").size());
  return rest.substr(0, rest.rfind('-', rest.rfind('-') - 1));
}

TEST(StaleTemporaries, ThoseOfDeadWritersGoAtStartAndNothingElse) {
  TempDir dir;
  const std::string host = host_tag(dir.path());
  const std::string dead = std::to_string(dead_pid());
  const std::string alive = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {".Name.txt.kestrun-tmp-" + host + "-" + dead + "-a1B2c3", true},
      {".town.rc.kestrun-tmp-" + host + "-" + dead + "-zzzzzz", true},
      {".kestrun-shot.png.kestrun-tmp-" + host + "-" + dead + "-Q9w8e7", true},  // an F12 picture's
      {".Name.txt.kestrun-tmp-" + host + "-" + alive + "-a1B2c3", false},        // its writer lives
      {".Name.txt.kestrun-tmp-" + host + "-" + std::to_string(::getpid()) + "-a1B2c3", false},
      {".Name.txt.kestrun-tmp-otherhost-" + dead + "-a1B2c3", false},    // another machine's
      {"Name.txt.kestrun-tmp-" + host + "-" + dead + "-a1B2c3", false},  // not hidden: not ours
      {".Name.txt.kestrun-tmp-" + host + "-" + dead + "-abc", false},    // not mkstemp's six
      {".Name.txt.kestrun-tmp-" + host + "-x" + dead + "-a1B2c3", false},
      {".Name.txt.kestrun-tmp-" + host + "-" + dead, false},
      {".kestrun-tmp-" + host + "-" + dead + "-a1B2c3", false},  // no file it was for
      {"Name.txt", false},
      {".hidden", false},
  };
  for (const Case& c : cases) dir.write(c.name, "bytes");
  std::filesystem::create_directory(dir.path() / (".d.kestrun-tmp-" + host + "-" + dead + "-a1B2c3"));

  pc::remove_dead_writers_temporaries(dir.path());
  for (const Case& c : cases) EXPECT_EQ(!std::filesystem::exists(dir.path() / c.name), c.removed) << c.name;
  EXPECT_TRUE(
      std::filesystem::is_directory(dir.path() / (".d.kestrun-tmp-" + host + "-" + dead + "-a1B2c3")));
}

TEST(StaleTemporaries, AMissingDirectoryIsNoError) {
  pc::remove_dead_writers_temporaries("/nonexistent/dir");
}

}  // namespace
