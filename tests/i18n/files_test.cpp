// The files the programs write are the same bytes whatever the language: a whole session of each
// program (the game: a race to a new record and a slower one; each editor: a new file saved) is
// run with --lang ru and with --lang en in two directories that start the same, which must end
// the same. A shot of each run shows that the language did change what the screen says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

struct Session {
  const char* name;
  const char* binary;
  const char* script;               // in tests/i18n
  std::vector<std::string> inputs;  // from the build's data directory
  std::vector<std::string> args;
  std::vector<std::string> written;  // files the session must have written
  bool shown_texts_differ;           // false for the picture editor, whose originals are English
};

void PrintTo(const Session& s, std::ostream* os) {
  *os << s.name;
}

// Every regular file under `dir` by its relative name, with its bytes.
std::map<std::string, std::string> files_under(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), dir).string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FilesInBothLanguages : public testing::TestWithParam<Session> {};

TEST_P(FilesInBothLanguages, AreTheSameBytes) {
  const Session& s = GetParam();
  std::map<std::string, std::map<std::string, std::string>> files;
  std::map<std::string, std::string> first_shot;
  TempDir ru_dir, en_dir, ru_shots, en_shots;
  for (const auto& [lang, dir, shots] : {std::tuple{"ru", &ru_dir, &ru_shots}, {"en", &en_dir, &en_shots}}) {
    for (const auto& f : s.inputs) {
      const fs::path from = fs::path(KESTRUN_DATA_DIR) / f;
      fs::copy_file(from, dir->path() / from.filename());
    }
    if (std::string(s.name) == "kestrun") fs::copy_file(dir->path() / "training.rc", dir->path() / "lap.trk");
    std::string command = "cd " + dir->str() + " && " + s.binary + " --lang " + lang +
                          " --headless --seed 1 --script " + KESTRUN_I18N_DIR + "/" + s.script + " --shots " +
                          shots->str();
    for (const auto& a : s.args) command += " " + a;
    const auto run = testing_support::run_command(command);
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.exit_code, 0) << lang << ": " << run.output;
    files[lang] = files_under(dir->path());
    const auto shot = files_under(shots->path());
    ASSERT_EQ(shot.size(), 1u) << lang;
    first_shot[lang] = shot.begin()->second;
  }
  for (const auto& w : s.written) EXPECT_TRUE(files["ru"].contains(w)) << w;
  EXPECT_EQ(files["ru"].size(), files["en"].size());
  for (const auto& [name, bytes] : files["ru"]) {
    ASSERT_TRUE(files["en"].contains(name)) << name << " written in Russian only";
    EXPECT_TRUE(files["en"][name] == bytes) << name << " differs between the languages";
  }
  if (s.shown_texts_differ) {
    EXPECT_NE(first_shot["ru"], first_shot["en"]) << "the English run showed Russian";
  }
}

const std::vector<std::string> kGameData = {"training.rc", "training.D3D", "training.RCM", "town.rc",
                                            "town.D3D",    "town.RCM",     "long.rc",      "stand8x8.fnt"};

INSTANTIATE_TEST_SUITE_P(
    Programs, FilesInBothLanguages,
    testing::Values(
        Session{"kestrun",
                KESTRUN_BINARY,
                "race_with_record.script",
                kGameData,
                {},
                {"Log.txt", "Name.txt", "training.rc"},
                true},
        Session{"wireframer", WIREFRAMER_BINARY, "wireframer_save.script", {}, {}, {"CAR.D3D"}, true},
        Session{"rasterpad", RASTERPAD_BINARY, "rasterpad_save.script", {}, {"pic.im"}, {"pic.im"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's session did what the comparison relies on: a new record stored, in Russian.
TEST(FilesInEnglish, TheGamesLogAndRecordStayRussian) {
  TempDir dir, shots;
  for (const auto& f : kGameData) fs::copy_file(fs::path(KESTRUN_DATA_DIR) / f, dir.path() / f);
  fs::copy_file(dir.path() / "training.rc", dir.path() / "lap.trk");
  const auto run = testing_support::run_command(
      "cd " + dir.str() + " && " + KESTRUN_BINARY + " --lang en --headless --seed 1 --script " +
      KESTRUN_I18N_DIR + "/race_with_record.script --shots " + shots.str());
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string log = dir.read("Log.txt");
  EXPECT_NE(log.find(std::string("Игра на training.rc, игрок Иван, автобус ЛАЗ, коробка - автомат."_cp)),
            std::string::npos)
      << text::to_utf8(log);
  EXPECT_NE(log.find(std::string("  Новый рекорд!"_cp)), std::string::npos) << text::to_utf8(log);
  EXPECT_NE(dir.read("training.rc"), read_file(fs::path(KESTRUN_DATA_DIR) / "training.rc"));
  EXPECT_EQ(dir.read("Name.txt"), std::string("Иван"_cp));
}

}  // namespace
