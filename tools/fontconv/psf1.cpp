// PSF1 parsing: a 4-byte header (magic 36h 04h, mode, glyph height), then the glyph bitmaps.
#include "psf1.h"

#include <zlib.h>

#include <cstdio>

namespace fontconv {

namespace {

constexpr uint8_t kMagic0 = 0x36;
constexpr uint8_t kMagic1 = 0x04;
constexpr int kGlyphs = 256;

}  // namespace

bool parse_psf1(const std::vector<uint8_t>& bytes, int expected_height, Psf1Font& font, std::string& error) {
  // The size test comes first so that the header bytes can be indexed. The mode byte, bytes[2], is
  // not examined.
  if (bytes.size() < 4 || bytes[0] != kMagic0 || bytes[1] != kMagic1) {
    error = "not a PSF1 font (bad magic)";
    return false;
  }
  const int height = bytes[3];
  if (height != expected_height) {
    error = "glyph height is " + std::to_string(height) + ", expected " + std::to_string(expected_height);
    return false;
  }
  // At height 16 this is 4 + 256 * 16 = 4100 bytes.
  const std::size_t need = 4 + static_cast<std::size_t>(kGlyphs) * height;
  if (bytes.size() < need) {
    error =
        "file is short: " + std::to_string(bytes.size()) + " bytes, 256 glyphs need " + std::to_string(need);
    return false;
  }
  // The font is written only after every check has passed, so a failed parse leaves it as it was.
  // Bytes past the 256th glyph are dropped.
  font.height = height;
  font.glyphs.assign(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(need));
  return true;
}

bool read_psf1(const std::string& path, int expected_height, Psf1Font& font, std::string& error) {
  // gzopen reads uncompressed files transparently too.
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) {
    error = path + ": cannot open";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  for (;;) {
    const int n = gzread(in, buffer, sizeof buffer);
    if (n < 0) {
      int code = 0;
      // The message belongs to the stream, so it is copied into the string before gzclose.
      error = path + ": read error (" + gzerror(in, &code) + ")";
      gzclose(in);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
    // Counts decompressed bytes after each chunk, so a small file that expands enormously stops at
    // no more than 1 MiB plus one 4096-byte buffer.
    if (bytes.size() > (1u << 20)) {
      error = path + ": too large for a console font";
      gzclose(in);
      return false;
    }
  }
  gzclose(in);
  if (!parse_psf1(bytes, expected_height, font, error)) {
    // parse_psf1 knows no file name, so the path is put in front here.
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace fontconv
