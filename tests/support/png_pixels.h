// A PNG file read back as 0x00RRGGBB pixels, row by row, for checking what a program drew.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace testing_support {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB

  uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  // How many pixels of the rectangle (x1, y1)-(x2, y2), both corners in, are `colour`.
  int count(int x1, int y1, int x2, int y2, uint32_t colour) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += at(x, y) == colour;
    return n;
  }
};

// nullopt when the file is missing or not a whole PNG.
inline std::optional<Pixels> read_png(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!ok) return std::nullopt;
  Pixels p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  for (std::size_t i = 0; i < p.pixels.size(); ++i)
    p.pixels[i] = uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  return p;
}

}  // namespace testing_support
