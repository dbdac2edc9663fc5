// The track list: at most 39 files in the directory's order, sorted by character codes, only
// what opens as listed, and names in any characters (spaces, Cyrillic in UTF-8, characters the
// code page lacks, long names) shown readably with the exact file behind each entry.
#include "kestrun/menu/menu_list.h"

#include <filesystem>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "pc/headless/headless_backend.h"
#include "text/cp866.h"

namespace menu_test {
namespace {

using namespace text::literals;
namespace fs = std::filesystem;

class TrackListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_ = pc::headless::make_test_pc(dir_.path());
    graph_ = std::make_unique<graph::Graph>(*pc_);
    graph_->initgraph(graph::VgaHi);
    graph_->settextstyle(graph::SmallFont, graph::HorizDir, 4);
  }
  std::vector<kestrun::ListEntry> list() { return kestrun::track_list(pc_->dos(), *graph_); }

  testing_support::TempDir dir_;
  std::unique_ptr<pc::Pc> pc_;
  std::unique_ptr<graph::Graph> graph_;
};

TEST_F(TrackListTest, SortedByCodesWithTheExitEntryLast) {
  for (const char* n : {"b.rc", "B.RC", "ab.rc", "a.rc", "A1.rc", "a.rcx", "rc", "x.txt"}) dir_.write(n, "t");
  std::vector<std::string> files;
  for (const auto& e : list()) files.push_back(e.file);
  const std::vector<std::string> expected = {"A1.rc", "B.RC", "a.rc",
                                             "ab.rc", "b.rc", std::string("Выход"_cp)};
  EXPECT_EQ(files, expected);
}

// More than 39: the first 39 the search gives are kept.
TEST_F(TrackListTest, AtMostThirtyNineTracks) {
  for (int i = 0; i < 45; ++i)
    dir_.write("t" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".rc", "t");
  const auto l = list();
  ASSERT_EQ(l.size(), 40u);
  EXPECT_EQ(l[0].file, "t00.rc");
  EXPECT_EQ(l[38].file, "t38.rc");
  EXPECT_EQ(l[39].file, "Выход"_cp);
}

TEST_F(TrackListTest, OnlyWhatOpensAsListed) {
  dir_.write("good.rc", "t");
  fs::create_directory(dir_.path() / "folder.rc");
  dir_.write("back\\slash.rc", "t");  // the file services read "\" as a directory separator
  fs::create_directory(dir_.path() / "back");
  dir_.write("back/slash.rc", "other");
  fs::create_symlink(dir_.path() / "nowhere.rc", dir_.path() / "dangling.rc");
  std::vector<std::string> files;
  for (const auto& e : list()) files.push_back(e.file);
  EXPECT_EQ(files, (std::vector<std::string>{"good.rc", std::string("Выход"_cp)}));
}

TEST_F(TrackListTest, OddNamesShowReadablyAndOpenTheirOwnFile) {
  struct Case {
    std::string host;   // the name on disk (UTF-8 or raw bytes)
    std::string shown;  // what the list shows (CP866)
  };
  const std::string long_name(100, 'w');
  const Case cases[] = {
      {"my track.rc", "my track.rc"},
      {"трасса.rc", std::string("трасса.rc"_cp)},
      {"трасса_і.rc", std::string("трасса_?.rc"_cp)},                            // і is not in code page 866
      {std::string("\x8F\xE3\xE2\xEC.rc"), std::string("\x8F\xE3\xE2\xEC.rc")},  // raw CP866 from a DOS disk
  };
  for (const auto& c : cases) dir_.write(c.host, "track " + c.host);
  dir_.write(long_name + ".rc", "track long");
  const auto l = list();
  ASSERT_EQ(l.size(), 6u);
  int matched = 0;
  for (const auto& e : l) {
    if (e.file == "Выход"_cp) continue;
    auto f = pc::File::open_read(pc_->dos(), e.file);
    ASSERT_TRUE(f.has_value()) << e.file;
    std::string content;
    while (!f->eof()) content.push_back(static_cast<char>(f->read_byte()));
    EXPECT_LE(graph_->textwidth(e.shown), kestrun::kListTextWidth) << e.file;
    if (content == "track long") {
      EXPECT_EQ(e.shown.back(), '~');
      EXPECT_EQ(e.shown.substr(0, e.shown.size() - 1), std::string(e.shown.size() - 1, 'w'));
      ++matched;
      continue;
    }
    for (const auto& c : cases)
      if (content == "track " + c.host) {
        EXPECT_EQ(e.shown, c.shown) << c.host;
        ++matched;
      }
  }
  EXPECT_EQ(matched, 5);
}

// Choosing each listed entry in the menu gives exactly that file.
TEST_F(MenuTest, EveryListedEntryGivesItsOwnFile) {
  const std::string long_name = std::string(60, 'L') + " трасса.rc";
  dir_.write(long_name, "long one");
  dir_.write("my track.rc", "spaced");
  dir_.write("трасса_і.rc", "not in the code page");
  for (int down = 0; down < 6; ++down) {
    std::string keys;
    for (int k = 0; k < down; ++k) keys += "key Down\nwait 1\n";
    game_.number = 1;
    ASSERT_TRUE(run_menu("wait 2\n" + keys + "wait 2\nkey Enter\n")) << down;
    auto f = pc::File::open_read(pc_->dos(), game_.name);
    ASSERT_TRUE(f.has_value()) << game_.name;
    EXPECT_EQ(f->size(), fs::file_size(pc_->dos().resolve(game_.name)));
  }
  // The long name's entry fits the list: nothing is drawn right of column 119 in the list rows.
  for (int y = 1; y < 70; ++y)
    for (int x = 121; x < 130; ++x) EXPECT_EQ(at(x, y), 0) << x << "," << y;
}

}  // namespace
}  // namespace menu_test
