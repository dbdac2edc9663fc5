// Start-up: the settings' start values, "Name.txt" and "Graph.txt" with their fallbacks, the
// number texts, the log, and the whole program ending with exit code 0 and the name saved.
#include "kestrun/app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "kestrun/app/startup.h"
#include "kestrun/game/number_text.h"
#include "kestrun/shell/shell.h"
#include "pc/headless/headless_backend.h"
#include "support/program_end.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace {

using namespace text::literals;

// The zero is a prefix, not padding to a width of two: -5 gives "0-5" and -12 gives "0-12", while
// 125 keeps its three digits.
TEST(NumberTexts, InstrPutsAZeroInFrontBelowTen) {
  const std::pair<int, const char*> cases[] = {{0, "00"},     {7, "07"},       {9, "09"},    {10, "10"},
                                               {12, "12"},    {59, "59"},      {125, "125"}, {-5, "0-5"},
                                               {-12, "0-12"}, {32767, "32767"}};
  for (const auto& [a, text] : cases) EXPECT_EQ(kestrun::instr(a), text) << a;
}

struct NameCase {
  const char* what;
  // An empty string still makes a file, so it is not the same as nullopt: an empty file gives the
  // nick "", a missing one gives "Unknown".
  std::optional<std::string> file;  // nullopt: no file; "<dir>": a directory
  // Compared as raw CP866 bytes, one to a letter, so the cut at fifteen counts Cyrillic and Latin
  // letters alike: the 18 characters of "Иван Петров-Водкин" lose their last three.
  std::string nick;
};

