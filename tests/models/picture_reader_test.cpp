// The ".im" reader under each program's rules: the editor's and imbuild's size limits, the model
// editor's cells past the end (26), the game's stop at the end of the file.
#include <gtest/gtest.h>

#include <vector>

#include "formats/picture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr formats::PictureRules kEditor{.size_limits = true, .cells_past_end = true};
constexpr formats::PictureRules kModelEditorButton{.size_limits = false, .cells_past_end = true};
constexpr formats::PictureRules kGameButton{.size_limits = false, .cells_past_end = false};

// `cells` is the exact expected content, so its length counts too: it is shorter than width *
// height when missing cells are not filled in.
struct Case {
  const char* what;
  Bytes file;
  formats::PictureRules rules;
  int width, height;
  bool refused;
  Bytes cells;
};

// A file is a width byte, a height byte and then the cells. A refused picture still reports the
// size it read but holds no cells. The largest accepted size is 78 x 50, and the rows with 79 and
// 51 sit just past each limit.
TEST(PictureReader, EachProgramsRules) {
  const Case cases[] = {
      {"whole, bytes after the cells ignored", {2, 1, 0x13, 4, 9}, kEditor, 2, 1, false, {0x13, 4}},
      {"cut short: the editor reads 26", {2, 2, 1, 2, 3}, kEditor, 2, 2, false, {1, 2, 3, 26}},
      {"cut short: the model editor reads 26", {2, 2, 1}, kModelEditorButton, 2, 2, false, {1, 26, 26, 26}},
      {"cut short: the game shows what is there", {2, 2, 1, 2, 3}, kGameButton, 2, 2, false, {1, 2, 3}},
      {"empty: the size reads 26 x 26", {}, kGameButton, 26, 26, false, {}},
      {"empty: the editor takes 26 x 26 of 26", {}, kEditor, 26, 26, false, Bytes(26 * 26, 26)},
      {"width 0 refused by the editor", {0, 5, 1}, kEditor, 0, 5, true, {}},
      {"width 0 draws nothing on a button", {0, 5, 1}, kModelEditorButton, 0, 5, false, {}},
      {"width 79 refused", {79, 1}, kEditor, 79, 1, true, {}},
      {"height 51 refused", {1, 51}, kEditor, 1, 51, true, {}},
      {"78 x 50 taken", {78, 50}, kEditor, 78, 50, false, Bytes(78 * 50, 26)},
      {"a button takes 200 wide", {200, 1, 7}, kGameButton, 200, 1, false, {7}},
  };
  for (const Case& c : cases) {
    // The past-the-end byte is 26, and it also stands in for a missing width or height. That is
    // why an empty file reads as 26 x 26 even under the game's rules, where cells_past_end governs
    // the cells alone.
    formats::ByteReader in(c.file, formats::kDosPastEnd);
    const formats::Picture p = formats::read_picture(in, c.rules);
    EXPECT_EQ(p.width, c.width) << c.what;
    EXPECT_EQ(p.height, c.height) << c.what;
    EXPECT_EQ(p.size_refused, c.refused) << c.what;
    EXPECT_EQ(p.cells, c.cells) << c.what;
  }
}

}  // namespace
