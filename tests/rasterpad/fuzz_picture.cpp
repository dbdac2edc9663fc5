// Fuzz target for the picture reader and the picture sources: arbitrary bytes read as a ".im"
// file through the DOS file services (a good size must read back the same after writing), and
// as a picture source (what parses must go back to the same text).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc/dos.h"
#include "picture_source.h"
#include "rasterpad/picture_file.h"
#include "support/temp_dir.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  dir.write("f.im", bytes);

  rasterpad::ColorGrid color{};
  int16_t x = 0, y = 0;
  bool ok = false;
  {
    auto file = rasterpad::open_picture(dos, "f.im");
    check(file.has_value());
    ok = rasterpad::read_picture(*file, x, y, color);
  }
  check(ok == (x >= 1 && x <= rasterpad::kMaxWidth && y >= 1 && y <= rasterpad::kMaxHeight));
  const auto text = imbuild::picture_text(bytes);
  check(text.has_value() == ok);
  if (ok) {
    // The cells as read, written back as a file and read again: the same picture.
    std::string again = {static_cast<char>(x), static_cast<char>(y)};
    for (int r = 1; r <= y; ++r)
      for (int c = 1; c <= x; ++c) {
        check(color[c][r] < 16);
        again.push_back(static_cast<char>(color[c][r]));
      }
    std::string error;
    const auto parsed = imbuild::parse_picture(*text, error);
    check(parsed.has_value() && *parsed == again);
  }

  std::string error;
  if (const auto parsed = imbuild::parse_picture(bytes, error)) {
    const auto back = imbuild::picture_text(*parsed);
    check(back.has_value());
    std::string error2;
    check(imbuild::parse_picture(*back, error2) == parsed);
  }
  return 0;
}
