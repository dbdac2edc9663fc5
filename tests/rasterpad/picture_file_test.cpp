// Reading picture files of every header value and many lengths: the size check, the 26 for
// missing bytes, cells modulo 16, nothing written outside the size; and the 8x8 glyphs the
// editing screen is drawn with, by their shapes.
#include "rasterpad/picture_file.h"

#include <gtest/gtest.h>

#include <span>

#include "pc/glyphs.h"
#include "support/temp_dir.h"

namespace rasterpad_test {
namespace {

using rasterpad::ColorGrid;

// Every value of each header byte, against the edge values of the other.
std::vector<std::pair<int, int>> headers() {
  std::vector<std::pair<int, int>> out;
  for (const int edge : {0, 1, 2, 49, 50, 51, 77, 78, 79, 128, 255})
    for (int v = 0; v < 256; ++v) {
      out.emplace_back(v, edge);
      out.emplace_back(edge, v);
    }
  return out;
}

TEST(PictureFileTest, EveryHeaderValueIsReadOrRefusedAsTheSizeRuleSays) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  for (const auto& [w, h] : headers()) {
    const int cells = w * h;
    // Four lengths in turn: header only, one cell short, exact, a few bytes more.
    const int lengths[4] = {0, cells > 0 ? cells - 1 : 0, cells, cells + 3};
    const int length = std::min(lengths[(w + h) % 4], 4000);
    std::string content = {static_cast<char>(w), static_cast<char>(h)};
    for (int i = 0; i < length; ++i) content.push_back(static_cast<char>(i * 7 + w));
    dir.write("p.im", content);
    auto file = rasterpad::open_picture(dos, "p.im");
    ASSERT_TRUE(file);
    ColorGrid color;
    for (auto& column : color) column.fill(0xEE);
    int16_t x = 0, y = 0;
    const bool ok = rasterpad::read_picture(*file, x, y, color);
    ASSERT_EQ(ok, w >= 1 && w <= 78 && h >= 1 && h <= 50) << w << "x" << h;
    ASSERT_EQ(x, w);
    ASSERT_EQ(y, h);
    for (int c = 0; c <= 78; ++c)
      for (int r = 0; r <= 50; ++r) {
        const bool inside = ok && c >= 1 && c <= w && r >= 1 && r <= h;
        const int i = (r - 1) * w + (c - 1);
        const int expected = !inside ? 0xEE : i < length ? static_cast<uint8_t>(i * 7 + w) % 16 : 10;
        ASSERT_EQ(color[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)], expected)
            << w << "x" << h << " cell " << c << "," << r;
      }
  }
}

TEST(PictureFileTest, OnlyPlainFilesOpen) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  std::filesystem::create_directory(dir.path() / "d.im");
  dir.write("f.im", "\x01\x01\x02");
  std::filesystem::create_symlink(dir.path() / "f.im", dir.path() / "link.im");
  EXPECT_TRUE(rasterpad::open_picture(dos, "f.im"));
  EXPECT_TRUE(rasterpad::open_picture(dos, "F.IM"));  // found without case, as on DOS
  EXPECT_TRUE(rasterpad::open_picture(dos, "link.im"));
  EXPECT_FALSE(rasterpad::open_picture(dos, "d.im"));
  EXPECT_FALSE(rasterpad::open_picture(dos, "missing.im"));
  EXPECT_FALSE(rasterpad::open_picture(dos, "/dev/zero"));
  EXPECT_FALSE(rasterpad::open_picture(dos, ""));
}

// One row of a glyph as '#' and '.'.
std::string glyph_row(int ch, int line) {
  const uint8_t bits = pc::glyphs8x8()[static_cast<std::size_t>(ch * 8 + line)];
  std::string s;
  for (int k = 0; k < 8; ++k) s.push_back((bits & (0x80 >> k)) ? '#' : '.');
  return s;
}

int set_pixels(const std::string& row) {
  return static_cast<int>(std::count(row.begin(), row.end(), '#'));
}

TEST(GlyphShapesTest, TheEditorsCharactersHaveTheirShapes) {
  // 219 full block; 205 two full horizontal lines; 186 two vertical lines in every row.
  for (int line = 0; line < 8; ++line) EXPECT_EQ(glyph_row(219, line), "########");
  int full_lines = 0;
  for (int line = 0; line < 8; ++line) full_lines += glyph_row(205, line) == "########";
  EXPECT_EQ(full_lines, 2);
  for (int line = 0; line < 8; ++line) {
    const std::string r = glyph_row(186, line);
    EXPECT_EQ(r, glyph_row(186, 0));
    EXPECT_EQ(set_pixels(r), 4) << r;  // two strokes of two pixels
  }
  // 206, the handle: the double cross reaches all four edges.
  bool top = false, bottom = false, left = false, right = false;
  for (int k = 0; k < 8; ++k) {
    top |= glyph_row(206, 0)[k] == '#';
    bottom |= glyph_row(206, 7)[k] == '#';
  }
  for (int line = 0; line < 8; ++line) {
    left |= glyph_row(206, line)[0] == '#';
    right |= glyph_row(206, line)[7] == '#';
  }
  EXPECT_TRUE(top && bottom && left && right);
  // The triangles: 16 points right (widest column on the left), 17 left, 30 up, 31 down.
  const auto column_count = [](int ch, int k) {
    int n = 0;
    for (int line = 0; line < 8; ++line) n += glyph_row(ch, line)[k] == '#';
    return n;
  };
  EXPECT_GT(column_count(16, 0), column_count(16, 5));
  EXPECT_GT(column_count(17, 6), column_count(17, 1));
  int widest30 = 0, widest31 = 0;
  for (int line = 0; line < 8; ++line) {
    if (set_pixels(glyph_row(30, line)) > set_pixels(glyph_row(30, widest30))) widest30 = line;
    if (set_pixels(glyph_row(31, line)) > set_pixels(glyph_row(31, widest31))) widest31 = line;
  }
  EXPECT_GT(widest30, 3);  // the base of the up triangle is at the bottom
  EXPECT_LT(widest31, 4);
  // The box corners of the dialogs: 201 opens right and down, 188 left and up.
  EXPECT_EQ(glyph_row(201, 0)[0], '.');
  EXPECT_EQ(glyph_row(201, 7)[7], '.');
  EXPECT_EQ(glyph_row(188, 7)[7], '.');
}

}  // namespace
}  // namespace rasterpad_test
