// Files around the editor: sets that are no sets open empty, names as typed on the command line
// (odd characters, paths, no extension added), the picker's thirty files, and saves that fail
// without looking like success and without harming the old file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "support/program_end.h"
#include "text/cp866.h"

namespace wireframer_test {
namespace {

using models::T3DPoint;
using testing_support::TempDir;

// The first frame of an empty set asks for the new model's name; Enter keeps "Новая модель".
const std::string kNewModel = "wait 3\nshot new.png\nkey Enter\nwait 3\n";

std::string one_model_bytes() {
  return "\x01\x01" + std::string(1, char('A' ^ models::NameMask)) + "\x01\xA2\x88\x33";
}

TEST(BadSets, AnythingThatIsNoSetOpensEmptyAndIsLeftAlone) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage.push_back(static_cast<char>((i * 7919 + 13) % 256));
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"count 0", std::string(1, '\0')},
      {"count 11", "\x0b" + std::string(400, '\x01')},
      {"count 255", "\xff" + std::string(100, '\x00')},
      {"cut short in a name",
       "\x01\x10"
       "AB"},
      {"cut short in the segments",
       "\x01\x01"
       "A\x05\x11\x22"},
      {"name length 200, few bytes", "\x02\xc8" + std::string(50, 'x')},
      {"segment count 255, few bytes", "\x01\x00\xff\x11\x11\x11"},
      {"garbage", garbage},
      {"one byte of 26", "\x1a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("BAD.D3D", c.bytes);
    ASSERT_EQ(run_editor(dir, kNewModel + kExit + "key N\nwait 3\n" + kPickerExit, {"BAD.D3D"}), 0);
    EXPECT_EQ(dir.read("BAD.D3D"), c.bytes);
    const auto shot = read_shot(dir.path() / "new.png");
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->count(10, 1, 100, 14, kWhite), 20);   // "Новая модель" being named in row 1
    EXPECT_EQ(shot->count(10, 16, 150, 165, kWhite), 0);  // and nothing else in the list
  }
}

TEST(BadSets, DirectoriesDevicesAndPipesUnderTheNameOpenEmptyWithoutBlocking) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "DIR.D3D");
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.D3D").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "ZERO.D3D");
  for (const char* name : {"DIR.D3D", "PIPE.D3D", "ZERO.D3D"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run_editor(dir, kNewModel + kExit + "key N\nwait 3\n" + kPickerExit, {name}), 0);
    const auto shot = read_shot(dir.path() / "new.png");
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->count(10, 1, 100, 14, kWhite), 20);
  }
  // The import picker lists the directory (any attributes) but not the pipe or the device; the
  // directory holds no set: nothing is imported.
  write_set(dir, "MAIN.D3D", set_of({model("A", {T3DPoint{0xA2, 0x88, 0x33}})}));
  const std::string import_pipe =
      "wait 3\nclick left 75 245\nwait 3\nshot files.png\nclick left 6 5\nwait 4\n" + kExit +
      "key n\nwait 3\n" + kPickerExit;
  ASSERT_EQ(run_editor(dir, import_pipe, {"MAIN.D3D"}), 0);
  EXPECT_EQ(dir.read("MAIN.D3D"), one_model_bytes());
  const auto files = read_shot(dir.path() / "files.png");
  ASSERT_TRUE(files);
  EXPECT_GT(files->count(5, 21, 60, 29, kWhite), 10);  // "Задать имя" third, after DIR and MAIN
  EXPECT_EQ(files->count(5, 31, 60, 39, kWhite), 0);
}

TEST(FileNames, ArgumentsWorkAsTyped) {
  struct Case {
    std::string arg;             // as typed (UTF-8 on the host)
    std::filesystem::path host;  // the file it must write, relative to the directory
  };
  const std::vector<Case> cases = {
      {"car", "car"},  // no extension added
      {"my set.d3d", "my set.d3d"},
      {"sub/inner.D3D", "sub/inner.D3D"},
      {"модели.D3D", "модели.D3D"},
      {"-odd;$(x)&.D3D", "-odd;$(x)&.D3D"},
      {"", ""},  // absolute path: filled in below
  };
  for (auto c : cases) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    if (c.arg.empty()) {
      c.host = dir.path() / "sub" / "abs.D3D";
      c.arg = c.host.string();
    }
    SCOPED_TRACE(c.arg);
    ASSERT_EQ(run_editor(dir, kNewModel + kSave + kExit + kPickerExit, {c.arg}), 0);
    const auto path = c.host.is_absolute() ? c.host : dir.path() / c.host;
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(
        dir.read(std::filesystem::relative(path, dir.path()).string()), "\x01\x0c" + [] {
          std::string n;
          for (const char ch : std::string("Новая модель"_cp))
            n.push_back(char(uint8_t(ch) ^ models::NameMask));
          return n;
        }() + std::string(1, '\0'));
    // Read back: the same name opens what was saved.
    ASSERT_EQ(run_editor(dir, "wait 3\nshot again.png\n" + kExit + kPickerExit, {c.arg}), 0);
    const auto again = read_shot(dir.path() / "again.png");
    ASSERT_TRUE(again);
    EXPECT_GT(again->count(10, 1, 100, 14, kWhite), 20);
    EXPECT_GT(again->count(10, 16, 100, 29, kWhite), 20);  // "Новая модель" row 2: one model loaded
  }
}

