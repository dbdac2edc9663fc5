// rctool build on later-edition track sources: the file is the track part the later edition
// reads back, then one result block per `result`, read back by the edition's results browser with
// the distance, average speed and second-by-second path that the `along` way gives; bad sources
// name their line; the demo track in the data directory lists its results.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "later/record.h"
#include "later/results.h"
#include "later/track.h"
#include "pc/dos.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace {

using testing_support::TempDir;
using namespace text::literals;

testing_support::CommandRun rctool(const std::string& arguments) {
  return testing_support::run_command(std::string(RCTOOL_PATH) + " " + arguments);
}

std::string q(const TempDir& dir, const std::string& name) {
  return "'" + (dir.path() / name).string() + "'";
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST(RctoolLaterTrack, TrackPartAndResultsReadBackByTheLaterEdition) {
  TempDir dir;
  dir.write("l.track",
            "latertrack\n"
            "low 100 100 400 100\n"
            "high 100 140 400 140\n"
            "start 110 120 0\n"
            "finish 390 110 399 130\n"
            "colour 3 1 2 3\n"
            "result \"Вася\" 1 10.5 80\n"
            "  along 110 120 210 120\n"  // 100 m, then
            "  along 210 220\n"          // 100 m more, north: 200 m in 10.5 s
            "result \"BOB\" 3 4 99.5\n"
            "  along 110 120 110 124\n");
  const auto b = rctool("build " + q(dir, "l.track") + " " + q(dir, "l.rc"));
  ASSERT_EQ(b.exit_code, 0) << b.output;
  EXPECT_TRUE(contains(b.output, "later-edition track, 2 segments, 2 results")) << b.output;

  // The track part is what the later edition writes for the same track.
  later::TTrack t = later::NewTrack();
  t.Segments = {{100, 100, 400, 100, later::kWall}, {100, 140, 400, 140, later::kHWall}};
  t.StartX = 110;
  t.StartY = 120;
  t.Finish = {390, 110, 399, 130};
  t.R[3] = 1;
  t.G[3] = 2;
  t.B[3] = 3;
  const later::Bytes part = later::TrackBytes(t);
  const std::string file = dir.read("l.rc");
  ASSERT_GT(file.size(), part.size());
  EXPECT_EQ(file.substr(0, part.size()), std::string(part.begin(), part.end()));
  EXPECT_EQ(file.size(), part.size() + later::RecordSize(10, 4) + later::RecordSize(4, 3));

  const pc::Dos dos(dir.path());
  auto racer = std::make_unique<later::TRecord>();
  later::ResultsBrowser browse(dos, "l.rc", *racer);
  ASSERT_FALSE(browse.first());
  EXPECT_EQ(racer->Name, "Вася"_cp);
  EXPECT_EQ(racer->Bus, 1);
  EXPECT_DOUBLE_EQ(racer->Time, 10);  // a block keeps the whole seconds
  EXPECT_DOUBLE_EQ(racer->MaxSpeed, 80);
  EXPECT_NEAR(racer->Dist, 200, 1e-9);
  EXPECT_NEAR(racer->AvSpeed, 200 / 10.5 * 3.6, 1e-9);
  // An even pace along the way, 200 / 10.5 m a second, positions times 6: second 0 at the start,
  // second 7 at 133.33 m (33.33 m up the second leg), second 10 at 190.48 m.
  EXPECT_EQ(racer->Positions[0], (later::TWPoint{660, 720}));
  EXPECT_EQ(racer->Positions[7],
            (later::TWPoint{1260, static_cast<uint16_t>(std::lround((120 + 200.0 * 7 / 10.5 - 100) * 6))}));
  EXPECT_EQ(racer->Positions[10],
            (later::TWPoint{1260, static_cast<uint16_t>(std::lround((120 + 200.0 * 10 / 10.5 - 100) * 6))}));
  ASSERT_FALSE(browse.next());
  EXPECT_EQ(racer->Name, "BOB");
  EXPECT_EQ(racer->Bus, 3);
  EXPECT_EQ(racer->Positions[4], (later::TWPoint{660, 744}));
  EXPECT_TRUE(browse.next());
  EXPECT_EQ(browse.RRResult(), later::kRREnd);

  const auto r = rctool("results " + q(dir, "l.rc"));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "  1  0:00:10  Вася ")) << r.output;
  EXPECT_TRUE(contains(r.output, "max 80.00 km/h  avg 68.57 km/h  200.00 m")) << r.output;
  EXPECT_TRUE(contains(r.output, "2 results; stopped: end of results")) << r.output;
}

TEST(RctoolLaterTrack, BadSourcesNameTheLineAndWriteNothing) {
  struct Case {
    std::string body;  // after the geometry lines 2..3
    int line;
    const char* message;
  };
  const std::string geometry = "latertrack\nstart 5 5 0\nfinish 1 1 2 2\n";
  const std::vector<Case> cases = {
      {"record 3 1 \"A\"\n", 4, "keeps results ('result' and 'along'), not 'record'"},
      {"along 1 2 3 4\n", 4, "'along' before 'result'"},
      {"result \"A\" 1 10 50\nalong 1 2 3\n", 5, "'along' needs pairs of X Y"},
      {"result \"A\" 1 10 50\nresult \"B\" 1 10 50\nalong 1 1 2 2\n", 4, "needs an 'along' line"},
      {"result \"A\" 1 10 5\nalong 0 0 100 0\n", 4, "top speed 5.00 km/h is below the average 36.00 km/h"},
      {"result \"A\" 4 10 50\n", 4, "bus 4 is out of range 0..3"},
      {"result \"A\" 1 0.5 50\n", 4, "time must be 1 s or more and below 8192 s"},
      {"result \"A\" 1 8192 50\n", 4, "below 8192 s"},
      {"result \"ABCDEFGHIJKLMNOP\" 1 10 50\n", 4, "longer than 15 characters"},
      {"result \"A\" 1 10 50\nalong 1 1 10000 1\n", 5, "leaves the field"},
      {"colour 4 1 1 1\n", 4, "colour number 4 is out of range 0..3"},
      {"colour 1 1 1 1\ncolour 1 2 2 2\n", 5, "colour 1 is given twice"},
      {"bridge 1 2\n", 4, "unknown directive 'bridge'"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("bad.track", geometry + c.body);
    const auto r = rctool("build " + q(dir, "bad.track") + " " + q(dir, "out.rc"));
    EXPECT_EQ(r.exit_code, 1) << c.body << r.output;
    EXPECT_TRUE(contains(r.output, "bad.track:" + std::to_string(c.line) + ": error: "))
        << c.body << r.output;
    EXPECT_TRUE(contains(r.output, c.message)) << c.body << r.output;
    EXPECT_FALSE(dir.exists("out.rc")) << c.body;
  }
  TempDir dir;
  dir.write("nostart.track", "latertrack\nfinish 1 1 2 2\n");
  const auto r = rctool("build " + q(dir, "nostart.track") + " " + q(dir, "out.rc"));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(contains(r.output, "the track has no 'start'")) << r.output;
}

TEST(RctoolLaterTrack, TheDemoTrackListsItsResults) {
  const auto r = rctool("results '" + std::string(KESTRUN_DATA_DIR) + "/later/demo.rc'");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "  1  0:01:52  Вася ")) << r.output;
  EXPECT_TRUE(contains(r.output, "  2  0:01:35  Ivan Petrov ")) << r.output;
  EXPECT_TRUE(contains(r.output, "3 results; stopped: end of results")) << r.output;
}

}  // namespace
