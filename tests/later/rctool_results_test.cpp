// rctool results: the listing of a later-edition track's results.
#include <gtest/gtest.h>

#include "commands.h"
#include "fixtures.h"
#include "later/record.h"
#include "later/track.h"
#include "text/cp866.h"

namespace {

using namespace later;
using namespace later_test;

// Builds a track file in memory with two result blocks behind the track part, runs the results
// command on it and looks for the expected lines in the captured output. A broken third block is
// then added, and the listing must still show two results and name the code that stopped it. The
// exit codes for an unreadable file and for missing arguments come last.
TEST(RctoolResults, ListsEveryBlockAndWhyTheReadingStopped) {
  testing_support::TempDir dir;
  Bytes b = TrackBytes(NewTrack());
  auto run = std::make_unique<TRecord>();
  // 3725.5 s is listed as 1:02:05: the half second is dropped.
  run->Time = 3725.5;
  run->Name = "Вася"_cp;
  run->Bus = 2;
  run->MaxSpeed = 61.234;
  run->AvSpeed = 40.5;
  run->Dist = 41900.126;
  // WriteRecord appends to b, so the blocks follow the track bytes in the order of the calls.
  ASSERT_TRUE(WriteRecord(*run, b));
  run->Time = 100;
  run->Name = "BOB";
  run->Bus = 0;
  ASSERT_TRUE(WriteRecord(*run, b));
  const Bytes good = b;
  dir.write("TRACK.RC", as_string(b));

  testing::internal::CaptureStdout();
  EXPECT_EQ(rctool::cmd_results({(dir.path() / "TRACK.RC").string()}), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("  1  1:02:05  Вася"), std::string::npos) << out;
  EXPECT_NE(out.find("ЛИАЗ авт  max 61.23 km/h  avg 40.50 km/h  41900.13 m"), std::string::npos) << out;
  EXPECT_NE(out.find("  2  0:01:40  BOB"), std::string::npos) << out;
  EXPECT_NE(out.find("2 results; stopped: end of results"), std::string::npos) << out;

  b.push_back('R');
  b.push_back(0x20);
  b.push_back(0x00);
  dir.write("TRACK.RC", as_string(b));
  // A capture must be ended by its GetCaptured call before the next one on that stream may begin.
  testing::internal::CaptureStdout();
  EXPECT_EQ(rctool::cmd_results({(dir.path() / "TRACK.RC").string()}), 0);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("2 results; stopped: corrupt block, code 1"), std::string::npos) << out;

  testing::internal::CaptureStderr();
  EXPECT_EQ(rctool::cmd_results({(dir.path() / "NONE.RC").string()}), 3);  // a file that cannot be read
  EXPECT_EQ(rctool::cmd_results({}), 2);
  testing::internal::GetCapturedStderr();
}

}  // namespace
