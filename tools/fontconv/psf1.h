// Reader of PSF1 console fonts (plain or gzip-compressed): the first 256 glyphs, rows top first,
// bit 7 the leftmost pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontconv {

struct Psf1Font {
  int height = 0;               // bytes (rows) per glyph
  std::vector<uint8_t> glyphs;  // 256 * height bytes
};

// Reads `path`; a glyph height other than `expected_height` is an error. On failure returns
// false and puts a message naming the file into `error`.
bool read_psf1(const std::string& path, int expected_height, Psf1Font& font, std::string& error);

// Parses the bytes of an uncompressed PSF1 file.
bool parse_psf1(const std::vector<uint8_t>& bytes, int expected_height, Psf1Font& font, std::string& error);

}  // namespace fontconv
