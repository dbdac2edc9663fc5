// Builds the VGA default palette once. Entries 32..247 are nine circles of 24 hues: each circle
// runs blue, magenta, red, yellow, green, cyan and back with four steps between the primaries.
#include "pc/vga_palette.h"

namespace pc {

namespace {

constexpr std::array<std::array<uint8_t, 3>, 16> kEga = {{{0, 0, 0},
                                                          {0, 0, 42},
                                                          {0, 42, 0},
                                                          {0, 42, 42},
                                                          {42, 0, 0},
                                                          {42, 0, 42},
                                                          {42, 21, 0},
                                                          {42, 42, 42},
                                                          {21, 21, 21},
                                                          {21, 21, 63},
                                                          {21, 63, 21},
                                                          {21, 63, 63},
                                                          {63, 21, 21},
                                                          {63, 21, 63},
                                                          {63, 63, 21},
                                                          {63, 63, 63}}};

constexpr std::array<uint8_t, 16> kGrey = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Levels of one hue circle: low, three steps, high.
constexpr std::array<std::array<uint8_t, 5>, 9> kCircles = {{{0, 16, 31, 47, 63},
                                                             {31, 39, 47, 55, 63},
                                                             {45, 49, 54, 58, 63},
                                                             {0, 7, 14, 21, 28},
                                                             {14, 17, 21, 24, 28},
                                                             {20, 22, 24, 26, 28},
                                                             {0, 4, 8, 12, 16},
                                                             {8, 10, 12, 14, 16},
                                                             {11, 12, 13, 15, 16}}};

DacTable build() {
  DacTable t{};
  for (int i = 0; i < 16; ++i) t[static_cast<std::size_t>(i)] = kEga[static_cast<std::size_t>(i)];
  for (int i = 0; i < 16; ++i) {
    const uint8_t g = kGrey[static_cast<std::size_t>(i)];
    t[static_cast<std::size_t>(16 + i)] = {g, g, g};
  }
  int n = 32;
  for (const auto& lv : kCircles) {
    // For each of the 24 hues, the level index (0 low .. 4 high) of R, G and B.
    for (int h = 0; h < 24; ++h) {
      const int seg = h / 4, step = h % 4;
      int r = 0, g = 0, b = 0;
      switch (seg) {
        case 0:
          r = step, g = 0, b = 4;
          break;  // blue -> magenta: red rises
        case 1:
          r = 4, g = 0, b = 4 - step;
          break;  // magenta -> red: blue falls
        case 2:
          r = 4, g = step, b = 0;
          break;  // red -> yellow: green rises
        case 3:
          r = 4 - step, g = 4, b = 0;
          break;  // yellow -> green: red falls
        case 4:
          r = 0, g = 4, b = step;
          break;  // green -> cyan: blue rises
        default:
          r = 0, g = 4 - step, b = 4;
          break;  // cyan -> blue: green falls
      }
      t[static_cast<std::size_t>(n++)] = {lv[static_cast<std::size_t>(r)], lv[static_cast<std::size_t>(g)],
                                          lv[static_cast<std::size_t>(b)]};
    }
  }
  return t;  // 248..255 stay black
}

}  // namespace

const DacTable& vga_default_palette() {
  static const DacTable table = build();
  return table;
}

}  // namespace pc
