// The later edition's track, model set and objects readers, and the comparison with the disk.
#include "later/track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixtures.h"
#include "later/results.h"
#include "text/cp866.h"

namespace {

using namespace later;
using namespace later_test;
using testing_support::TempDir;

// Builds track files and their companion model and object files byte by byte, loads them with
// OpenMap and checks the fields in memory. The reader is lenient: bytes past the end count as zero
// and values outside their range are clamped, so short or odd files still load. EqualMap is then
// tested against the files on disk, changing one thing at a time to show that it is noticed. Name
// and heading conversions are tested at the end without a disk.
struct TrackFiles : ::testing::Test {
  TempDir dir;
  pc::Dos dos{dir.path()};
  void put(std::string_view name, const Bytes& b) const { dir.write(name, as_string(b)); }
};

TEST_F(TrackFiles, ReadsEveryFieldOfTheTrackPart) {
  TrackFields fields;
  // The top two bits of the X1 word give the kind: 4000h is kWall, 8000h kHWall, C000h kArc and
  // none kFlat. The remaining bits are the coordinate.
  fields.segments = {{0x4000 | 100, 200, 300, 400}, {0xC000 | 10, 20, 30, 40}};
  fields.sx = 1234;
  fields.sy = 2345;
  fields.heading = 64;
  fields.finish = {10, 20, 30, 40};
  fields.colours = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  fields.he = 7;
  put("T.RC", track_file(fields));
  TTrack t;
  ASSERT_TRUE(OpenMap(dos, "T.RC", t));
  ASSERT_EQ(t.Segments.size(), 2u);
  EXPECT_EQ(t.Segments[0], (TSegment{100, 200, 300, 400, kWall}));
  EXPECT_EQ(t.Segments[1], (TSegment{10, 20, 30, 40, kArc}));
  EXPECT_EQ(t.StartX, 1234);
  EXPECT_EQ(t.StartY, 2345);
  // A heading byte counts steps of pi / 128, so 64 is pi / 2.
  EXPECT_DOUBLE_EQ(t.Heading, std::numbers::pi / 2);
  EXPECT_EQ(t.Finish, (TRect{10, 20, 30, 40}));
  // The file stores the colours set by set as R, G, B, while memory groups them by component: R
  // takes bytes 1, 4, 7 and 10.
  EXPECT_EQ(t.R, (std::array<uint8_t, 4>{1, 4, 7, 10}));
  EXPECT_EQ(t.G, (std::array<uint8_t, 4>{2, 5, 8, 11}));
  EXPECT_EQ(t.B, (std::array<uint8_t, 4>{3, 6, 9, 12}));
  EXPECT_EQ(t.He, 7);
  EXPECT_EQ(t.Pal[4], (std::array<uint8_t, 3>{10, 11, 12}));
  EXPECT_EQ(t.Pal[5], (std::array<uint8_t, 3>{2, 2, 3}));  // colour set 1 halved
  EXPECT_EQ(t.Mods.Count, 0);                              // no companion files: no models, no objects
  EXPECT_TRUE(t.Objects.empty());
}

TEST_F(TrackFiles, ClampsValuesIntoTheirRanges) {
  TrackFields fields;
  // X1 12000 (kind bits clear), Y1 12000, X2 -5, Y2 0x7FFF.
  fields.segments = {{12000, 12000, static_cast<uint16_t>(-5), 0x7FFF}};
  fields.sx = -5;
  fields.sy = 12000;
  // The four finish values are clamped one by one and the corners are not put in order, so Y2 = 0
  // stays below Y1 = 9999.
  fields.finish = {-1, 10000, 9999, 0};
  fields.colours = {64, 255, 63, 0, 0, 0, 0, 0, 0, 200, 0, 0};
  put("T.RC", track_file(fields));
  TTrack t;
  ASSERT_TRUE(OpenMap(dos, "T.RC", t));
  EXPECT_EQ(t.Segments[0], (TSegment{9999, 9999, 0, 9999, kFlat}));
  EXPECT_EQ(t.StartX, 0);
  EXPECT_EQ(t.StartY, 9999);
  EXPECT_EQ(t.Finish, (TRect{0, 9999, 9999, 0}));
  EXPECT_EQ(t.R[0], 63);
  EXPECT_EQ(t.G[0], 63);
  EXPECT_EQ(t.R[3], 63);
}

TEST_F(TrackFiles, SegmentCountAboveTheLimitReadsAtMost4096) {
  Bytes b;
  put_u16le(b, 5000);
  put("T.RC", b);  // everything after the count is past the end and reads as 0
  TTrack t;
  ASSERT_TRUE(OpenMap(dos, "T.RC", t));
  EXPECT_EQ(t.Segments.size(), 4096u);
  EXPECT_EQ(t.StartX, 0);
  EXPECT_EQ(t.He, 0);
}

TEST_F(TrackFiles, SegmentsPastTheEndReadAsZeroesAndCompareAsRead) {
  Bytes b;
  put_u16le(b, 3);
  // With the count, one whole segment and one more word the file has 2 + 8 + 2 = 12 bytes, though
  // the count promises three segments.
  for (const uint16_t w : {0x4000 | 100, 200, 300, 400}) put_u16le(b, static_cast<uint16_t>(w));
  put_u16le(b, 0x8000 | 50);  // the file ends inside the second segment
  put("T.RC", b);
  TTrack t;
  ASSERT_TRUE(OpenMap(dos, "T.RC", t));
  ASSERT_EQ(t.Segments.size(), 3u);
  EXPECT_EQ(t.Segments[0], (TSegment{100, 200, 300, 400, kWall}));
  EXPECT_EQ(t.Segments[1], (TSegment{50, 0, 0, 0, kHWall}));
  EXPECT_EQ(t.Segments[2], (TSegment{0, 0, 0, 0, kFlat}));
  EXPECT_EQ(t.StartX, 0);
  EXPECT_TRUE(EqualMap(dos, "T.RC", t));
  // Every segment past the end is compared, the last one too.
  for (const std::size_t changed : {1u, 2u}) {
    TTrack other = t;
    other.Segments[changed].Y2 = 1;
    EXPECT_FALSE(EqualMap(dos, "T.RC", other)) << changed;
  }
}

TEST_F(TrackFiles, MissingTrackLeavesMemoryUnchanged) {
  TTrack t = NewTrack();
  // A start of 77 marks the track in memory, so a failed open that still reset it would be
  // noticed.
  t.StartX = 77;
  EXPECT_FALSE(OpenMap(dos, "NONE.RC", t));
  EXPECT_EQ(t.StartX, 77);
}

TEST_F(TrackFiles, GameFormatTrackTakesColourSet3AndHeFromTheMarkerAndRecord) {
  // The game's file: 9 colour bytes, "S", "R", then its record block (time 100 = 64h 00h, ...).
  TrackFields fields;
  Bytes b = track_file(fields);
  b.resize(b.size() - 4);  // drop colour set 3 and He of this edition's layout
  for (const uint8_t x :
       {uint8_t{'S'}, uint8_t{'R'}, uint8_t{0x64}, uint8_t{0x00}, uint8_t{0x11}, uint8_t{0x22}})
    b.push_back(x);
  put("GAME.RC", b);
  TTrack t;
  // This layout is four bytes longer than the game's, so the reader runs on into the record: S, R
  // and 64h become colour set 3, and 00h becomes He.
  ASSERT_TRUE(OpenMap(dos, "GAME.RC", t));
  EXPECT_EQ(t.R[2], 32);
  EXPECT_EQ(t.G[2], 32);
  EXPECT_EQ(t.R[3], 63);  // "S" = 83, clamped
  EXPECT_EQ(t.G[3], 63);  // "R" = 82, clamped
  EXPECT_EQ(t.B[3], 63);  // 100, clamped
  EXPECT_EQ(t.He, 0);
  // The results start at the byte after those: the game's first check byte, not a result marker.
  auto racer = std::make_unique<TRecord>();
  ResultsBrowser browse(dos, "GAME.RC", *racer);
  EXPECT_EQ(browse.first(), std::string("Нет результатов!"_cp));
  // The next unread byte is 11h, which is not the marker R.
  EXPECT_EQ(browse.RRResult(), kRRNoMarker);
}

TEST_F(TrackFiles, ModelsAndObjectsAreReadLenientlyFromTheCompanionFiles) {
  put("T.RC", track_file({}));
  Bytes mods;
  put_u8(mods, 2);
  // Model 1: a 17-byte name (the reader keeps 15 and skips 2), 2 segments.
  put_u8(mods, 17);
  for (int i = 0; i < 17; ++i) put_u8(mods, static_cast<uint8_t>('a' + i));
  put_u8(mods, 2);
  for (const uint8_t x : {1, 2, 3, 4, 5, 6}) put_u8(mods, static_cast<uint8_t>(x));
  // Model 2: name "Z", 0 segments.
  for (const uint8_t x : {uint8_t{1}, uint8_t{'Z'}, uint8_t{0}}) put_u8(mods, x);
  put("T.D3D", mods);
  Bytes objs;
  put_u16le(objs, 2000);  // clamped to 1024; the missing objects read as 0
  put_u8(objs, 200);      // model index clamped to 64
  put_u16le(objs, 12000);
  put_u16le(objs, static_cast<uint16_t>(-5));
  put_double(objs, 1.5);
  // The file holds a single object of 1 + 2 + 2 + 8 = 13 bytes; the other 1023 come from past its
  // end.
  put("T.RCM", objs);
  TTrack t;
  ASSERT_TRUE(OpenMap(dos, "T.RC", t));
  ASSERT_EQ(t.Mods.Count, 2);
  EXPECT_EQ(t.Mods.Models[0].Name, "abcdefghijklmno");
  EXPECT_EQ(t.Mods.Models[0].Count, 2);
  EXPECT_EQ(t.Mods.Models[0].Lines[1], (std::array<uint8_t, 3>{4, 5, 6}));
  EXPECT_EQ(t.Mods.Models[1].Name, "Z");
  ASSERT_EQ(t.Objects.size(), 1024u);
  EXPECT_EQ(t.Objects[0].Model, 64);
  EXPECT_EQ(t.Objects[0].X, 9999);
  EXPECT_EQ(t.Objects[0].Y, 0);
  EXPECT_EQ(t.Objects[0].Angle, 1.5);
  EXPECT_EQ(t.Objects[1].X, 0);
}

TEST_F(TrackFiles, ModelCountsClampTo16ModelsAnd64Segments) {
  put("T.RC", track_file({}));
  // 200 models become 16; the first has a name of length 0 and 255 segments, which become 64. The
  // segment data is missing, and loading still succeeds.
  put("T.D3D", Bytes{200, 0, 255});
  TTrack t;
  ASSERT_TRUE(OpenMap(dos, "T.RC", t));
  EXPECT_EQ(t.Mods.Count, 16);
  EXPECT_EQ(t.Mods.Models[0].Count, 64);
}

TEST(CompanionName, TakesTheNameUpToItsFirstFullStop) {
  EXPECT_EQ(CompanionName("TRACK.RC", "D3D"), "TRACK.D3D");
  EXPECT_EQ(CompanionName("A.B.RC", "RCM"), "A.RCM");
  EXPECT_EQ(CompanionName("NODOT", "RCM"), "NODOT.RCM");
}

TEST_F(TrackFiles, EqualMapMatchesTheFilesItWasLoadedFrom) {
  TrackFields fields;
  fields.segments = {{0x8000 | 5, 6, 7, 8}};
  fields.heading = 200;
  put("T.RC", track_file(fields));
  put("T.D3D", Bytes{1, 2, 'a', 'b', 1, 9, 9, 9});
  Bytes objs;
  put_u16le(objs, 1);
  put_u8(objs, 0);
  put_u16le(objs, 10);
  put_u16le(objs, 20);
  // A NaN never equals itself under ==, so a plain comparison of angles would report this
  // unchanged track as changed.
  put_double(objs, std::nan(""));
  put("T.RCM", objs);
  TTrack t;
  ASSERT_TRUE(OpenMap(dos, "T.RC", t));
  EXPECT_TRUE(EqualMap(dos, "T.RC", t));

  // Result blocks after the track part are not compared.
  Bytes with_result = track_file(fields);
  with_result.push_back('R');
  put("T.RC", with_result);
  // This allows for results already stored: each one makes the file longer, and the track must
  // still match afterwards.
  EXPECT_TRUE(EqualMap(dos, "T.RC", t));

  TTrack changed = t;
  changed.Segments[0].Kind = kWall;
  EXPECT_FALSE(EqualMap(dos, "T.RC", changed));
  changed = t;
  changed.He = 11;
  EXPECT_FALSE(EqualMap(dos, "T.RC", changed));
  changed = t;
  // One step of the heading byte, from 200 to 201, is enough to make a difference.
  changed.Heading = 201 * std::numbers::pi / 128;
  EXPECT_FALSE(EqualMap(dos, "T.RC", changed));
  changed = t;
  changed.Mods.Models[0].Lines[0][2] = 8;
  EXPECT_FALSE(EqualMap(dos, "T.RC", changed));
  changed = t;
  changed.Objects[0].Y = 21;
  EXPECT_FALSE(EqualMap(dos, "T.RC", changed));

  EXPECT_FALSE(EqualMap(dos, "OTHER.RC", t));  // cannot be opened
  // An empty object file reads as a count of 0, while memory still holds one object.
  dir.write("T.RCM", "");
  EXPECT_FALSE(EqualMap(dos, "T.RC", t));  // the objects are gone
}

TEST_F(TrackFiles, EqualMapWithoutCompanionFilesMatchesATrackWithoutModelsOrObjects) {
  put("T.RC", track_file({}));
  TTrack t;
  ASSERT_TRUE(OpenMap(dos, "T.RC", t));
  EXPECT_TRUE(EqualMap(dos, "T.RC", t));
  // One model with an empty name and no segments still differs from having no models.
  put("T.D3D", Bytes{1, 0, 0});
  EXPECT_FALSE(EqualMap(dos, "T.RC", t));
}

TEST_F(TrackFiles, EqualMapOfTheEmptyNameTellsANewEmptyTrack) {
  TTrack t = NewTrack();
  // For the empty name the comparison is with a new track, not with a file.
  EXPECT_TRUE(EqualMap(dos, "", t));
  // The file of a new track reads back as a new track.
  put("NEW.RC", TrackBytes(t));
  TTrack loaded;
  loaded.He = 0;
  ASSERT_TRUE(OpenMap(dos, "NEW.RC", loaded));
  EXPECT_TRUE(EqualMap(dos, "", loaded));

  const std::vector<void (*)(TTrack&)> edits = {
      [](TTrack& x) { x.Segments.push_back({}); },
      [](TTrack& x) { x.StartX = 4901; },
      [](TTrack& x) { x.Heading = 0.1; },
      [](TTrack& x) { x.Finish.Y2 = 5011; },
      [](TTrack& x) { x.G[0] = 62; },
      [](TTrack& x) { x.B[3] = 0; },
      [](TTrack& x) { x.He = 9; },
      [](TTrack& x) { x.Mods.Count = 1; },
      [](TTrack& x) { x.Objects.push_back({}); },
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    // Each edit starts from a fresh track, so one edit alone must be enough to break the match.
    TTrack e = NewTrack();
    edits[i](e);
    EXPECT_FALSE(EqualMap(dos, "", e)) << "edit " << i;
  }
}

TEST(HeadingByte, RoundsToTheNearest256thOfATurn) {
  EXPECT_EQ(HeadingByte(0), 0);
  EXPECT_EQ(HeadingByte(std::numbers::pi), 128);
  EXPECT_EQ(HeadingByte(255 * std::numbers::pi / 128), 255);
  // A full turn is 256 steps and wraps to 0; in the same way one step backwards, -1, becomes 255.
  EXPECT_EQ(HeadingByte(2 * std::numbers::pi), 0);
  EXPECT_EQ(HeadingByte(-std::numbers::pi / 128), 255);
}

}  // namespace
