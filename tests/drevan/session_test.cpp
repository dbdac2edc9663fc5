// Whole editing sessions on the headless PC: a closed road drawn with the road tool, raced by the
// game to its finish and drawn again to the same bytes; undo back to the opened file; a record
// kept across a change of colours and asked about when the geometry changed; the old format and
// the later edition saved; a file that cannot be opened left as it is.
#include "session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drevan/document.h"
#include "kestrun/race_fixture.h"
#include "support/run_command.h"

namespace {

using drevan_test::read_file;
using drevan_test::run_editor;

std::string loop_script() {
  return read_file(std::filesystem::path(DREVAN_TESTS_DIR) / "loop.script");
}

// The loop the script draws, in a directory of its own beside the model set it places.
void draw_loop(const testing_support::TempDir& dir) {
  drevan_test::copy_data(dir, "town.D3D", "LOOP.D3D");
  ASSERT_EQ(run_editor(dir, loop_script(), {"LOOP.rc"}), 0);
  ASSERT_TRUE(dir.exists("LOOP.rc"));
}

TEST(Session, TheLoopIsDrawnAgainToTheSameBytes) {
  testing_support::TempDir a, b;
  draw_loop(a);
  draw_loop(b);
  EXPECT_EQ(a.read("LOOP.rc"), b.read("LOOP.rc"));
  EXPECT_EQ(a.read("LOOP.RCM"), b.read("LOOP.RCM"));
}

TEST(Session, RctoolAcceptsTheLoopAndFindsTheFinishReachable) {
  testing_support::TempDir dir;
  draw_loop(dir);
  const auto run = testing_support::run_command(std::string(RCTOOL_PATH) + " info --brief " +
                                                (dir.path() / "LOOP.rc").string() + " 2>&1");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("race loader: loads it"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("finish reachable from the start: yes"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("2 objects"), std::string::npos) << run.output;
}

class LoopRace : public race_test::RaceTest {};

TEST_F(LoopRace, TheGameDrivesTheLoopToItsFinish) {
  draw_loop(dir);
  game->name = "LOOP.rc";
  race_test::Pilot pilot;
  pilot.line = {{4800, 4840}, {5200, 4840}, {5200, 5160}, {4800, 5160}};
  drive(pilot);
  race();
  EXPECT_TRUE(kestrun::in_finish(game->track.tpr, game->tekbus.x, game->tekbus.y));
  EXPECT_FALSE(game->taran);
}

// Opens FILE, does what the script says, then saves with F2 and leaves.
std::string edited(const testing_support::TempDir& dir, const std::string& file, const std::string& script) {
  EXPECT_EQ(run_editor(dir, "wait 2\n" + script + "\nkey F2\nwait 3\nkey Alt+F4\nwait 3\n", {file}), 0);
  return dir.read(file);
}

TEST(Session, UndoBackToTheStartGivesTheOpenedBytes) {
  testing_support::TempDir dir;
  drevan_test::copy_data(dir, "town.rc", "TOWN.rc");
  const std::string before = dir.read("TOWN.rc");
  // Select everything with a box and delete it, lay a chain of ground lines, move the start,
  // then undo all of it.
  const std::string script =
      "click left 60 136\nmouse 140 5\npress left\nwait 1\nmouse 635 395\nwait 1\nrelease left\nkey Delete\n"
      "click left 60 16\nclick left 200 100\nclick left 300 100\nclick left 300 200\nclick right 300 200\n"
      "click left 60 160\nclick left 400 300\n"
      "key Ctrl+Z\nkey Ctrl+Z\nkey Ctrl+Z\nkey Ctrl+Z\nkey Ctrl+Z\nkey Ctrl+Z\nkey Ctrl+Z\nkey Ctrl+Z";
  EXPECT_EQ(edited(dir, "TOWN.rc", script), before);
}

TEST(Session, RedoGivesTheEditBack) {
  testing_support::TempDir dir;
  drevan_test::copy_data(dir, "training.rc", "T.rc");
  // Home: from the opened track's view to the whole field.
  const std::string script = "key Home\nclick left 60 160\nclick left 400 300\nkey Ctrl+Z\nkey Ctrl+Y";
  std::string problem;
  const std::string after = edited(dir, "T.rc", script);
  const auto doc = drevan::decode_document(std::vector<uint8_t>(after.begin(), after.end()), problem);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->startx, 5500);  // (400 - 385) pixels of 25 m from the centre, on the 500 m grid
}

drevan::Document document_of(const std::string& bytes) {
  std::string problem;
  auto doc = drevan::decode_document(std::vector<uint8_t>(bytes.begin(), bytes.end()), problem);
  EXPECT_TRUE(doc) << problem;
  return doc.value_or(drevan::Document{});
}

TEST(Session, ARecordStaysWhenOnlyTheColoursChange) {
  testing_support::TempDir dir;
  drevan_test::copy_data(dir, "fixtures/record.rc", "REC.rc");
  const auto before = document_of(dir.read("REC.rc"));
  // Colours: ground R one up, then "Готово".
  const auto after =
      document_of(edited(dir, "REC.rc", "click left 60 280\nclick left 345 109\nclick left 540 258"));
  EXPECT_EQ(after.colours[0].r, before.colours[0].r + 1);
  EXPECT_TRUE(drevan::has_record(after));
  EXPECT_EQ(after.tail, before.tail);
}

TEST(Session, ARecordOnChangedGeometryGoesOnlyWhenTheUserSaysSo) {
  const std::string draw = "click left 60 16\nclick left 200 100\nclick left 300 100\nclick right 300 100\n";
  for (const auto& [answer, kept] : {std::pair{"y", false}, std::pair{"n", true}}) {
    testing_support::TempDir dir;
    drevan_test::copy_data(dir, "fixtures/record.rc", "REC.rc");
    ASSERT_EQ(run_editor(
                  dir, "wait 2\n" + draw + "key F2\nwait 3\nkey " + answer + "\nwait 3\nkey Alt+F4\nwait 3\n",
                  {"REC.rc"}),
              0);
    const auto after = document_of(dir.read("REC.rc"));
    EXPECT_EQ(after.segments.size(), 5u) << answer;
    EXPECT_EQ(drevan::has_record(after), kept) << answer;
  }
}

TEST(Session, AnOldTrackIsSavedInTheCurrentFormat) {
  testing_support::TempDir dir;
  drevan_test::copy_data(dir, "fixtures/oldformat.rc", "OLD.rc");
  const std::string old = dir.read("OLD.rc");
  const std::string now = edited(dir, "OLD.rc", "wait 1");
  EXPECT_EQ(now.substr(0, old.size()), old);
  const auto track = kestrun::decode_track(std::vector<uint8_t>(now.begin(), now.end()));
  ASSERT_TRUE(track);
  EXPECT_TRUE(track->qcolors);
}

TEST(Session, ALaterTrackKeepsItsResultsOrBecomesAGameTrack) {
  for (const auto& [answer, later] : {std::pair{"l", true}, std::pair{"k", false}}) {
    testing_support::TempDir dir;
    drevan_test::copy_data(dir, "later/demo.rc", "L.rc");
    const std::string before = dir.read("L.rc");
    ASSERT_EQ(
        run_editor(dir,
                   "wait 2\nkey F2\nwait 3\nkey " + std::string(answer) + "\nwait 3\nkey Alt+F4\nwait 3\n",
                   {"L.rc"}),
        0);
    const auto after = document_of(dir.read("L.rc"));
    if (later) {
      EXPECT_EQ(dir.read("L.rc"), before);
    } else {
      EXPECT_EQ(after.format, drevan::Format::kCurrent);
      EXPECT_EQ(drevan::result_count(after), 0u);
    }
  }
}

TEST(Session, LeavingWithUnsavedChangesAsks) {
  testing_support::TempDir dir;
  drevan_test::copy_data(dir, "training.rc", "T.rc");
  const std::string before = dir.read("T.rc");
  // Move the start, ask to leave, answer "cancel", then "no": nothing is written.
  EXPECT_EQ(run_editor(dir,
                       "wait 2\nclick left 60 160\nclick left 400 300\nkey Alt+F4\nwait 2\nkey Esc\nwait 2\n"
                       "key Alt+F4\nwait 2\nkey n\nwait 3\n",
                       {"T.rc"}),
            0);
  EXPECT_EQ(dir.read("T.rc"), before);
  // And "yes" writes it.
  EXPECT_EQ(
      run_editor(dir, "wait 2\nclick left 60 160\nclick left 400 300\nkey Alt+F4\nwait 2\nkey y\nwait 3\n",
                 {"T.rc"}),
      0);
  EXPECT_NE(dir.read("T.rc"), before);
}

TEST(Session, AFileThatIsNoTrackIsLeftAsItIs) {
  testing_support::TempDir dir;
  const std::string junk = "not a track at all, but a few words";
  dir.write("JUNK.rc", junk);
  std::filesystem::create_directory(dir.path() / "DIR.rc");
  for (const char* name : {"JUNK.rc", "DIR.rc"}) {
    // The editor says why and goes on with a new track; leaving without a change asks nothing.
    EXPECT_EQ(run_editor(dir, "wait 3\nshot refused.png\nkey Alt+F4\nwait 3\n", {name}), 0) << name;
  }
  EXPECT_EQ(dir.read("JUNK.rc"), junk);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "DIR.rc"));
}

}  // namespace
