// Reading Hershey ".jhf" files.
#include "jhf.h"

#include <charconv>
#include <fstream>
#include <system_error>

namespace strokefont {

namespace {

// The vertex count field: right-aligned digits, at least 1; anything else is not a Hershey glyph
// line (nullopt).
std::optional<int> vertex_count(const std::string& field) {
  const std::size_t digits = field.find_first_not_of(' ');
  if (digits == std::string::npos) return std::nullopt;
  int count = 0;
  const char* end = field.data() + field.size();
  const auto parsed = std::from_chars(field.data() + digits, end, count);
  if (parsed.ec != std::errc{} || parsed.ptr != end || count < 1) return std::nullopt;
  return count;
}

// The glyph of `count` coordinate pairs: the margins, then the strokes between the pen lifts.
HGlyph glyph_of(const std::string& data, int count) {
  HGlyph g;
  g.left = data[0] - 'R';
  g.right = data[1] - 'R';
  Stroke cur;
  for (int i = 1; i < count; ++i) {
    const char a = data[2 * i], b = data[2 * i + 1];
    if (a == ' ' && b == 'R') {
      if (!cur.empty()) g.strokes.push_back(cur);
      cur.clear();
    } else {
      cur.push_back({a - 'R', b - 'R'});
    }
  }
  if (!cur.empty()) g.strokes.push_back(cur);
  return g;
}

}  // namespace

std::optional<std::vector<HGlyph>> read_jhf(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot be opened";
    return std::nullopt;
  }
  std::vector<HGlyph> out;
  std::string line, pending;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pending += line;
    if (pending.size() < 8) continue;
    const std::string field = pending.substr(5, 3);
    const std::optional<int> count = vertex_count(field);
    if (!count) {
      error = file + ":" + std::to_string(line_number) + ": not a glyph line (vertex count '" + field + "')";
      return std::nullopt;
    }
    if (pending.size() < 8 + 2 * static_cast<size_t>(*count)) continue;  // glyph continues below
    const std::string data = pending.substr(8);
    pending.clear();
    out.push_back(glyph_of(data, *count));
  }
  return out;
}

}  // namespace strokefont
