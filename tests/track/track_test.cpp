// The track file: the race loader's acceptances and rejections, `equals`, the encoder, the
// record writer and the preview's lenient reading.
#include "formats/track.h"

#include <gtest/gtest.h>

#include "pc/dos.h"
#include "support/temp_dir.h"
#include "text/cp866.h"
#include "track_bytes.h"

namespace {

using kestrun::decode_track;
using kestrun::Lines;
using kestrun::SegmentKind;
using kestrun::Track;
using track_test::TrackBytes;
using track_test::valid_track;

// The smallest current-format file is 26 bytes: a zero count, 13 bytes of start, heading and
// finish, and the 11-byte colour block.
TEST(TrackLoader, EmptyTrackInTheCurrentFormatLoads) {
  TrackBytes f;
  f.w(0).start_and_finish().colours();
  const auto t = decode_track(f.bytes);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->col, 0);
  EXPECT_EQ(t->startx, 100);
  EXPECT_EQ(t->starty, 200);
  EXPECT_EQ(t->alpha, 64.0);
  EXPECT_EQ(t->tpr, (Lines{10, 20, 30, 40}));
  // The loader derives these four sides from the finish rectangle. Each is a degenerate line that
  // repeats one coordinate, so the left side takes X1 = 10 twice and runs from Y1 = 20 to Y2 = 40.
  EXPECT_EQ(t->fin[0], (Lines{10, 20, 10, 40}));  // left
  EXPECT_EQ(t->fin[1], (Lines{30, 20, 30, 40}));  // right
  EXPECT_EQ(t->fin[2], (Lines{10, 20, 30, 20}));  // top
  EXPECT_EQ(t->fin[3], (Lines{10, 40, 30, 40}));  // bottom
  EXPECT_TRUE(t->iscolor);
  EXPECT_TRUE(t->qcolors);
  // The file stores the colours set by set, the track channel by channel: r takes the first byte
  // of each triple, giving 1, 4, 7. The fourth entry has no bytes in the file and stays 0.
  EXPECT_EQ(t->r, (std::array<uint8_t, 4>{1, 4, 7, 0}));
  EXPECT_EQ(t->g, (std::array<uint8_t, 4>{2, 5, 8, 0}));
  EXPECT_EQ(t->b, (std::array<uint8_t, 4>{3, 6, 9, 0}));
}

TEST(TrackLoader, SegmentCountLimit) {
  const auto t3000 = decode_track(valid_track(3000).bytes);
  ASSERT_TRUE(t3000);
  EXPECT_EQ(t3000->col, 3000);
  // For i = 2999 the fixture gives kind bits 3, Y1 = 7000 and X2 = 2999 % 7 = 3. Checking the last
  // segment shows that the whole list was read and X1 kept its kind bits.
  EXPECT_EQ(t3000->lin[2999], (Lines{(3 << 14) | 2999, 9999 - 2999, 2999 % 7, 5000}));
  // The marker lies behind 3000 * 8 bytes of segments, so finding it also proves the offset after
  // a full list.
  EXPECT_TRUE(t3000->qcolors);
  EXPECT_FALSE(decode_track(valid_track(3001).bytes));
}