TEST(NameFile, FirstLineCutToFifteenOrUnknown) {
  // The Ctrl-Z text is split into two literals because a hex escape takes in all the hex digits
  // after it: "\x1aan" would be read as \x1aa and "n".
  const NameCase cases[] = {
      {"missing", std::nullopt, "Unknown"},
      {"a directory", "<dir>", "Unknown"},
      {"empty file", "", ""},
      {"empty first line", "\r\nIvan", ""},
      {"plain", "Ivan", "Ivan"},
      {"CR LF and more lines", "Ivan\r\nPetr\r\n", "Ivan"},
      {"twenty characters", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
      {"Cyrillic in CP866", std::string("Иван Петров-Водкин"_cp), std::string("Иван Петров-Вод"_cp)},
      {"overlong line", std::string(100000, 'x') + "\r\n", std::string(15, 'x')},
      {"Ctrl-Z ends the text",
       "Iv\x1a"
       "an",
       "Iv"},
      {"garbage bytes", std::string("\x01\xff\x80 \x7f", 5), std::string("\x01\xff\x80 \x7f", 5)},
  };
  for (const NameCase& c : cases) {
    testing_support::TempDir dir;
    // The "<dir>" mark has to be tested before the plain write, or it would land in the file as
    // text. With nullopt neither branch runs and the directory stays empty.
    if (c.file && *c.file == "<dir>")
      std::filesystem::create_directory(dir.path() / "Name.txt");
    else if (c.file)
      dir.write("Name.txt", *c.file);
    const pc::Dos dos(dir.path());
    EXPECT_EQ(kestrun::read_nick(dos), c.nick) << c.what;
  }
}

// What one Graph.txt makes of the settings; a field left out keeps its start value.
struct GraphCase {
  const char* what;
  std::string text;
  // The defaults from here on have to match those of a new Game, since cases that leave a field
  // out are still compared on it.
  bool GrBack = false;
  std::array<int, 3> back{};
  bool GrSky = false;
  std::array<int, 3> sky{};
  int He = 10;
  bool StarFall = false, Mono = false;
};

TEST(GraphFile, KeysValuesModuloRulesAndParseErrors) {
  // A number is first taken modulo 256, and a colour component then modulo 64: High 300 gives 44
  // and -1 gives 255; component 100 gives 36, 319 gives 63 and then 63, -1 gives 255 and then 63.
  // A component that does not parse becomes 0, also "9 " with its trailing blank, while a High
  // that does not parse or exceeds 32 bits leaves 10. The explicit length 8 in "garbage" keeps the
  // leading zero byte in the string and ends the text after "#H".
  const GraphCase cases[] = {
      {.what = "empty", .text = ""},
      {.what = "the example",
       .text = "SkyColor\n10\n20\n63\nStarFall\n",
       .GrSky = true,
       .sky = {10, 20, 63},
       .StarFall = true},
      {.what = "BackColor 100, x, 63",
       .text = "BackColor\r\n100\r\nx\r\n63\r\n",
       .GrBack = true,
       .back = {36, 0, 63}},
      {.what = "High 300", .text = "High\n300\n", .He = 44},
      {.what = "High not a number", .text = "High\nlots\n"},
      {.what = "High 0 and 255", .text = "High\n0\nHigh\n255\n", .He = 255},
      {.what = "High negative", .text = "High\n-1\n", .He = 255},
      {.what = "High beyond 32 bits", .text = "High\n99999999999\n"},
      {.what = "components modulo 256 then 64",
       .text = "BackColor\n256\n319\n-1\n",
       .GrBack = true,
       .back = {0, 63, 63}},
      {.what = "a key as the last line", .text = "Mono\nSkyColor", .GrSky = true, .Mono = true},
      {.what = "values cut short", .text = "SkyColor\n5\n", .GrSky = true, .sky = {5, 0, 0}},
      {.what = "case and blanks matter", .text = "mono\n Mono\nMono \nSTARFALL\n"},
      {.what = "a value line is not a key", .text = "High\nMono\n"},
      {.what = "later keys win",
       .text = "SkyColor\n1\n2\n3\nSkyColor\n4\n5\n6\n",
       .GrSky = true,
       .sky = {4, 5, 6}},
      {.what = "signs and leading blanks",
       .text = "BackColor\n+7\n  8\n9 \n",
       .GrBack = true,
       .back = {7, 8, 0}},
      {.what = "garbage", .text = std::string("\x00\xff\x1b\n\n\n#High\n", 8)},
      {.what = "Ctrl-Z ends the text", .text = "Mono\n\x1aStarFall\n", .Mono = true},
  };
  for (const GraphCase& c : cases) {
    testing_support::TempDir dir;
    dir.write("Graph.txt", c.text);
    // A new Game for each case, because keys missing from the text leave their fields alone and
    // values of the case before would show through.
    kestrun::Game g;
    kestrun::read_graph_settings(pc::Dos(dir.path()), g);
    EXPECT_EQ(g.GrBack, c.GrBack) << c.what;
    EXPECT_EQ((std::array<int, 3>{g.BlR, g.BlG, g.BlB}), c.back) << c.what;
    EXPECT_EQ(g.GrSky, c.GrSky) << c.what;
    EXPECT_EQ((std::array<int, 3>{g.SkyR, g.SkyG, g.SkyB}), c.sky) << c.what;
    EXPECT_EQ(g.He, c.He) << c.what;
    EXPECT_EQ(g.GrStarFall, c.StarFall) << c.what;
    EXPECT_EQ(g.Mono, c.Mono) << c.what;
  }
}

TEST(GraphFile, MissingOrADirectoryKeepsTheStartValues) {
  // Without a file and with a directory in its place, the reader has to return with the settings
  // untouched.
  for (const bool as_dir : {false, true}) {
    testing_support::TempDir dir;
    if (as_dir) std::filesystem::create_directory(dir.path() / "Graph.txt");
    kestrun::Game g;
    kestrun::read_graph_settings(pc::Dos(dir.path()), g);
    EXPECT_FALSE(g.GrBack || g.GrSky || g.GrStarFall || g.Mono);
    EXPECT_EQ(g.He, 10);
  }
}

TEST(AddLog, AppendsLinesAndDropsThemWhenTheFileCannotBeMade) {
  testing_support::TempDir dir;
  auto pc = pc::headless::make_test_pc(dir.path());
  kestrun::AddLog(*pc, "one");
  kestrun::AddLog(*pc, "two");
  EXPECT_EQ(dir.read("Log.txt"), "one\r\ntwo\r\n");
  // The file has to go first, as a directory cannot be created under a name that a regular file
  // holds. The directory then keeps AddLog from opening a log there.
  std::filesystem::remove(dir.path() / "Log.txt");
  std::filesystem::create_directory(dir.path() / "Log.txt");
  kestrun::AddLog(*pc, "three");  // nothing to see, nothing broken
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Log.txt"));
}

// The whole program on a headless PC: Esc in the menu ends it with exit code 0.
int run_game(const std::filesystem::path& root, std::string script) {
  auto pc = pc::headless::make_test_pc(root, std::move(script));
  // -1 stands for a run that gave no exit code, so it cannot pass for the expected 0.
  return testing_support::exit_code_of([&] { kestrun::kestrun_main(*pc); }).value_or(-1);
}

TEST(Startup, SettingsTakeTheirStartValuesAndTheNameIsSavedOnExit) {
  testing_support::TempDir dir;
  dir.write("Name.txt", std::string("Пётр\r\nrest"_cp));
  dir.write("Graph.txt", "High\n300\n");
  auto pc = pc::headless::make_test_pc(dir.path());
  graph::Graph graph(*pc);
  kestrun::ColGraph cg(*pc);
  mouse::Mouse mouse(*pc);
  auto game = std::make_unique<kestrun::Game>();
  // These four values differ from the expected start values, so the checks below show that startup
  // sets them itself: busnum goes from 4 to 1, rassto from 3 to 1, IsStars to true and cheetcar to
  // false.
  game->busnum = 4;
  game->rassto = 3;
  game->IsStars = false;
  game->cheetcar = true;
  kestrun::Shell sh{*pc, graph, cg, mouse, *game};
  kestrun::startup(sh);
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeVga640x480);
  EXPECT_EQ(game->busnum, 1);
  EXPECT_TRUE(game->autostup);
  EXPECT_EQ(game->zaderzkom, 1);
  EXPECT_EQ(game->ScC, 1);
  EXPECT_EQ(game->number, 1);
  EXPECT_FALSE(game->cheetmosh || game->cheetper || game->cheetcar || game->cheetund);
  EXPECT_EQ(game->ismap, 0);
  EXPECT_TRUE(game->ispribor);
  EXPECT_FALSE(game->issound);
  EXPECT_TRUE(game->isob);
  EXPECT_EQ(game->rassto, 1);
  EXPECT_TRUE(game->IsStars);
  EXPECT_TRUE(game->GrWalls);
  EXPECT_EQ(game->nick, std::string("Пётр"_cp));
  EXPECT_EQ(game->He, 44);
  // The wall textures: each stripe true with probability 2/3; with the fixed seed some of each.
  const auto on = std::ranges::count(game->Texture, true);
  // Both bounds are strict: 11 to 32 true stripes pass.
  EXPECT_GT(on, 10);
  EXPECT_LT(on, 33);

  EXPECT_EQ(testing_support::exit_code_of([&] { kestrun::hal(sh); }), 0);
  // The save replaces the whole file: the line end and "rest" from the start of the test are gone.
  EXPECT_EQ(dir.read("Name.txt"), std::string("Пётр"_cp));  // no line end
}

TEST(Startup, TheProgramEndsWithCodeZeroAndSavesTheName) {
  testing_support::TempDir dir;
  // The directory starts without a Name.txt, so the fallback nick is what gets saved on exit.
  EXPECT_EQ(run_game(dir.path(), "key Esc\n"), 0);
  EXPECT_EQ(dir.read("Name.txt"), "Unknown");
  // A name file that cannot be replaced: the program still ends with 0.
  testing_support::TempDir dir2;
  // The directory is in the way twice: reading the name falls back to "Unknown", and the save at
  // the end cannot write its file. Neither may change the exit code, and the directory has to be
  // left in place.
  std::filesystem::create_directory(dir2.path() / "Name.txt");
  EXPECT_EQ(run_game(dir2.path(), "key Esc\n"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir2.path() / "Name.txt"));
}

}  // namespace
