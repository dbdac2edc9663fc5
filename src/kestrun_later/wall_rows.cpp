// The wall painter row by row (see wall_rows.h).
#include "kestrun_later/wall_rows.h"

#include <algorithm>
#include <cstring>

namespace kestrun_later {

namespace {

// Sixteen pixels at a time (the compilers' vector types: plain instructions on every processor).
using Bytes16 = uint8_t __attribute__((vector_size(16)));

Bytes16 load16(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void store16(uint8_t* p, Bytes16 v) {
  std::memcpy(p, &v, sizeof v);
}

// The 4x4 ordered dither's thresholds along a row, for each of the four rows of its pattern, times
// 16 (where the fog level lies in a wall pixel): a pixel shows the sky where its threshold is below
// the level.
constexpr std::array<std::array<uint8_t, WallRows::kWidth>, 4> kThresholds = [] {
  constexpr std::array<uint8_t, 16> kBayer = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  std::array<std::array<uint8_t, WallRows::kWidth>, 4> t{};
  for (std::size_t y = 0; y < 4; ++y)
    for (std::size_t x = 0; x < WallRows::kWidth; ++x)
      t[y][x] = static_cast<uint8_t>(kBayer[y * 4 + (x & 3)] << 4);
  return t;
}();

}  // namespace

void WallRows::start() {
  if (last_ >= 0) std::fill(delta_.begin(), delta_.end(), 0);  // a frame left unpainted
  first_ = kHeight + 1;
  last_ = -1;
}

void WallRows::paint(std::span<uint8_t> page, std::span<const uint8_t> under, uint8_t sky) {
  constexpr auto kRow = static_cast<std::size_t>(kWidth);
  const std::size_t rows = std::min(page.size(), under.size()) / kRow;
  const auto copy_rows = [&](std::size_t from, std::size_t to) {
    if (from < to) std::memcpy(page.data() + from * kRow, under.data() + from * kRow, (to - from) * kRow);
  };
  if (last_ < 0) {
    copy_rows(0, std::min(rows, std::size_t{kHeight}));
    return;
  }
  const auto first = static_cast<std::size_t>(first_), last = static_cast<std::size_t>(last_);
  copy_rows(0, std::min(first, rows));
  pixel_.fill(0);
  const Bytes16 skies = Bytes16{} + sky, zero{};
  for (std::size_t y = first; y <= last; ++y) {
    uint8_t* const delta = delta_.data() + y * kRow;
    const bool shown = y < kHeight && y < rows;
    const uint8_t* const below = under.data() + (shown ? y * kRow : 0);
    uint8_t* const out = page.data() + (shown ? y * kRow : 0);
    const uint8_t* const threshold = kThresholds[y & 3].data();
    for (std::size_t x = 0; x < kRow; x += 16) {
      const Bytes16 p = load16(pixel_.data() + x) ^ load16(delta + x);
      store16(pixel_.data() + x, p);
      store16(delta + x, zero);
      if (!shown) continue;
      // The wall's colour, or the sky where the dither's threshold lies below the fog level.
      const auto fogged = reinterpret_cast<Bytes16>(load16(threshold + x) < (p & 0xF0));
      const Bytes16 colour = p & 7;
      const Bytes16 wall = colour ^ ((colour ^ skies) & fogged);
      const auto wall_shows = reinterpret_cast<Bytes16>((p & 8) != 0);
      const Bytes16 ground = load16(below + x);
      store16(out + x, ground ^ ((ground ^ wall) & wall_shows));
    }
  }
  copy_rows(last + 1, std::min(rows, std::size_t{kHeight}));
  first_ = kHeight + 1;
  last_ = -1;
}

}  // namespace kestrun_later
