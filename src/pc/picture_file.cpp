// Resampling of frames and PNG output through libpng's simplified writer (picture_file.h).
#include "pc/picture_file.h"

#include <png.h>

#include <vector>

namespace pc {

RgbFrame stretched(const RgbFrame& frame, int width, int height) {
  RgbFrame out;
  if (frame.width <= 0 || frame.height <= 0 || width <= 0 || height <= 0 ||
      frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height)
    return out;
  out.width = width;
  out.height = height;
  // The aspect is carried over, not recomputed from the new size.
  out.display_aspect = frame.display_aspect;
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Rounds down, and since y is below height the result stays below frame.height: stretching 400
    // rows to 480 maps row 479 to 399, the last one. The product is taken in long long so that
    // large sizes do not overflow int.
    const int sy = static_cast<int>(static_cast<long long>(y) * frame.height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * frame.width / width);
      out.pixels[static_cast<size_t>(y) * width + x] =
          frame.pixels[static_cast<size_t>(sy) * frame.width + sx];
    }
  }
  return out;
}

bool save_png(const RgbFrame& frame, const std::filesystem::path& file) {
  // Stricter than stretched(): the pixel count must match exactly, because the byte buffer is
  // sized from the vector while libpng reads by width and height.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
    return false;
  // Unpacks each 0x00RRGGBB value into the byte order R, G, B that PNG_FORMAT_RGB expects;
  // 0x9A4010 becomes 9A, 40, 10.
  std::vector<uint8_t> rgb(frame.pixels.size() * 3);
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(frame.pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(frame.pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(frame.pixels[i]);
  }
  // The simplified API wants the structure zeroed and its version set before the call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  // The second 0 is the row stride and means tightly packed rows, as the buffer above has them;
  // the null pointer stands for no colour map.
  const bool ok = png_image_write_to_file(&image, file.string().c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace pc