TEST(TrackLoader, CoordinateLimits) {
  struct Case {
    Lines seg;
    bool loads;
  };
  // The limit applies to the low 14 bits of X1 and to the whole word of the other three. 0xC000 +
  // 10000 therefore fails as 10000, while 0xFFFF in X2 would slip through as -1 if it were
  // compared signed.
  const Case cases[] = {
      {{0xC000 + 9999, 9999, 9999, 9999}, true},  // an arch at x = 9999
      {{0x4000 + 9999, 0, 0, 0}, true},           // a low wall
      {{0x2710, 0, 0, 0}, false},                 // x = 10000
      {{0xC000 + 10000, 0, 0, 0}, false},         // kind bits do not hide the coordinate
      {{0x8000 | 0x3FFF, 0, 0, 0}, false},
      {{0, 10000, 0, 0}, false},
      {{0, 0, 10000, 0}, false},
      {{0, 0, 0, 10000}, false},
      {{0, 0, 0xFFFF, 0}, false},  // compared unsigned
  };
  for (const Case& c : cases) {
    TrackBytes f;
    f.w(1).seg(c.seg.X1, c.seg.Y1, c.seg.X2, c.seg.Y2).start_and_finish().colours();
    const auto t = decode_track(f.bytes);
    EXPECT_EQ(t.has_value(), c.loads)
        << std::hex << c.seg.X1 << " " << c.seg.Y1 << " " << c.seg.X2 << " " << c.seg.Y2;
    if (t) {
      EXPECT_EQ(t->lin[0], c.seg);
    }
  }
  // The stored X1 stays the raw word 0xE70F. Code that needs the position or the kind must go
  // through x1_of and kind_of, which split it into 9999 and Arch.
  TrackBytes arch;
  arch.w(1).seg(0xC000 + 9999, 1, 2, 3).start_and_finish().colours();
  const auto t = decode_track(arch.bytes);
  ASSERT_TRUE(t);
  EXPECT_EQ(kestrun::kind_of(t->lin[0]), SegmentKind::Arch);
  EXPECT_EQ(kestrun::x1_of(t->lin[0]), 9999);
}

TEST(TrackLoader, StartLimitsAreSigned) {
  struct Case {
    uint16_t sx, sy;
    bool loads;
  };
  // Unlike segment coordinates, the start has an upper limit only: 0xFFFF is -1 and 0x8000 is
  // -32768, both accepted, while 0x7FFF = 32767 is too large.
  const Case cases[] = {
      {0xFFFF, 5, true}, {5, 0x8000, true}, {9999, 9999, true},
      {10000, 0, false}, {0, 10000, false}, {0x7FFF, 0, false},
  };
  for (const Case& c : cases) {
    TrackBytes f;
    f.w(0).start_and_finish(c.sx, c.sy).colours();
    const auto t = decode_track(f.bytes);
    EXPECT_EQ(t.has_value(), c.loads) << c.sx << " " << c.sy;
    if (t) {
      EXPECT_EQ(t->startx, static_cast<int16_t>(c.sx));
      EXPECT_EQ(t->starty, static_cast<int16_t>(c.sy));
    }
  }
}

TEST(TrackLoader, FinishLimits) {
  for (int word = 0; word < 4; ++word) {
    std::array<uint16_t, 4> f{1, 2, 3, 4};
    // One word at a time goes over the limit while the other three stay small, so each rejection
    // can be pinned on that word, whose index the failure message prints.
    f[static_cast<std::size_t>(word)] = 10000;
    TrackBytes t;
    t.w(0).w(1).w(1).b(0).seg(f[0], f[1], f[2], f[3]).colours();
    EXPECT_FALSE(decode_track(t.bytes)) << word;
  }
}

// The loader tells the formats apart by what follows the finish. iscolor says that a colour block
// begins there, qcolors that its closing marker is 'S'; files without either still load.
TEST(TrackLoader, OldFormats) {
  TrackBytes ends_after_finish;
  ends_after_finish.w(0).start_and_finish();
  TrackBytes ctrl_z_after_finish = ends_after_finish;
  // The 26 stands where the reserved byte of a colour block would be, which is what makes the
  // loader see no colours. The two bytes after it must not be taken for any.
  ctrl_z_after_finish.b(26).b(1).b(2);
  TrackBytes no_s = ends_after_finish;
  no_s.colours('X');
  TrackBytes colours_cut = ends_after_finish;
  // Only the reserved byte and the first two colour bytes are there, so the rest of the block,
  // marker included, has to be read past the end.
  colours_cut.b(0).b(1).b(2);

  struct Case {
    const char* what;
    // A reference is enough here because the fixtures are locals of this test and outlive the
    // table.
    const TrackBytes& file;
    bool iscolor, qcolors;
  };
  const Case cases[] = {
      {"ends after the finish", ends_after_finish, false, false},
      {"Ctrl-Z after the finish", ctrl_z_after_finish, false, false},
      {"colour block without S", no_s, true, false},
      {"colour block cut short", colours_cut, true, false},
  };
  for (const Case& c : cases) {
    const auto t = decode_track(c.file.bytes);
    ASSERT_TRUE(t) << c.what;
    EXPECT_EQ(t->iscolor, c.iscolor) << c.what;
    EXPECT_EQ(t->qcolors, c.qcolors) << c.what;
  }
  // The loop above has already asserted that these files load, so the results are dereferenced
  // without another check.
  const auto t = decode_track(no_s.bytes);
  EXPECT_EQ(t->r[2], 7);
  const auto cut = decode_track(colours_cut.bytes);
  // Bytes past the end read as 26. That is also why a file ending right after the finish behaves
  // like one with Ctrl-Z there: its missing reserved byte reads as 26 and the colours stay zero.
  EXPECT_EQ(cut->r[1], 26);  // past the end
  EXPECT_EQ(decode_track(ends_after_finish.bytes)->r, (std::array<uint8_t, 4>{}));
}

