// The editor's files without the screen: every track of the suite opened and written again is
// byte for byte the same; the old format saves in the current one; a later-edition track saves
// in either format; files that are no track (or no model set, object list) are refused in words.
#include "drevan/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drevan/document.h"
#include "session.h"

namespace {

using drevan::Format;
using drevan_test::read_file;

std::vector<uint8_t> bytes_of(const std::string& s) {
  return {s.begin(), s.end()};
}

// A file that cannot be opened comes back as an empty vector, not as an error, because read_file
// does not check the stream.
std::vector<uint8_t> data_file(const std::string& name) {
  return bytes_of(read_file(std::filesystem::path(KESTRUN_DATA_DIR) / name));
}

TEST(Files, EveryTrackOfTheSuiteWritesBackByteForByte) {
  for (const char* name :
       {"training.rc", "town.rc", "long.rc", "fixtures/record.rc", "fixtures/badbus.rc", "later/demo.rc"}) {
    SCOPED_TRACE(name);
    const auto bytes = data_file(name);
    // Stops here when the file is missing, so that a wrong path is not mistaken for a decoding
    // failure.
    ASSERT_FALSE(bytes.empty());
    std::string problem;
    const auto doc = drevan::decode_document(bytes, problem);
    ASSERT_TRUE(doc) << problem;
    // Each document is written in the format it was read in; another format would rightly give
    // other bytes.
    EXPECT_EQ(drevan::encode_document(*doc, doc->format), bytes);
  }
}

TEST(Files, KindsOfTrackAreTold) {
  std::string problem;
  EXPECT_EQ(drevan::decode_document(data_file("town.rc"), problem)->format, Format::kCurrent);
  EXPECT_EQ(drevan::decode_document(data_file("later/demo.rc"), problem)->format, Format::kLater);
  EXPECT_EQ(drevan::decode_document(data_file("fixtures/oldformat.rc"), problem)->format, Format::kOld);
  EXPECT_TRUE(drevan::has_record(*drevan::decode_document(data_file("fixtures/record.rc"), problem)));
  EXPECT_EQ(drevan::result_count(*drevan::decode_document(data_file("later/demo.rc"), problem)), 3u);
}

TEST(Files, AnOldTrackSavesInTheCurrentFormatWithTheNewTracksColours) {
  const auto old = data_file("fixtures/oldformat.rc");
  std::string problem;
  const auto doc = drevan::decode_document(old, problem);
  ASSERT_TRUE(doc);
  const auto now = drevan::encode_document(*doc, Format::kCurrent);
  // The old bytes stay unchanged as a prefix and eleven are appended: ten values and the closing
  // 'S'. The size is asserted first because the comparisons below rely on it.
  ASSERT_EQ(now.size(), old.size() + 11);
  EXPECT_TRUE(std::equal(old.begin(), old.end(), now.begin()));
  EXPECT_EQ(std::vector<uint8_t>(now.end() - 11, now.end()),
            (std::vector<uint8_t>{0, 32, 63, 32, 32, 32, 32, 32, 32, 32, 'S'}));
  // Reading the result with the game's own decoder shows that the appended bytes are taken as
  // colours, not merely present.
  const auto track = kestrun::decode_track(now);
  ASSERT_TRUE(track);
  EXPECT_TRUE(track->qcolors);
}

TEST(Files, ALaterTrackSavesInEitherFormat) {
  const auto later = data_file("later/demo.rc");
  std::string problem;
  const auto doc = drevan::decode_document(later, problem);
  ASSERT_TRUE(doc);
  const auto game = drevan::encode_document(*doc, Format::kCurrent);
  const auto track = kestrun::decode_track(game);
  ASSERT_TRUE(track);
  EXPECT_TRUE(track->qcolors);
  EXPECT_EQ(track->col, doc->segments.size());
  EXPECT_EQ(game.back(), 'S');  // the results belong to the later edition only
  // Encoding for the game leaves the document itself untouched, so the results missing from that
  // output are still there for the later format.
  EXPECT_EQ(drevan::encode_document(*doc, Format::kLater), later);
}

TEST(Files, TheRecordIsDroppedOnlyWhenAsked) {
  const auto bytes = data_file("fixtures/record.rc");
  std::string problem;
  auto doc = *drevan::decode_document(bytes, problem);
  // The third argument asks for the record to be dropped. Left out, as two lines below, the record
  // is kept.
  const auto dropped = drevan::encode_document(doc, Format::kCurrent, true);
  EXPECT_FALSE(kestrun::decode_preview(dropped).record);
  EXPECT_TRUE(kestrun::decode_preview(drevan::encode_document(doc, Format::kCurrent)).record);
  // One copy differs only in the start and the other only in a colour. The start counts as
  // geometry and the colour does not, which is what lets a record survive a recolouring.
  drevan::Document moved = doc;
  moved.startx = static_cast<int16_t>(moved.startx + 1);
  EXPECT_FALSE(drevan::same_geometry(doc, moved));
  drevan::Document recoloured = doc;
  recoloured.colours[0].r = 1;
  EXPECT_TRUE(drevan::same_geometry(doc, recoloured));
}

// Every file the editor opens, spoilt in the usual ways: a clear reason, never a crash.
TEST(Files, BadTracksAreRefusedInWords) {
  testing_support::TempDir dir;
  const std::string town = read_file(std::filesystem::path(KESTRUN_DATA_DIR) / "town.rc");
  std::string random(777, '\0');
  uint32_t x = 12345;
  // A fixed seed gives the same 777 bytes on every run, so a failure can be repeated. The unsigned
  // product wraps, and the shift skips the low bits, which vary least in such a generator.
  for (char& c : random) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  std::filesystem::create_directory(dir.path() / "DIR.rc");
  dir.write("EMPTY.rc", "");
  dir.write("ONE.rc", "\x01");
  dir.write("CUT.rc", town.substr(0, town.size() / 2));
  dir.write("RANDOM.rc", random);
  dir.write("MANY.rc", std::string("\xFF\xFF", 2) + std::string(100, '\0'));
  // Forces the length to zero, so the case does not depend on what write does with an empty
  // string.
  std::filesystem::resize_file(dir.path() / "EMPTY.rc", 0);
  {
    // Seeking past the limit and putting one byte makes a file of kMaxEditorFile + 11 bytes
    // without writing them all. The inner scope closes the stream, so the byte is on disk before
    // the file is opened.
    std::ofstream big(dir.path() / "BIG.rc", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(drevan::kMaxEditorFile) + 10);
    big.put(0);
  }
  const pc::Dos dos(dir.path());
  for (const char* name : {"DIR.rc", "EMPTY.rc", "ONE.rc", "CUT.rc", "RANDOM.rc", "MANY.rc", "BIG.rc"}) {
    SCOPED_TRACE(name);
    // Starts as true so that the check below proves open_track cleared it: a file that exists but
    // is refused must not pass for a new track.
    bool is_new = true;
    std::string problem;
    EXPECT_FALSE(drevan::open_track(dos, name, is_new, problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(is_new);
  }
}

TEST(Files, BadModelSetsAndObjectListsAreNotedAndLeftAlone) {
  testing_support::TempDir dir;
  drevan_test::copy_data(dir, "training.rc", "A.rc");
  dir.write("A.D3D", std::string("\x05\x03", 2));  // five models, cut short
  std::filesystem::create_directory(dir.path() / "A.RCM");
  const pc::Dos dos(dir.path());
  bool is_new = false;
  std::string problem;
  const auto opened = drevan::open_track(dos, "A.rc", is_new, problem);
  // The track itself must still open; the spoilt companions only leave their own parts empty, with
  // one note for each.
  ASSERT_TRUE(opened);
  EXPECT_FALSE(opened->models);
  EXPECT_FALSE(opened->scenery);  // an object list that is a directory is never written over
  EXPECT_EQ(opened->notes.size(), 2u);

  // The length is given because the text holds a zero byte, where a plain C string would end.
  dir.write("B.RCM", std::string("\x02\x01\x00", 3));
  std::string why;
  EXPECT_FALSE(drevan::decode_object_list(bytes_of(read_file(dir.path() / "B.RCM")), why));
  EXPECT_FALSE(why.empty());
}

TEST(Files, ASaveThatCannotBeWrittenLeavesTheOldFile) {
  testing_support::TempDir dir;
  // A directory under the track's name makes the write fail on purpose, and it must still be there
  // afterwards.
  std::filesystem::create_directory(dir.path() / "T.rc");
  const pc::Dos dos(dir.path());
  drevan::Work work;
  std::string problem;
  EXPECT_FALSE(drevan::save_track(dos, "T.rc", work, Format::kCurrent, false, nullptr, problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "T.rc"));
}

}  // namespace
