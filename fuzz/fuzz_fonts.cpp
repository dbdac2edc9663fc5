// Fuzz target for the font converters' readers: the PSF1 console font parser (fontconv) and the
// Hershey ".jhf" stroke font reader (strokefont), on any bytes. A parsed PSF1 font holds exactly
// 256 glyphs of the height asked for; the stroke reader gives glyphs or a message, never a crash.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fontconv/psf1.h"
#include "fuzz_support.h"
#include "strokefont/jhf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz_support::require;
  const std::vector<uint8_t> bytes(data, data + size);
  for (const int height : {8, 16}) {
    fontconv::Psf1Font font;
    std::string error;
    if (fontconv::parse_psf1(bytes, height, font, error))
      require(font.height == height && font.glyphs.size() == 256u * static_cast<std::size_t>(height));
    else
      require(!error.empty());
  }
  // The stroke reader opens a file by name: the input goes to one scratch file.
  static const std::string file = (fuzz_support::scratch_dir() / "font.jhf").string();
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::string error;
  const auto glyphs = strokefont::read_jhf(file, error);
  require(glyphs.has_value() || !error.empty());
  return 0;
}