TEST(TrackLoader, FileCutInsideTheGeometryIsNoRace) {
  // Bytes of 26 past the end make 6682, which would pass every range test.
  const auto full = valid_track(3).bytes;
  // Count, three segments, start x and y, heading and finish: 39 bytes in all.
  const std::size_t finish_end = 2 + 3 * 8 + 2 + 2 + 1 + 8;
  // The lengths include the empty file and cuts in the middle of a word. The loader has to check
  // the length itself, since range tests on the padded values would not notice the cut.
  for (std::size_t len = 0; len < finish_end; ++len)
    EXPECT_FALSE(decode_track(std::span(full).first(len))) << len;
  // With the geometry complete and nothing behind it, the file is a valid old-format track.
  EXPECT_TRUE(decode_track(std::span(full).first(finish_end)));
}

TEST(TrackLoader, FromFile) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  dir.write("RING.RC", valid_track(2).bytes);
  const auto t = kestrun::load_track(dos, "RING.RC");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name, "RING.RC");
  EXPECT_EQ(t->col, 2);
  EXPECT_FALSE(kestrun::load_track(dos, "NONE.RC"));
}

TEST(TrackEncoder, WritesTheLayoutByteForByte) {
  TrackBytes f;
  // The start of 0xFFFF loads as -1 and must be written back as FF FF, and the kind bits must
  // survive in X1, for the bytes to come out the same.
  f.w(2).seg(0x4000 | 5, 6, 7, 8).seg(0xC000 | 9, 10, 11, 12).start_and_finish(0xFFFF, 3).colours();
  const auto t = decode_track(f.bytes);
  ASSERT_TRUE(t);
  EXPECT_EQ(kestrun::encode_track(*t), f.bytes);
  // The geometry encoding stops after the finish: 2 + 16 + 5 + 8 = 31 bytes, without the 11 of the
  // colour block.
  TrackBytes geometry;
  geometry.w(2).seg(0x4000 | 5, 6, 7, 8).seg(0xC000 | 9, 10, 11, 12).start_and_finish(0xFFFF, 3);
  EXPECT_EQ(kestrun::encode_track_geometry(*t), geometry.bytes);
}

