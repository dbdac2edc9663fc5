// rctool end to end: sources built into files whose bytes are worked out from the file layouts,
// info reading them back, bad sources refused with their line number and no output, info's
// verdicts on damaged files, and the demo content that the build lays out.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "formats/models.h"
#include "formats/records.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "text/cp866.h"
#include "track_source.h"

namespace {

using testing_support::TempDir;

// The code starts at -1, so a run that was never filled in cannot pass for exit code 0 or for the
// exit code 1 of a refusal.
struct ToolRun {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// The arguments go into the command line as they stand, so a caller has to quote paths itself,
// with q() for files in the temporary directory.
ToolRun rctool(const std::string& arguments) {
  const auto run = testing_support::run_command(std::string(RCTOOL_PATH) + " " + arguments);
  return {run.exit_code, run.output};
}

// The single quotes keep a path with spaces one argument. Nothing inside the path is escaped, so
// the directory and the name must not hold a single quote.
std::string q(const TempDir& dir, const std::string& name) {
  return "'" + (dir.path() / name).string() + "'";
}

// Each value becomes one byte, so 0 is kept as data and 0xC0 is allowed even where char is signed.
// A value above 255 would lose its upper bits, so 16-bit fields are spelled as two values, low
// byte first: 10, 0x40 is 400Ah, and 0xFB, 0xFF is -5.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s.push_back(static_cast<char>(v));
  return s;
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// Builds one track with a segment of each of three kinds, compares the whole file byte by byte,
// then has info decode the same file. The source lists the arch before the high wall, while the
// file must hold both walls before the arch.
TEST(RctoolBuild, TrackSourceGivesTheTrackLayoutAndInfoReadsItBack) {
  TempDir dir;
  dir.write("t.track",
            "track  # one wall\n"
            "low 10 20 30 40\n"
            "arch 1 2 3 4\n"
            "high 50 60 70 80   # listed after the arch, written before it\n"
            "start 5 6 64\n"
            "finish 1 2 3 4\n"
            "colour ground 1 2 3\ncolour walls 4 5 6\ncolour arches 7 8 9\n");
  const ToolRun b = rctool("build " + q(dir, "t.track") + " " + q(dir, "t.rc"));
  // Without a built file the comparisons below would only add noise, so a failed build ends the
  // test here and prints the tool's output.
  ASSERT_EQ(b.code, 0) << b.output;
  // N = 3; low wall: X1 | 4000h; high wall: X1 | 8000h; arch: X1 | C000h.
  const std::string expected =
      bytes({3,  0,    10, 0x40, 20, 0, 30, 0, 40, 0,  //
             50, 0x80, 60, 0,    70, 0, 80, 0,         //
             1,  0xC0, 2,  0,    3,  0, 4,  0,         //
             5,  0,    6,  0,    64, 1, 0,  2, 0,  3, 0, 4, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 'S'});
  // The file is 50 bytes: the count (2), three segments of four 16-bit fields (24), the start (4),
  // the one-byte heading, the finish (8), a single 0, nine colour bytes and the "S". Comparing
  // whole strings also catches bytes written after the marker.
  EXPECT_EQ(dir.read("t.rc"), expected);

  const ToolRun i = rctool("info " + q(dir, "t.rc"));
  EXPECT_EQ(i.code, 0) << i.output;
  EXPECT_TRUE(contains(i.output, "segments: 3")) << i.output;
  EXPECT_TRUE(contains(i.output, "1 low wall    (10, 20) - (30, 40)")) << i.output;
  EXPECT_TRUE(contains(i.output, "2 high wall   (50, 60) - (70, 80)")) << i.output;
  EXPECT_TRUE(contains(i.output, "3 arch        (1, 2) - (3, 4)")) << i.output;
  // A full turn is 256 heading units, so 64 * 360 / 256 gives 90 degrees.
  EXPECT_TRUE(contains(i.output, "start: (5, 6), heading 64 (90.0 degrees")) << i.output;
  EXPECT_TRUE(contains(i.output, "colour arches: (7, 8, 9)")) << i.output;
  EXPECT_TRUE(contains(i.output, "format: current format")) << i.output;
  EXPECT_TRUE(contains(i.output, "record: none")) << i.output;
  EXPECT_TRUE(contains(i.output, "race loader: loads it")) << i.output;
}

// Covers the two ends a track file can have besides a bare "S": a record block after the colours,
// and the old format, which stops after the finish rectangle.
TEST(RctoolBuild, RecordAndOldFormat) {
  namespace keys = kestrun::record_keys;
  TempDir dir;
  dir.write("r.track",
            "track\nlow 10 20 30 40\nstart 5 6 toward 5 0\nfinish 1 2 3 4\n"
            "colour 0 1 2 3\ncolour 1 4 5 6\ncolour 2 7 8 9\n"
            "record 3 1 \"AB\"\npath 1 2 3 4.5\n");
  // A time of 3 s goes with two path positions, one less than the seconds. Stored times 6 as
  // 16-bit numbers, (1, 2) and (3, 4.5) become 6, 12, 18 and 27.
  const ToolRun b = rctool("build " + q(dir, "r.track") + " " + q(dir, "r.rc"));
  ASSERT_EQ(b.code, 0) << b.output;
  // "toward" straight to -y is heading 64. Then "S", "R", the block: T = 3, 3 div D1, 3 mod D2,
  // the name shifted by position, bus 1, positions times 6, and the file name shifted by K2.
  std::string expected = bytes({1,
                                0,
                                10,
                                0x40,
                                20,
                                0,
                                30,
                                0,
                                40,
                                0,
                                5,
                                0,
                                6,
                                0,
                                64,
                                1,
                                0,
                                2,
                                0,
                                3,
                                0,
                                4,
                                0,
                                0,
                                1,
                                2,
                                3,
                                4,
                                5,
                                6,
                                7,
                                8,
                                9,
                                'S',
                                'R',
                                3,
                                0,
                                3 / keys::D1,
                                3 % keys::D2,
                                2,
                                ('A' - keys::K1 + 1) & 0xFF,
                                ('B' - keys::K1 + 2) & 0xFF,
                                1,
                                6,
                                0,
                                12,
                                0,
                                18,
                                0,
                                27,
                                0});
  // The name stored in the record is that of the output file, r.rc, not of the source. Each
  // character is lowered by K2 and masked to a byte, so a difference below zero wraps round
  // instead of being lost.
  for (const char c : std::string("r.rc")) expected.push_back(static_cast<char>((c - keys::K2) & 0xFF));
  EXPECT_EQ(dir.read("r.rc"), expected);
  const ToolRun i = rctool("info " + q(dir, "r.rc"));
  EXPECT_TRUE(contains(i.output, "holder: \"AB\"")) << i.output;
  // This is the second path position, 18 and 27, divided by 6 again, which shows that half metres
  // survive the round trip.
  EXPECT_TRUE(contains(i.output, "2 s: (3.00, 4.50)")) << i.output;
  EXPECT_TRUE(contains(i.output, "record: valid")) << i.output;
  EXPECT_TRUE(contains(i.output, "stored track name: \"r.rc\"")) << i.output;

  // A ground line carries no kind bits, so its X1 stays plain 10, 0. The file is 23 bytes: count,
  // one segment, start, heading and finish, with neither colours nor a marker, and the source
  // needs no colour lines.
  dir.write("o.track", "track\nformat old\nground 10 20 30 40\nstart 5 6 0\nfinish 1 2 3 4\n");
  ASSERT_EQ(rctool("build " + q(dir, "o.track") + " " + q(dir, "o.rc")).code, 0);
  EXPECT_EQ(dir.read("o.rc"),
            bytes({1, 0, 10, 0, 20, 0, 30, 0, 40, 0, 5, 0, 6, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0}));
  const ToolRun oi = rctool("info " + q(dir, "o.rc"));
  EXPECT_TRUE(contains(oi.output, "old format (no colour block)")) << oi.output;
  EXPECT_TRUE(contains(oi.output, "race loader: loads it")) << oi.output;
}

// Builds a model set, then an object list that refers to its models by name, and reads both back.
// The order matters: info judges m.RCM by the m.D3D that the first half leaves in the same
// directory.
TEST(RctoolBuild, ModelSetAndObjectListRoundTrip) {
  TempDir dir;
  dir.write(
      "m.models",
      "modelset\nmodel \"A\"\n  line 0 0 0 15 15 15\nmodel \"Дом\"\n  point 7 7 7\n  box 0 0 0 1 1 1\n");
  ASSERT_EQ(rctool("build " + q(dir, "m.models") + " " + q(dir, "m.D3D")).code, 0);
  const uint8_t m = models::NameMask;
  // Layout: the number of models, then for each the name length, the masked name, the segment
  // count and three bytes a segment. Each of those bytes pairs a start coordinate with an end one,
  // the end in the high four bits: 0 to 15 is F0h, and the point 7 to 7 is 7 * 16 + 7 = 119.
  std::string expected = bytes({2, 1, 'A' ^ m, 1, 0xF0, 0xF0, 0xF0, 3});
  // The literal is converted to code page 866, where each of the three letters is one byte. That
  // matches the length byte 3 before it; the UTF-8 text of the source would take six.
  for (const char c : "Дом"_cp) expected.push_back(static_cast<char>(static_cast<uint8_t>(c) ^ m));
  // The 13 segments are the point and the 12 edges of the box.
  expected += bytes({13, 119, 119, 119});
  const std::string after_point = expected;
  const std::string file = dir.read("m.D3D");
  // The 12 box edges at 3 bytes each are checked by their total length alone, so the test does not
  // depend on the order in which the edges are written. Everything before them is compared
  // exactly.
  ASSERT_EQ(file.size(), expected.size() + 12 * 3);
  EXPECT_EQ(file.substr(0, expected.size()), expected);
  const ToolRun mi = rctool("info " + q(dir, "m.D3D"));
  EXPECT_EQ(mi.code, 0) << mi.output;
  EXPECT_TRUE(contains(mi.output, "model 2: \"Дом\", 13 segments")) << mi.output;
  EXPECT_TRUE(contains(mi.output, "1 (0, 0, 0) - (15, 15, 15)")) << mi.output;
  EXPECT_TRUE(contains(mi.output, "a usable set of 2 models")) << mi.output;

  // Objects named after the models; the list is judged with the model set of the same base name.
  dir.write("m.objects",
            "objects\nmodels m.models\ncolour 1 2 3\nobject \"Дом\" 100 -5 64\nrow 1 0 0 10 20 3 0\n");
  const ToolRun ob = rctool("build " + q(dir, "m.objects") + " " + q(dir, "m.RCM"));
  ASSERT_EQ(ob.code, 0) << ob.output;
  // Four objects of 6 bytes each: model number, x, y and heading. "Дом" resolves to model 2, and
  // the row spreads three objects evenly from (0, 0) to (10, 20), which puts the middle one at (5,
  // 10). The colour comes last, though the source gives it before the objects.
  EXPECT_EQ(dir.read("m.RCM"), bytes({4, 2, 100, 0, 0xFB, 0xFF, 64, 1, 0,  0, 0, 0, 0, 1,
                                      5, 0, 10,  0, 0,    1,    10, 0, 20, 0, 0, 1, 2, 3}));
  const ToolRun oi = rctool("info " + q(dir, "m.RCM"));
  EXPECT_EQ(oi.code, 0) << oi.output;
  EXPECT_TRUE(contains(oi.output, "1 model 2 \"Дом\" at (100, -5), heading 64")) << oi.output;
  EXPECT_TRUE(contains(oi.output, "race: draws the scenery with m.D3D (2 models)")) << oi.output;
}

// A road with one left turn, from +x to +y, checked through the segment list that info prints. The
// expected lines carry their segment numbers, so the order is fixed too: the whole left wall, the
// whole right wall, then the gates.
TEST(RctoolBuild, RoadWallsAtTheirOffsetsWithMitredCornersAndGatesInsideTheLegs) {
  TempDir dir;
  dir.write("r.track",
            "track\nroad\n  step 60\n  edges low 10\n  gates 50\n  point 100 100\n  point 200 100\n"
            "  point 200 200\nend\nstart 110 100 0\nfinish 180 180 220 186\n"
            "colour 0 1 1 1\ncolour 1 1 1 1\ncolour 2 1 1 1\n");
  ASSERT_EQ(rctool("build " + q(dir, "r.track") + " " + q(dir, "r.rc")).code, 0);
  const ToolRun r = rctool("info " + q(dir, "r.rc"));
  // Left wall 10 m to the left (+y on the first leg, -x on the second), meeting at (190, 110);
  // the right wall meets at (210, 90). Each wall leg (90 m and 110 m long) is cut into two even pieces (step
  // 60).
  const char* expected[] = {
      "1 low wall    (100, 110) - (145, 110)",
      "2 low wall    (145, 110) - (190, 110)",
      "3 low wall    (190, 110) - (190, 155)",
      "4 low wall    (190, 155) - (190, 200)",
      "5 low wall    (100, 90) - (155, 90)",
      "6 low wall    (155, 90) - (210, 90)",
      "7 low wall    (210, 90) - (210, 145)",
      "8 low wall    (210, 145) - (210, 200)",
      // Gates at 50 m and 150 m along the centre line; the one at 100 m would sit on the corner.
      "9 arch        (150, 110) - (150, 90)",
      "10 arch        (190, 150) - (210, 150)",
      "segments: 10",
  };
  for (const char* e : expected) EXPECT_TRUE(contains(r.output, e)) << e << "\n" << r.output;
  // The finish spans x 180 to 220, wider than the road between its walls at 190 and 210. The yes
  // also shows that the corner is left open and that the gates do not block the way.
  EXPECT_TRUE(contains(r.output, "finish reachable from the start: yes")) << r.output;
}

// A road whose centre line or edges reach far off the field is refused on the road's line before
// its pieces or gates are made (it used to try to make billions of them and run out of memory).
TEST(RctoolBuild, RoadFarOffTheFieldFailsWithoutMakingItsPieces) {
  // The road text is what stands between "road" and "end"; the message is a part of the expected
  // error, not the whole of it.
  struct Case {
    const char* road;
    const char* message;
  };
  // The error names the edge, not the centre line: 5 m to the left of a leg along +x at y 100 is y
  // 105. Between -1e308 and 1e308 the length exceeds the largest double, about 1.8e308, so the
  // gate limit has to hold for an infinite length as well.
  const Case cases[] = {
      {"  step 1\n  edges low 5\n  point 100 100\n  point 1e9 100\n", "runs off the field at (1e+09, 105)"},
      {"  edges low 5\n  point 100 100\n  point 1e300 100\n", "runs off the field"},
      {"  edges low 1e300\n  point 100 100\n  point 200 100\n", "runs off the field"},
      {"  gates 1 5\n  point 100 100\n  point 1e12 100\n", "gates make more than 3000 segments"},
      {"  gates 1 5\n  point -1e308 100\n  point 1e308 100\n", "gates make more than 3000 segments"},
      // 3001 gates along 3002 m: one more than a track holds.
      {"  gates 1 5\n  point 1 10\n  point 3003 10\n", "gates make more than 3000 segments"},
  };
  for (const Case& c : cases) {
    // The source has no start, finish or colours, so the expected message also shows that the road
    // is refused before those are missed.
    const std::string source = std::string("track\nroad\n") + c.road + "end\n";
    // The parser is called directly here, without running the tool, so the error's line and
    // message can be checked as separate fields.
    std::vector<rctool::SourceLine> lines;
    rctool::SourceError error;
    ASSERT_TRUE(rctool::split_source(source, lines, error));
    rctool::TrackSource out;
    EXPECT_FALSE(rctool::parse_track(lines, out, error)) << c.road;
    EXPECT_EQ(error.line, 2) << c.road;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.road << "\n" << error.message;
  }
  // 3000 gates along 3001 m are made (and then fit the track only as its sole segments).
  std::vector<rctool::SourceLine> lines;
  rctool::SourceError error;
  ASSERT_TRUE(rctool::split_source(
      "track\nstart 1 1 0\nfinish 1 1 2 2\ncolour 0 1 1 1\ncolour 1 1 1 1\ncolour 2 1 1 1\n"
      "road\n  gates 1 5\n  point 1 10\n  point 3002 10\nend\n",
      lines, error));
  rctool::TrackSource out;
  EXPECT_TRUE(rctool::parse_track(lines, out, error)) << error.message;
  // From x 1 to 3002 is 3001 m, and gates 1 m apart strictly between the ends number 3000, exactly
  // the limit. One metre more gives the 3001 that the last case above refuses.
  EXPECT_EQ(out.track.col, 3000);
}

// Each case starts at (500, 500) and reads the heading byte from the built file. Four cases lie on
// the axes, (600, 400) is the diagonal halfway between 0 and 64, and (600, 510) needs both
// rounding and the wrap below 0.
TEST(RctoolBuild, StartTowardAPointGivesTheNearestHeading) {
  struct Case {
    const char* toward;
    int heading;
  };
  // Heading a drives along (cos, -sin) of a * 2pi/256: 0 is +x, 64 is -y, 128 is -x, 192 is +y.
  const Case cases[] = {
      {"600 500", 0},  {"500 400", 64}, {"400 500", 128}, {"500 600", 192},
      {"600 400", 32}, {"600 510", 252}};  // atan(10/100) is 5.71 degrees, 4.06 256ths: 256 - 4
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("h.track",
              std::string("track\nformat old\nstart 500 500 toward ") + c.toward + "\nfinish 1 1 2 2\n");
    ASSERT_EQ(rctool("build " + q(dir, "h.track") + " " + q(dir, "h.rc")).code, 0);
    // With no segments the heading is at offset 6, after the two-byte count and the two-byte start
    // x and y. The cast matters because 128, 192 and 252 would read as negative numbers where char
    // is signed.
    EXPECT_EQ(static_cast<uint8_t>(dir.read("h.rc")[6]), c.heading) << c.toward;
  }
}

// Each bad source must give exit code 1, an error with the file and line, and no output file. The
// sources cover all three kinds, track, modelset and objects, and an unknown kind.
TEST(RctoolBuild, BadSourcesNameTheLineAndWriteNothing) {
  // Lines count from 1 and include blank and comment lines. An error about something absent still
  // needs a line: a missing 'start' is reported on the last line of its source, an unclosed road
  // on its "road" line.
  struct Case {
    std::string source;
    int line;
    const char* message;
  };
  const std::string track =
      "track\nstart 5 5 0\nfinish 1 1 2 2\ncolour 0 1 1 1\ncolour 1 1 1 1\ncolour 2 1 1 1\n";
  // Some cases sit just past a limit: 10000 against 9999, 256 against 255, a 16-character name
  // against 15. Three boxes make 3 * 12 = 36 segments; two make 24 and still fit in 30, so the
  // error falls on the third. Edges 50 m from a centre line at y 30 reach y -20, off the field.
  const std::vector<Case> cases = {
      {"track\nstart 5 5 0\nbridge 1 2 3 4\n", 3, "unknown directive 'bridge'"},
      {"track\n\n# comment\nlow 1 2 10000 4\n", 4, "x 10000 is out of range 0..9999"},
      {"track\nlow 1 2 3\n", 2, "needs two or more points"},
      {"track\nstart 5 5 256\n", 2, "start heading 256 is out of range 0..255"},
      {"track\nlow 1 2 3 4\nfinish 1 1 2 2\ncolour 0 1 1 1\n", 4, "the track has no 'start'"},
      {"track\nstart 5 5 0\nfinish 1 1 2 2\ncolour 0 1 1 64\n", 4, "blue 64 is out of range 0..63"},
      {"track\nrecord 5 1 \"Ivan\n", 2, "unterminated quoted name"},
      {"track\nrecord 3 1 \"ABCDEFGHIJKLMNOP\"\n", 2, "longer than 15 characters"},
      {track + "record 4 1 \"A\"\npath 1 1\n", 7, "needs 3 path positions, the source gives 1"},
      {"track\nroad\n  edges low 5\n  point 100 100\n  point 200 100\n  point 100 101\nend\n", 5,
       "turns back too sharply"},
      {"track\nroad\n  edges low 5\n  point 100 100\n", 2, "without a closing 'end'"},
      {"track\nroad\n  edges low 50\n  point 100 30\n  point 200 30\nend\n", 2, "runs off the field"},
      {"modelset\nline 1 1 1 2 2 2\n", 2, "before the first 'model'"},
      {"modelset\nmodel \"A\"\nline 1 1 16 2 2 2\n", 3, "grid z 16 is out of range 0..15"},
      {"modelset\nmodel \"A\"\nbox 0 0 0 1 1 1\nbox 0 0 0 1 1 1\nbox 0 0 0 1 1 1\n", 5,
       "more than 30 segments"},
      {"modelset\nmodel \"Ω\"\n", 2, "outside code page 866"},
      {"objects\ncolour 1 1 1\nobject \"Tree\" 1 1 0\n", 3, "needs a 'models' line first"},
      {"objects\nobject 0 1 1 0\n", 2, "model number 0 is out of range 1..255"},
      {"objects\nobject 1 1 1 0\n", 2, "the object list has no 'colour'"},
      {"scenery\n", 1, "unknown source kind 'scenery'"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("bad.src", c.source);
    const ToolRun r = rctool("build " + q(dir, "bad.src") + " " + q(dir, "out.bin"));
    // The tool prints the path as it was given on the command line, so the expected prefix is
    // built from the full path and not from the bare file name.
    const std::string where = (dir.path() / "bad.src").string() + ":" + std::to_string(c.line) + ": error: ";
    EXPECT_EQ(r.code, 1) << c.source;
    EXPECT_TRUE(contains(r.output, where + "")) << c.source << "\n" << r.output;
    EXPECT_TRUE(contains(r.output, c.message)) << c.source << "\n" << r.output;
    EXPECT_FALSE(dir.exists("out.bin")) << c.source;
  }
  // An object naming a model the model set lacks.
  TempDir dir;
  // No D3D file is built here, so the upper limit of 1 in the message comes from the model source
  // that the 'models' line names.
  dir.write("m.models", "modelset\nmodel \"A\"\npoint 1 1 1\n");
  dir.write("o.objects", "objects\nmodels m.models\ncolour 1 1 1\nobject 2 1 1 0\n");
  const ToolRun r = rctool("build " + q(dir, "o.objects") + " " + q(dir, "o.RCM"));
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(contains(r.output, "o.objects:4: error: model number 2 is out of range 1..1")) << r.output;
  EXPECT_FALSE(dir.exists("o.RCM"));
}

// Damaged files are written byte by byte, because the builder refuses such values. A fault in the
// track data gives exit code 1, while a bad record or a missing "S" still gives 0, since the track
// itself loads.
TEST(RctoolInfo, SaysWhyTheRaceOrTheMenuRefusesAFile) {
  struct Case {
    std::string file;
    std::string verdict;
    int code;
  };
  // Start (5, 6), heading 0 and finish (1, 2) - (3, 4), in the 13 bytes that follow the last
  // segment.
  const std::string tail = bytes({5, 0, 6, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0});
  const std::string colours = bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const std::string one_wall = bytes({1, 0, 10, 0x40, 20, 0, 30, 0, 40, 0});
  // B9h, 0Bh is 3001, one above the limit. 10h, 27h is 10000, one above 9999, and 10h, 67h is the
  // same 10000 with the low-wall bits 4000h added, so the kind has to be stripped before the range
  // check. Several of these files end soon after the bad field, and the verdict must still name
  // the field rather than the early end.
  const std::vector<Case> cases = {
      {bytes({0xB9, 0x0B}), "refuses it: it holds 3001 segments, more than 3000", 1},
      {bytes({1, 0, 0x10, 0x67, 0, 0, 0, 0, 0, 0}) + tail,
       "refuses it: segment 1 has a coordinate above 9999", 1},
      {bytes({0, 0, 0x10, 0x27, 0, 0}), "refuses it: the start x is above 9999", 1},
      {bytes({0, 0, 1, 0, 1, 0, 0, 1, 0, 0x10, 0x27}), "refuses it: the finish y1 is above 9999", 1},
      {one_wall + tail + colours + "X", "old format (the colour block has no \"S\" marker)", 0},
      // Record with a first check byte off by one, then one with a 16-character name.
      {one_wall + tail + colours + "SR" + bytes({12, 0, 2, 12, 0}), "rejected (the first check byte", 0},
      {one_wall + tail + colours + "SR" + bytes({12, 0, 1, 12, 16}), "rejected (the holder's name is longer",
       0},
      {one_wall + tail + colours + "SR" + bytes({0, 0, 0, 0, 0, 0}),
       "rejected (the time is outside 1..2000 s)", 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("x.rc", c.file);
    const ToolRun r = rctool("info " + q(dir, "x.rc"));
    EXPECT_EQ(r.code, c.code) << c.verdict << "\n" << r.output;
    EXPECT_TRUE(contains(r.output, c.verdict)) << c.verdict << "\n" << r.output;
  }

  TempDir dir;
  dir.write("e.D3D", bytes({0}));
  const ToolRun m = rctool("info " + q(dir, "e.D3D"));
  EXPECT_EQ(m.code, 1);
  EXPECT_TRUE(contains(m.output, "not usable (it holds no model)")) << m.output;
  // One object using model 1, with its colours, is complete in itself. It is refused because
  // e.D3D, written just above and left in the directory, holds no model.
  dir.write("e.RCM", bytes({1, 1, 0, 0, 0, 0, 0, 1, 2, 3}));
  const ToolRun o = rctool("info " + q(dir, "e.RCM"));
  EXPECT_EQ(o.code, 1);
  EXPECT_TRUE(contains(o.output, "no usable model set e.D3D beside it")) << o.output;
}

// A file cut short of what its counts say (random bytes, a broken copy) is refused before anything
// is listed, and the dump shows only what the file holds, never fields read past its end.
TEST(RctoolInfo, FilesShorterThanTheirCountsAreRefusedFirstAndListOnlyWhatTheyHold) {
  // A case names its file because the extension differs between the layouts. It gives the texts
  // that must appear, the number of listed items and the texts that must not appear.
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> expected;  // in this order
    const char* listed_mark;            // marks one listed item
    std::size_t listed;
    std::vector<std::string> absent;
    int code = 1;  // the game refuses the file
  };
  // The fixed seed makes the noise the same on each run, so a failure can be repeated.
  std::mt19937 random(20487);
  std::string noise(100, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  // 5007h, low byte first, is 20487. Of the 100 bytes, 98 follow the count, and 98 / 8 leaves 12
  // whole segments to list.
  noise[0] = 0x07;  // 20487 segments
  noise[1] = 0x50;
  const std::string segment = bytes({10, 0x40, 20, 0, 30, 0, 40, 0});
  const std::string tail = bytes({5, 0, 6, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0});
  const std::string colours = bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const uint16_t T = 12;
  // The check bytes are computed from the time, so the record fails neither check and the short
  // path is its one defect. The name length is 0, so the bus number follows directly, and then the
  // positions (1, 1) and (2, 2).
  const std::string record =
      "SR" + bytes({T, 0, kestrun::first_check_byte(T), kestrun::second_check_byte(T), 0, 1}) +
      bytes({6, 0, 6, 0, 12, 0, 12, 0});  // 2 of its 11 positions
  // Each listed number follows from the file size: 29 bytes are the count, three segments and 3
  // spare bytes; 13 bytes are the count and two 6-byte objects. In the third case the start and
  // heading are whole but the finish is cut, and even then "start:" must not be printed.
  const std::vector<Case> cases = {
      {"x.rc",
       noise,
       {"segments: 20487", "race loader: refuses it: it holds 20487 segments, more than 3000",
        "the header says 20487 segments, the file holds 100 bytes: the 12 segments in it follow"},
       ") - (",
       12,
       {"start:", "finish:", "format:"}},
      {"x.rc",
       bytes({5, 0}) + segment + segment + segment + "\x01\x02\x03",
       {"race loader: refuses it: the file ends inside the track data (the header says 5 segments, the file "
        "holds 29 bytes)",
        "the header says 5 segments, the file holds 29 bytes: the 3 segments in it follow"},
       ") - (",
       3,
       {"start:", "finish:"}},
      {"x.rc",
       bytes({1, 0}) + segment + tail.substr(0, 7),
       {"race loader: refuses it: the file ends inside the track data (the header says 1 segments"},
       ") - (",
       1,
       {"start:", "finish:"}},
      {"x.rc",
       bytes({1, 0}) + segment + tail + colours + record,
       {"path: 11 positions", "the file ends inside the path after 2 of its 11 positions"},
       " s: (",
       2,
       {"stored track name"},
       0},  // the game reads the missing positions as 26 and keeps the record
      {"x.D3D",
       bytes({2, 1, 'A', 30, 1, 2, 3}),
       {"models: 2", "the file ends after 1 of its 30 segments", "note: the file ends inside a model record"},
       ") - (",
       1,
       {"model 2:"}},
      {"x.RCM",
       bytes({200, 1, 10, 0, 20, 0, 0, 1, 30, 0, 40, 0, 64}),
       {"objects: 200", "the count says 200 objects, the file holds 13 bytes: the 2 objects in it follow",
        "note: the file ends early"},
       " at (",
       2,
       {"colour:"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write(c.name, c.file);
    const ToolRun r = rctool(std::string("info ") + q(dir, c.name));
    EXPECT_EQ(r.code, c.code) << r.output;
    // Each search begins at the previous match, which enforces the order. After a miss the
    // position stays where it was, so the remaining texts are still checked and reported.
    std::size_t at = 0;
    for (const std::string& e : c.expected) {
      const std::size_t found = r.output.find(e, at);
      EXPECT_NE(found, std::string::npos) << "expected, in order: " << e << "\n" << r.output;
      if (found != std::string::npos) at = found;
    }
    // Counts the lines that info lists by a piece of text found in each item. Too many would mean
    // that fields were read past the end of the file, too few that whole items were dropped.
    std::size_t listed = 0;
    for (std::size_t p = r.output.find(c.listed_mark); p != std::string::npos;
         p = r.output.find(c.listed_mark, p + 1))
      ++listed;
    EXPECT_EQ(listed, c.listed) << r.output;
    for (const std::string& a : c.absent) EXPECT_FALSE(contains(r.output, a)) << a << "\n" << r.output;
  }
}

// Runs info's checks on one closed corridor, 300 m long and 20 m wide, with a different start,
// finish or obstacle in each case.
TEST(RctoolInfo, DrivabilityChecks) {
  struct Case {
    const char* body;
    const char* expected;
  };
  const std::string head = "track\ncolour 0 1 1 1\ncolour 1 1 1 1\ncolour 2 1 1 1\n";
  const std::string corridor = "rect low 100 90 400 110\n";
  // The wall at x 200 spans the corridor from y 90 to 110 between the start and the finish, hence
  // the NO; an arch in the same place gives yes. Heading 64 points at the side wall 10 m away, and
  // a start at y 110 lies on a wall.
  const std::vector<Case> cases = {
      {"start 110 100 0\nfinish 300 91 306 109\n", "finish reachable from the start: yes"},
      {"low 200 90 200 110\nstart 110 100 0\nfinish 300 91 306 109\n", "finish reachable from the start: NO"},
      // An arch across the corridor does not stop the bus.
      {"arch 200 90 200 110\nstart 110 100 0\nfinish 300 91 306 109\n",
       "finish reachable from the start: yes"},
      {"start 110 100 0\nfinish 100 90 120 110\n", "the start is inside the finish rectangle"},
      {"start 110 100 64\nfinish 300 91 306 109\n",
       "clear for 9.2 m (problem: the start does not head along"},
      {"start 110 110 0\nfinish 300 91 306 109\n", "the start is within a metre of a solid segment"},
      {"ground 150 95 160 95\nlow 300 300 310 300\nstart 110 100 0\nfinish 300 91 306 109\n",
       "1 walls come after the first ground line or arch"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("d.rc", "");
    // Built through rctool except for the hidden-wall case, which the builder would reorder.
    std::string src = head + corridor + c.body;
    dir.write("d.track", src);
    ASSERT_EQ(rctool("build " + q(dir, "d.track") + " " + q(dir, "d.rc")).code, 0) << src;
    // The case is recognised by its expected text, so changing that wording would skip the swap
    // and leave the file in the builder's order.
    if (contains(c.expected, "walls come after")) {
      // Move the one wall behind the ground line: segments 1..4 the corridor, 5 the wall, 6 the line.
      std::string f = dir.read("d.rc");
      // Segments begin after the two-byte count and take 8 bytes each, so the fifth is at offset
      // 34 and the sixth at 42. Both are copied before either is overwritten.
      const std::string wall = f.substr(2 + 4 * 8, 8), line = f.substr(2 + 5 * 8, 8);
      f.replace(2 + 4 * 8, 8, line);
      f.replace(2 + 5 * 8, 8, wall);
      dir.write("d.rc", f);
    }
    const ToolRun r = rctool("info " + q(dir, "d.rc"));
    EXPECT_TRUE(contains(r.output, c.expected)) << c.body << "\n" << r.output;
  }
}

// Checks the built data files themselves: each demo track must load, be in the current format and
// have a finish that can be reached. The figures are those of the present tracks and change along
// with their sources.
TEST(RctoolContent, DemoTracksLoadAndCanBeDrivenFromStartToFinish) {
  struct Case {
    const char* file;
    const char* expected;
  };
  const std::string data = KESTRUN_DATA_DIR;
  const std::vector<Case> cases = {
      {"training.rc", "low walls 108"},
      {"town.rc", "scenery: town.D3D present, town.RCM present: drawn, 5 models, 63 objects"},
      {"long.rc", "segments: 1720"},
  };
  for (const Case& c : cases) {
    const ToolRun r = rctool("info --brief '" + data + "/" + c.file + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(contains(r.output, c.expected)) << r.output;
    EXPECT_TRUE(contains(r.output, "format: current format")) << r.output;
    EXPECT_TRUE(contains(r.output, "race loader: loads it")) << r.output;
    EXPECT_TRUE(contains(r.output, "finish reachable from the start: yes")) << r.output;
    // Info marks a drivability fault with the word "problem", as in the heading case of the test
    // above, so its absence covers those checks at once.
    EXPECT_FALSE(contains(r.output, "problem")) << r.output;
  }
  const ToolRun town = rctool("info --brief '" + data + "/town.rc'");
  EXPECT_TRUE(contains(town.output, "high walls 191, ground lines 189, arches 29")) << town.output;
  // The two fixtures cover what the demo tracks are not checked for here: a record that passes
  // validation and a file without a colour block.
  const ToolRun fixture = rctool("info --brief '" + data + "/fixtures/record.rc'");
  EXPECT_TRUE(contains(fixture.output, "record: valid")) << fixture.output;
  const ToolRun old = rctool("info --brief '" + data + "/fixtures/oldformat.rc'");
  EXPECT_TRUE(contains(old.output, "old format (no colour block)")) << old.output;
}

}  // namespace