TEST(Picker, ThirtyFilesAtMostThenNewAndOnlyClicksOnANameChoose) {
  TempDir dir;
  for (int i = 0; i < 32; ++i)
    write_set(dir, "M" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".D3D",
              set_of({model("A", {})}));
  // Row 32 is below the list, (200, 5) right of the first name: neither chooses. Row 31 is "Новый".
  const std::string script =
      "wait 3\nshot list.png\nclick left 6 315\nwait 3\nclick left 200 5\nwait 3\n"
      "click left 6 305\nwait 3\nshot prompt.png\ntype \"Z\"\nkey Enter\nwait 3\n"
      "key Enter\nwait 3\n" +
      kExit + "key y\nwait 3\n" + kPickerExit;
  ASSERT_EQ(run_editor(dir, script), 0);
  EXPECT_TRUE(dir.exists("Z.D3D"));
  const auto list = read_shot(dir.path() / "list.png");
  ASSERT_TRUE(list);
  EXPECT_GT(list->count(5, 291, 60, 299, kWhite), 10);  // M29.D3D, the thirtieth
  EXPECT_GT(list->count(5, 301, 60, 309, kWhite), 10);  // "Новый"
  EXPECT_EQ(list->count(0, 311, 149, 349, kWhite), 0);  // no M30, M31
  // "Введите имя нового файла:" under the entry: its text at (2, 313).
  const auto prompt = read_shot(dir.path() / "prompt.png");
  ASSERT_TRUE(prompt);
  EXPECT_GT(prompt->count(2, 313, 149, 322, kWhite), 30);
}

TEST(FailedSave, IsShownKeepsTheOldFileAndDoesNotEndTheRun) {
  TempDir dir;
  write_set(dir, "RO.D3D", set_of({model("A", {T3DPoint{0xA2, 0x88, 0x33}})}));
  const std::string original = dir.read("RO.D3D");
  std::filesystem::permissions(dir.path() / "RO.D3D", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
  // A segment, "Сохранить" (fails: shown in red), "Выйти" still asks, Y fails again and the run
  // goes on; N leaves.
  const std::string script = "wait 3\n" + drag(cell_x(1), cell_y(1), cell_x(3), cell_y(1)) + kSave +
                             "shot failed.png\n" + kExit + "key Y\nwait 3\nshot still.png\n" + kExit +
                             "key N\nwait 3\nshot picker.png\n" + kPickerExit;
  ASSERT_EQ(run_editor(dir, script, {"RO.D3D"}), 0);
  EXPECT_EQ(dir.read("RO.D3D"), original);
  // No temporary file is left behind.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files += e.path().extension() != ".png";
  EXPECT_EQ(files, 1);
  const auto failed = read_shot(dir.path() / "failed.png");
  ASSERT_TRUE(failed);
  EXPECT_GT(failed->count(170, 330, 400, 340, kLightRed), 40);
  const auto still = read_shot(dir.path() / "still.png");
  ASSERT_TRUE(still);
  EXPECT_EQ(still->at(75, 190), kGreen);  // still the editor
  EXPECT_GT(still->count(170, 330, 400, 340, kLightRed), 40);
  const auto picker = read_shot(dir.path() / "picker.png");
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->at(500, 300), kGreen);  // the picker's "Выйти"

  // A save that works after one that failed clears the message.
  std::filesystem::permissions(dir.path() / "RO.D3D", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  const std::string fixed =
      "wait 3\n" + drag(cell_x(1), cell_y(1), cell_x(3), cell_y(1)) + kSave + kExit + kPickerExit;
  ASSERT_EQ(run_editor(dir, fixed, {"RO.D3D"}), 0);
  const auto got = read_set(dir, "RO.D3D");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Models[0].Count, 2);
}

TEST(FailedSave, ADirectoryUnderTheNameIsNeverWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "DIR.D3D");
  ASSERT_EQ(run_editor(dir, kNewModel + kSave + "shot failed.png\n" + kExit + "key n\nwait 3\n" + kPickerExit,
                       {"DIR.D3D"}),
            0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "DIR.D3D"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "DIR.D3D"));
  const auto failed = read_shot(dir.path() / "failed.png");
  ASSERT_TRUE(failed);
  EXPECT_GT(failed->count(170, 330, 400, 340, kLightRed), 40);
}

}  // namespace
}  // namespace wireframer_test

namespace wireframer_test {
namespace {

TEST(Program, LeavesThroughThePickersExitWithTheMouseRangeAndTextScreenRestored) {
  TempDir dir;
  auto pc = pc::headless::make_test_pc(dir.path(), "wait 3\n" + kPickerExit);
  ASSERT_TRUE(pc);
  EXPECT_EQ(testing_support::exit_code_of([&] { wireframer::wireframer_main(*pc, {}); }), 0);
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeText80);
  EXPECT_FALSE(pc->mouse_cursor_visible());
  // Hal widened the range to 0..639 x 0..399.
  pc->host_mouse_absolute(1000, 1000);
  EXPECT_EQ(pc->mouse_x(), 639);
  EXPECT_EQ(pc->mouse_y(), 399);
}

}  // namespace
}  // namespace wireframer_test