TEST(TrackEquals, ComparesGeometryOnly) {
  TrackBytes base;
  base.w(2).seg(0x4000 | 5, 6, 7, 8).seg(9, 10, 11, 12).start_and_finish();
  TrackBytes with_colours = base;
  with_colours.colours();
  const auto track = decode_track(with_colours.bytes);
  ASSERT_TRUE(track);

  TrackBytes other_colours = base;
  // A full colour block with other values, then a record marker followed by text that is no real
  // record. The comparison must end at the finish and not try to read any of it.
  other_colours.b(0).b(60).b(60).b(60).b(1).b(1).b(1).b(2).b(2).b(2).b('S').b('R').text("anything");
  TrackBytes kind_bit;
  // The coordinate is 5 as before and just the kind bits differ, so X1 has to be compared as a
  // whole word.
  kind_bit.w(2).seg(0x8000 | 5, 6, 7, 8).seg(9, 10, 11, 12).start_and_finish().colours();
  TrackBytes moved_start;
  moved_start.w(2).seg(0x4000 | 5, 6, 7, 8).seg(9, 10, 11, 12).start_and_finish(101, 200).colours();
  TrackBytes heading;
  // The start is spelled out because start_and_finish always writes heading 64.
  heading.w(2).seg(0x4000 | 5, 6, 7, 8).seg(9, 10, 11, 12).w(100).w(200).b(65).seg(10, 20, 30, 40);
  TrackBytes finish;
  finish.w(2).seg(0x4000 | 5, 6, 7, 8).seg(9, 10, 11, 12).w(100).w(200).b(64).seg(10, 20, 30, 41);
  TrackBytes fewer;
  fewer.w(1).seg(0x4000 | 5, 6, 7, 8).start_and_finish();
  // Drops the high byte of the finish's Y2. All bytes still present agree with the track, so a
  // comparison of the common part alone would wrongly report a match.
  std::vector<uint8_t> cut(base.bytes.begin(), base.bytes.end() - 1);

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool equal;
  };
  const Case cases[] = {
      {"same", with_colours.bytes, true},
      {"old format", base.bytes, true},
      {"other colours and a record", other_colours.bytes, true},
      {"one kind bit", kind_bit.bytes, false},
      {"start", moved_start.bytes, false},
      {"heading", heading.bytes, false},
      {"finish", finish.bytes, false},
      {"segment count", fewer.bytes, false},
      {"cut short", cut, false},
  };
  for (const Case& c : cases) EXPECT_EQ(kestrun::equals_bytes(c.file, *track), c.equal) << c.what;

  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  dir.write("T.RC", other_colours.bytes);
  EXPECT_TRUE(kestrun::equals(dos, "T.RC", *track));
  EXPECT_FALSE(kestrun::equals(dos, "NONE.RC", *track));
}

TEST(TrackEquals, StartAboveTheFieldNeverMatches) {
  // A track in memory with a start of 10000 can only come from elsewhere than the loader.
  TrackBytes f;
  f.w(0).start_and_finish(10000, 5).colours();
  Track t;
  t.startx = 10000;
  t.starty = 5;
  t.alpha = 64;
  t.tpr = {10, 20, 30, 40};
  // File and track hold the same values, so the result comes from the start limit: a start x of
  // 10000 is refused even when both sides agree.
  EXPECT_FALSE(kestrun::equals_bytes(f.bytes, t));
}

kestrun::Record sample_record(uint16_t time) {
  kestrun::Record rec;
  rec.time = time;
  rec.name = std::string("Иван"_cp);
  rec.bus = 3;
  // The path has one entry per second but entry 0 stays at its default, as the file stores points
  // from second 1 on. A time of 12 gives 11 stored points, from (606, 1201) to (666, 1211).
  rec.path.resize(time);
  for (uint16_t s = 1; s < time; ++s)
    rec.path[s] = {static_cast<uint16_t>(600 + 6 * s), static_cast<uint16_t>(1200 + s)};
  return rec;
}

