// Every file the later program reads, spoiled every way a disk can spoil it (cut short, too
// long, random bytes, a directory in its place, unreadable): the program reads what the lenient
// readers make of it, shows its screens and ends normally; it never crashes or damages a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>

#include "kestrun_later/program.h"
#include "later_fixture.h"
#include "pc/host/host.h"

namespace {

using namespace later_test;
using testing_support::TempDir;

enum class Spoil { kTruncated, kOversized, kRandom, kDirectory, kUnreadable, kEmpty };

void spoil(const fs::path& file, Spoil how) {
  std::string bytes = read_bytes(file);
  std::mt19937 random(static_cast<unsigned>(bytes.size()) + static_cast<unsigned>(how));
  switch (how) {
    case Spoil::kTruncated:
      bytes.resize(bytes.size() / 3);
      break;
    case Spoil::kOversized:
      for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(random()));
      break;
    case Spoil::kRandom:
      for (char& c : bytes) c = static_cast<char>(random());
      if (bytes.empty()) bytes.assign(64, '\xFF');
      break;
    case Spoil::kEmpty:
      bytes.clear();
      break;
    case Spoil::kDirectory:
      fs::remove(file);
      fs::create_directory(file);
      return;
    case Spoil::kUnreadable:
      fs::permissions(file, fs::perms::none);
      return;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The menu with the preview, the results screen, a race started and quit, the menu left.
constexpr const char* kTour =
    "wait 2\nshot menu.png\nkey F2\nwait 2\nkey Space\nkey Space\nkey Enter\nwait 2\nkey Enter\nwait 2\nkey "
    "Esc\n"
    "wait 2\nkey Backspace\ntype \"X\"\nkey Enter\nwait 20\nkey Esc\nwait 2\nkey Enter\nwait 3\nkey Enter\n"
    "wait 2\nkey Esc\n";

TEST(BadFiles, EveryFileSpoiledEveryWay) {
  const std::vector<std::string> files = {"town.rc", "town.D3D", "town.RCM", "names.txt"};
  const std::vector<Spoil> ways = {Spoil::kTruncated, Spoil::kOversized, Spoil::kRandom,
                                   Spoil::kEmpty,     Spoil::kDirectory, Spoil::kUnreadable};
  for (const std::string& file : files)
    for (const Spoil how : ways) {
      SCOPED_TRACE(file + " spoiled " + std::to_string(static_cast<int>(how)));
      TempDir dir;
      copy_track(dir.path(), "town");
      dir.write("names.txt", std::string("ANNA\r\nBOB"));
      spoil(dir.path() / file, how);
      auto pc = make_pc(dir.path(), kTour);
      ASSERT_TRUE(pc);
      const int code = pc::host::run(*pc, [](pc::Pc& p) { kestrun_later::later_main(p); });
      // The tour may leave a dialog the script does not expect on the way (a message about the
      // file); the program then waits for input, which the headless PC reports with its own code.
      EXPECT_TRUE(code == 0 || code == pc::kScriptExhaustedExit) << code;
      EXPECT_TRUE(fs::exists(dir.path() / "menu.png"));
      fs::permissions(dir.path() / file, fs::perms::owner_all);
      if (how == Spoil::kDirectory) {
        EXPECT_TRUE(fs::is_directory(dir.path() / file));  // left as it was
      }
    }
}

}  // namespace
