// Start-up: the settings' start values, "Name.txt" and "Graph.txt" with their fallbacks, the
// number texts, the log, and the whole program ending with exit code 0 and the name saved.
#include "kestrun/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "kestrun/shell.h"
#include "kestrun/startup.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace {

using namespace text::literals;

TEST(NumberTexts, InstrPutsAZeroInFrontBelowTen) {
  const std::pair<int, const char*> cases[] = {{0, "00"},     {7, "07"},       {9, "09"},    {10, "10"},
                                               {12, "12"},    {59, "59"},      {125, "125"}, {-5, "0-5"},
                                               {-12, "0-12"}, {32767, "32767"}};
  for (const auto& [a, text] : cases) EXPECT_EQ(kestrun::instr(a), text) << a;
  EXPECT_EQ(kestrun::IntToStr(7), "7");
  EXPECT_EQ(kestrun::IntToStr(-32768), "-32768");
}

struct NameCase {
  const char* what;
  std::optional<std::string> file;  // nullopt: no file; "<dir>": a directory
  std::string nick;
};

TEST(NameFile, FirstLineCutToFifteenOrUnknown) {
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
    if (c.file && *c.file == "<dir>")
      std::filesystem::create_directory(dir.path() / "Name.txt");
    else if (c.file)
      dir.write("Name.txt", *c.file);
    const pc::Dos dos(dir.path());
    EXPECT_EQ(kestrun::read_nick(dos), c.nick) << c.what;
  }
}

struct GraphCase {
  const char* what;
  std::string text;
  bool GrBack;
  std::array<int, 3> back;
  bool GrSky;
  std::array<int, 3> sky;
  int He;
  bool StarFall, Mono;
};

TEST(GraphFile, KeysValuesModuloRulesAndParseErrors) {
  const GraphCase cases[] = {
      {"empty", "", false, {0, 0, 0}, false, {0, 0, 0}, 10, false, false},
      {"the example",
       "SkyColor\n10\n20\n63\nStarFall\n",
       false,
       {0, 0, 0},
       true,
       {10, 20, 63},
       10,
       true,
       false},
      {"BackColor 100, x, 63",
       "BackColor\r\n100\r\nx\r\n63\r\n",
       true,
       {36, 0, 63},
       false,
       {0, 0, 0},
       10,
       false,
       false},
      {"High 300", "High\n300\n", false, {0, 0, 0}, false, {0, 0, 0}, 44, false, false},
      {"High not a number", "High\nlots\n", false, {0, 0, 0}, false, {0, 0, 0}, 10, false, false},
      {"High 0 and 255", "High\n0\nHigh\n255\n", false, {0, 0, 0}, false, {0, 0, 0}, 255, false, false},
      {"High negative", "High\n-1\n", false, {0, 0, 0}, false, {0, 0, 0}, 255, false, false},
      {"High beyond 32 bits", "High\n99999999999\n", false, {0, 0, 0}, false, {0, 0, 0}, 10, false, false},
      {"components modulo 256 then 64",
       "BackColor\n256\n319\n-1\n",
       true,
       {0, 63, 63},
       false,
       {0, 0, 0},
       10,
       false,
       false},
      {"a key as the last line", "Mono\nSkyColor", false, {0, 0, 0}, true, {0, 0, 0}, 10, false, true},
      {"values cut short", "SkyColor\n5\n", false, {0, 0, 0}, true, {5, 0, 0}, 10, false, false},
      {"case and blanks matter",
       "mono\n Mono\nMono \nSTARFALL\n",
       false,
       {0, 0, 0},
       false,
       {0, 0, 0},
       10,
       false,
       false},
      {"a value line is not a key", "High\nMono\n", false, {0, 0, 0}, false, {0, 0, 0}, 10, false, false},
      {"later keys win",
       "SkyColor\n1\n2\n3\nSkyColor\n4\n5\n6\n",
       false,
       {0, 0, 0},
       true,
       {4, 5, 6},
       10,
       false,
       false},
      {"signs and leading blanks",
       "BackColor\n+7\n  8\n9 \n",
       true,
       {7, 8, 0},
       false,
       {0, 0, 0},
       10,
       false,
       false},
      {"garbage",
       std::string("\x00\xff\x1b\n\n\n#High\n", 8),
       false,
       {0, 0, 0},
       false,
       {0, 0, 0},
       10,
       false,
       false},
      {"Ctrl-Z ends the text", "Mono\n\x1aStarFall\n", false, {0, 0, 0}, false, {0, 0, 0}, 10, false, true},
  };
  for (const GraphCase& c : cases) {
    testing_support::TempDir dir;
    dir.write("Graph.txt", c.text);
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
  std::filesystem::remove(dir.path() / "Log.txt");
  std::filesystem::create_directory(dir.path() / "Log.txt");
  kestrun::AddLog(*pc, "three");  // nothing to see, nothing broken
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Log.txt"));
}

// The whole program on a headless PC: Esc in the menu ends it with exit code 0.
int run_game(const std::filesystem::path& root, std::string script) {
  auto pc = pc::headless::make_test_pc(root, std::move(script));
  try {
    kestrun::kestrun_main(*pc);
  } catch (const pc::ProgramEnd& end) {
    return end.code;
  }
  return -1;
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
  EXPECT_GT(on, 10);
  EXPECT_LT(on, 33);

  try {
    kestrun::hal(sh);
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.code, 0);
  }
  EXPECT_EQ(dir.read("Name.txt"), std::string("Пётр"_cp));  // no line end
}

TEST(Startup, TheProgramEndsWithCodeZeroAndSavesTheName) {
  testing_support::TempDir dir;
  EXPECT_EQ(run_game(dir.path(), "key Esc\n"), 0);
  EXPECT_EQ(dir.read("Name.txt"), "Unknown");
  // A name file that cannot be replaced: the program still ends with 0.
  testing_support::TempDir dir2;
  std::filesystem::create_directory(dir2.path() / "Name.txt");
  EXPECT_EQ(run_game(dir2.path(), "key Esc\n"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir2.path() / "Name.txt"));
}

}  // namespace
