// The demo pictures' sources: the text form's rules and mistakes, the way back from bytes, and
// every committed source shown by the editor cell for cell as its digits say.
#include "picture_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "session.h"

namespace rasterpad_test {
namespace {

// Comment lines and blank lines add no row, the carriage return before a newline is dropped, and
// digits count in either case. The two rows left give width 3 and height 2, then six cells, with
// 'A' as 10 and '.' as 0.
TEST(PictureSourceTest, RowsOfDigitsBecomeWidthHeightAndCells) {
  std::string error;
  const auto b = imbuild::parse_picture("# a comment\n123\n\n4A.\r\n", error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(*b, bytes({3, 2, 1, 2, 3, 4, 10, 0}));
}

// The name becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores. The error is compared whole, wording included.
struct BadSource {
  const char* name;
  const char* text;
  const char* error;
};

class BadSourceTest : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadSourceTest, IsRefusedWithItsLine) {
  std::string error;
  EXPECT_FALSE(imbuild::parse_picture(GetParam().text, error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BadSourceTest,
    ::testing::Values(BadSource{"empty", "# nothing\n", "no picture rows"},
                      BadSource{"no_colour", "12\n1g\n",
                                "line 2: 'g' is no colour (0-9, a-f, or '.' for black)"},
                      BadSource{"ragged", "123\n12\n", "line 2: every row has 3 cells, this one 2"},
                      BadSource{"bad_digit_after_comment", "# x\n12 3\n",
                                "line 2: ' ' is no colour (0-9, a-f, or '.' for black)"}),
    [](const auto& info) { return std::string(info.param.name); });

// One error string serves all the calls, so the last check also shows that a new message replaces
// the old one.
TEST(PictureSourceTest, TheSizeLimitsAreTheEditors) {
  std::string error;
  EXPECT_TRUE(imbuild::parse_picture(std::string(78, 'f'), error));
  EXPECT_FALSE(imbuild::parse_picture(std::string(79, 'f'), error));
  EXPECT_EQ(error, "line 1: a row holds at most 78 cells, this one 79");
  std::string rows;
  for (int i = 0; i < 50; ++i) rows += "1\n";
  EXPECT_TRUE(imbuild::parse_picture(rows, error));
  EXPECT_FALSE(imbuild::parse_picture(rows + "1\n", error));
  EXPECT_EQ(error, "line 51: a picture has at most 50 rows");
}

TEST(PictureSourceTest, BytesGoBackToTextAsTheEditorReadsThem) {
  EXPECT_EQ(imbuild::picture_text(bytes({3, 2, 1, 2, 3, 4, 10, 0})), "123\n4a.\n");
  EXPECT_EQ(imbuild::picture_text(bytes({2, 1, 31})), "fa\n");  // 31 mod 16, then a missing 26
  // Both header bytes are missing and read as 26; each of the 26 rows is 26 digits and a newline,
  // 27 characters.
  EXPECT_EQ(imbuild::picture_text("")->size(), 26u * 27);       // 26 x 26 light green, as the editor opens it
  EXPECT_EQ(imbuild::picture_text(bytes({0, 1})), std::nullopt);
  EXPECT_EQ(imbuild::picture_text(bytes({1, 51})), std::nullopt);
}

// Binary mode keeps line ends as they are on disk, so the parser sees any carriage returns itself.
std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Each committed source, built, opens in the editor showing each cell in its digit's colour.
TEST(PictureSourceTest, EveryDemoPictureShowsInTheEditorAsItsSourceSays) {
  const std::filesystem::path sources = std::filesystem::path(KESTRUN_SOURCE_DIR) / "data" / "pictures";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sources)) {
    if (entry.path().extension() != ".picture") continue;
    ++seen;
    std::string error;
    const auto picture_bytes = imbuild::parse_picture(read_text(entry.path()), error);
    ASSERT_TRUE(picture_bytes) << entry.path() << ": " << error;
    // A new directory for each source, so a shot left by the previous one can't be read by
    // mistake.
    testing_support::TempDir dir;
    dir.write("demo.im", *picture_bytes);
    Script s;
    s.settle().shot("demo.png").key("Esc").wait(3).quit();
    ASSERT_EQ(run_rasterpad(dir, s, {"demo.im"}), 0);
    const Screen screen = shot(dir, "demo.png");
    const int w = static_cast<uint8_t>((*picture_bytes)[0]), h = static_cast<uint8_t>((*picture_bytes)[1]);
    for (int r = 1; r <= h; ++r)
      for (int c = 1; c <= w; ++c) {
        // Picture and screen cells share the same 1-based coordinates. With w = 3, cell (1, 2) is
        // byte 2 + 3 + 0 = 5, the fourth after the header.
        const int colour = (*picture_bytes)[static_cast<std::size_t>(2 + (r - 1) * w + (c - 1))];
        if (colour == 0)
          EXPECT_EQ(screen.solid(c, r), 0x000000u) << entry.path().filename() << " " << c << "," << r;
        else
          EXPECT_TRUE(screen.cell_is(c, r, 219, static_cast<uint8_t>(colour)))
              << entry.path().filename() << " " << c << "," << r;
      }
    // And the file was left as it was: nothing changed, nothing asked.
    EXPECT_EQ(dir.read("demo.im"), *picture_bytes);
  }
  // Without this, a directory with no sources would pass, as the loop would check nothing.
  EXPECT_GE(seen, 3);
}

}  // namespace
}  // namespace rasterpad_test
