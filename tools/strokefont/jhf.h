// The Hershey ".jhf" stroke font files: one glyph a line (continued on the next lines when
// long), read into margins and strokes. The converter's reader, on its own so that the fuzz
// target reads fonts as the converter does.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace strokefont {

struct Point {
  int x, y;
};
using Stroke = std::vector<Point>;
struct HGlyph {
  int left = 0, right = 0;
  std::vector<Stroke> strokes;  // y in Hershey units, down, baseline at +9
};

// One glyph a line: 5 columns number, 3 columns vertex count, then coordinate pairs offset
// by 'R'; the first pair is the left and right margin, " R" lifts the pen. A file that cannot be
// opened or holds a line that is not a glyph gives the reason in `error` and no glyphs, so the
// build stops with a message naming the file instead of a crash or a made-up font.
std::optional<std::vector<HGlyph>> read_jhf(const std::string& file, std::string& error);

}  // namespace strokefont