TEST(RecordWriter, StoresTheRecordAfterTheTrack) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  TrackBytes f;
  // The file already carries a record, so the size check below also shows that the new one
  // replaces the old instead of following it.
  f.w(1).seg(0x4000 | 5, 6, 7, 8).start_and_finish().colours().b('R').text("old record bytes");
  dir.write("LOOP.RC", f.bytes);
  auto track = kestrun::load_track(dos, "LOOP.RC");
  ASSERT_TRUE(track);

  ASSERT_TRUE(kestrun::write_record(dos, *track, sample_record(12)));
  const std::string stored = dir.read("LOOP.RC");
  // Everything up to and including the 'S' marker, 34 bytes here, must stay untouched by the
  // rewrite.
  const std::size_t track_part = 2 + 8 + 2 + 2 + 1 + 8 + 1 + 9 + 1;
  ASSERT_GT(stored.size(), track_part + 1);
  EXPECT_EQ(stored.substr(0, track_part), std::string(f.bytes.begin(), f.bytes.begin() + track_part));
  EXPECT_EQ(stored[track_part], 'R');
  // time, 2 check bytes, length + 4 name bytes, bus, 11 path points, the 7 characters of "LOOP.RC"
  EXPECT_EQ(stored.size(), track_part + 1 + 2 + 2 + 1 + 4 + 1 + 4 * 11 + 7);

  const auto again = kestrun::load_track(dos, "LOOP.RC");
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->qcolors);
  const auto preview = kestrun::read_preview(dos, "LOOP.RC");
  ASSERT_TRUE(preview && preview->record);
  EXPECT_EQ(preview->record->time, 12);
  EXPECT_EQ(preview->record->name, std::string("Иван"_cp));
  EXPECT_EQ(preview->record->bus, 3);
  // Entry 0 is not in the file, so the reader has to size the path by the time and leave that
  // entry at its default for the two to be equal.
  EXPECT_EQ(preview->record->path, sample_record(12).path);
}

TEST(RecordWriter, ChangedFileKeepsItsOldRecord) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  TrackBytes f;
  f.w(1).seg(5, 6, 7, 8).start_and_finish().colours();
  dir.write("LOOP.RC", f.bytes);
  auto track = kestrun::load_track(dos, "LOOP.RC");
  ASSERT_TRUE(track);

  TrackBytes edited;
  // One coordinate differs from the loaded track (Y2 is 9, not 8). A record belongs to the
  // geometry it was driven on, so write_record must compare the file on disk with the track before
  // it replaces anything.
  edited.w(1).seg(5, 6, 7, 9).start_and_finish().colours().b('R').text("kept");
  dir.write("LOOP.RC", edited.bytes);
  EXPECT_FALSE(kestrun::write_record(dos, *track, sample_record(5)));
  EXPECT_EQ(dir.read("LOOP.RC"), std::string(edited.bytes.begin(), edited.bytes.end()));

  std::filesystem::remove(dir.path() / "LOOP.RC");
  // With the file gone there is nothing to compare against, and the call must not create it anew.
  EXPECT_FALSE(kestrun::write_record(dos, *track, sample_record(5)));
  EXPECT_FALSE(dir.exists("LOOP.RC"));
}

TEST(RecordWriter, FailedRewriteIsReportedAndKeepsTheOldFile) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  TrackBytes f;
  f.w(1).seg(5, 6, 7, 8).start_and_finish().colours().b('R').text("old block");
  dir.write("LOCK.RC", f.bytes);
  auto track = kestrun::load_track(dos, "LOCK.RC");
  ASSERT_TRUE(track);
  // A write-protected track cannot be rewritten: nothing is stored, and the caller hears of it.
  std::filesystem::permissions(dir.path() / "LOCK.RC", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
  // The geometry on disk still matches the track, so this refusal comes from the failed write and
  // not from the comparison.
  EXPECT_FALSE(kestrun::write_record(dos, *track, sample_record(7)));
  EXPECT_EQ(dir.read("LOCK.RC"), std::string(f.bytes.begin(), f.bytes.end()));
  // No temporary file is left beside it.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
      1);
}

TEST(RecordWriter, OldFormatTrackIsStoredInTheCurrentFormat) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  TrackBytes f;
  f.w(0).start_and_finish();
  dir.write("OLD.RC", f.bytes);
  auto track = kestrun::load_track(dos, "OLD.RC");
  ASSERT_TRUE(track);
  ASSERT_TRUE(kestrun::write_record(dos, *track, sample_record(3)));
  // The geometry keeps its 15 bytes. Behind it come the reserved byte and nine zero colours, then
  // both markers. The explicit length of 12 is needed because the literal contains NUL characters.
  const std::string stored = dir.read("OLD.RC");
  // The colours of a file without a colour block are zero.
  EXPECT_EQ(stored.substr(f.bytes.size(), 12), std::string("\0\0\0\0\0\0\0\0\0\0SR", 12));
}

