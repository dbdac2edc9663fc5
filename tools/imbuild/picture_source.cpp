// Picture sources to bytes and back.
#include "picture_source.h"

#include <span>
#include <vector>

#include "formats/picture.h"

namespace imbuild {

namespace {
// Converts a picture between its text source and its file bytes, which are a width, a height and
// then one byte a cell. The two directions mirror each other: parsing ".1F" gives the bytes 3, 1,
// 0, 1, 15, and those come back as ".1f" with a line end. Parsing stops at the first bad line and
// returns no bytes.
constexpr std::size_t kMaxWidth = formats::kMaxPictureWidth, kMaxHeight = formats::kMaxPictureHeight;
constexpr char kDigits[] = "0123456789abcdef";

std::optional<int> colour_of(char c) {
  if (c == '.') return 0;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}
}  // namespace

std::optional<std::string> parse_picture(std::string_view source, std::string& error) {
  std::vector<std::string> rows;
  std::size_t width = 0;
  int line_no = 0;
  for (std::size_t pos = 0; pos < source.size();) {
    std::size_t eol = source.find('\n', pos);
    if (eol == std::string_view::npos) eol = source.size();
    std::string_view line = source.substr(pos, eol - pos);
    // Without a final line end, eol is the source size, so pos lands past it and the loop stops.
    pos = eol + 1;
    ++line_no;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    // Skipped lines have been counted already, so errors give the line number an editor shows. A
    // '#' starts a comment only as the first character; later in a row it is refused as a colour.
    if (line.empty() || line.front() == '#') continue;
    const auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(line_no) + ": " + what;
      return std::nullopt;
    };
    std::string row;
    for (const char c : line) {
      const auto colour = colour_of(c);
      if (!colour) return fail(std::string("'") + c + "' is no colour (0-9, a-f, or '.' for black)");
      row.push_back(static_cast<char>(*colour));
    }
    if (row.size() > kMaxWidth)
      return fail("a row holds at most 78 cells, this one " + std::to_string(row.size()));
    if (rows.empty()) width = row.size();
    if (row.size() != width)
      return fail("every row has " + std::to_string(width) + " cells, this one " +
                  std::to_string(row.size()));
    if (rows.size() == kMaxHeight) return fail("a picture has at most 50 rows");
    rows.push_back(row);
  }
  if (rows.empty()) {
    error = "no picture rows";
    return std::nullopt;
  }
  // The limits above keep both sizes within one byte, and as blank lines are skipped neither can
  // be zero.
  std::string out = {static_cast<char>(width), static_cast<char>(rows.size())};
  for (const auto& row : rows) out += row;
  return out;
}

std::optional<std::string> picture_text(std::string_view bytes) {
  formats::ByteReader in(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                         formats::kDosPastEnd);
  const formats::Picture picture = formats::read_picture(in, {.size_limits = true, .cells_past_end = true});
  if (picture.size_refused) return std::nullopt;
  const auto w = static_cast<std::size_t>(picture.width), h = static_cast<std::size_t>(picture.height);
  std::string out;
  for (std::size_t r = 0; r < h; ++r) {
    for (std::size_t c = 0; c < w; ++c) {
      // A missing cell, read as 26, prints as 'a' (26 % 16 = 10).
      const unsigned colour = picture.cells[r * w + c] % 16u;
      out.push_back(colour == 0 ? '.' : kDigits[colour]);
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace imbuild