TEST(TrackPreview, ReadsLeniently) {
  TrackBytes f;
  // The preview replaces a bad coordinate with 0 where the race loader would refuse the file. X1
  // is tested on its low 14 bits, yet the whole word is cleared, so the kind is lost with it.
  f.w(3).seg(0xC000 | 10000, 10000, 9999, 0xFFFF).seg(0x8000 | 7, 8, 9, 10).seg(1, 2, 3, 4);
  f.w(0xFFFF).w(10000).b(3).seg(10000, 20, 30, 10001).colours();
  const auto p = kestrun::decode_preview(f.bytes);
  ASSERT_EQ(p.lin.size(), 3u);
  EXPECT_EQ(p.lin[0], (Lines{0, 0, 9999, 0}));  // the whole X1 word, kind bits too
  EXPECT_EQ(p.lin[1], (Lines{0x8000 | 7, 8, 9, 10}));
  // The start is taken as it stands, without the upper limit the loader applies.
  EXPECT_EQ(p.startx, -1);
  EXPECT_EQ(p.starty, 10000);
  EXPECT_EQ(p.tpr, (Lines{0, 20, 30, 0}));
  EXPECT_FALSE(p.record);
}

TEST(TrackPreview, UsesAtMost3000Segments) {
  auto f = valid_track(3000);
  f.bytes[0] = 0xFF;  // N = 0BFFh, the 3000 that are there are read
  f.bytes[1] = 0x0B;
  const auto p = kestrun::decode_preview(f.bytes);
  EXPECT_EQ(p.lin.size(), 3000u);
  // The count now says 3071. A correct start shows that it was read right after the 3000 segments,
  // at byte 24002, and not where 3071 segments would have ended.
  EXPECT_EQ(p.startx, 100);
}

TEST(TrackPreview, RecordOnlyAfterTheRecordMarker) {
  Track t;
  t.name = "X.RC";
  t.tpr = {1, 2, 3, 4};
  // encode_track takes the record by pointer, and the static gives it a lifetime beyond the
  // lambda.
  const auto with = kestrun::encode_track(t, [] {
    static const auto r = sample_record(4);
    return &r;
  }());
  EXPECT_TRUE(kestrun::decode_preview(with).record);
  auto no_marker = with;
  // The track has no segments, so the geometry takes 15 bytes and the colour block 11, which puts
  // the 'R' at index 26.
  no_marker[0 + 2 + 2 + 2 + 1 + 8 + 11] = 'Q';
  EXPECT_FALSE(kestrun::decode_preview(no_marker).record);
  // A block whose path is cut short is no record.
  const std::size_t block = 2 + 2 + 2 + 1 + 8 + 12;
  // A time of 4 means three points, so the path ends at 27 + 10 + 12 = 49. The track name written
  // behind it is not needed for the record to be read.
  const std::size_t path_end = block + 2 + 2 + 1 + 4 + 1 + 4 * 3;
  EXPECT_TRUE(kestrun::decode_preview(std::span(with).first(path_end)).record);
  EXPECT_FALSE(kestrun::decode_preview(std::span(with).first(path_end - 1)).record);
}

}  // namespace

namespace {

TEST(RecordWriter, NameInAnotherCaseRewritesTheSameFile) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  TrackBytes f;
  f.w(0).start_and_finish().colours();
  dir.write("LOOP.RC", f.bytes);
  // The name in the track differs in case from the one on disk. Rewriting must resolve to the
  // existing file, or a second one would appear beside it and the count below would be 2.
  auto track = kestrun::load_track(dos, "loop.rc");
  ASSERT_TRUE(track);
  kestrun::Record rec;
  // A time of 1 is the shortest case: there are no points to store, so the empty path is
  // consistent with it.
  rec.time = 1;
  ASSERT_TRUE(kestrun::write_record(dos, *track, rec));
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
      1);
  EXPECT_GT(dir.read("LOOP.RC").size(), f.bytes.size());
}

}  // namespace
