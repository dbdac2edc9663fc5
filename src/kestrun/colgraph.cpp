// The race screen's graphics library: mode switch, frame and font table, clipped primitives.
#include "kestrun/colgraph.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "pc/dos.h"
#include "text/cp866.h"

namespace kestrun {

namespace {

// Frame plus character table: what the race screen needs from the heap.
constexpr uint32_t kMemoryNeeded = 64000 + CharsSize;

// n / d rounded to the nearest integer, ties to the even neighbour; 0 when d is 0.
int64_t nearest_fraction(int64_t n, int64_t d) {
  if (d == 0) return 0;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  int64_t q = n / d, r = n % d;  // q rounds toward zero, r has the sign of n
  if (r < 0) {
    --q;
    r += d;
  }
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
  return q;
}

void print_to_host(std::string_view cp866_line) {
  const std::string line = text::to_utf8(cp866_line) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

ColGraph::ColGraph(pc::Pc& pc) : pc_(pc) {}

void ColGraph::bInitGraph() {
  VideoSize = 64000;
  const uint32_t free_bytes = pc_.memAvail();
  if (free_bytes < kMemoryNeeded) {
    // Reported before the video mode is touched, so the text stays readable.
    print_to_host(std::string("Не хватает памяти. Осталось всего "_cp) + std::to_string(free_bytes) +
                  std::string(" байт."_cp));
    print_to_host(std::string("Всего для инициализации надо "_cp) + std::to_string(kMemoryNeeded) +
                  std::string(" байт."_cp));
    std::fflush(stdout);
    pc_.halt(203);
  }
  // Opened again without a close: the mode to restore is still the one from the first time.
  if (!is_open()) StartMode = pc_.bios_get_mode();
  pc_.bios_set_mode(pc::kMode13h);
  MaxX = bGetMaxX = kFrameWidth - 1;
  MaxY = bGetMaxY = kFrameHeight - 1;
  // Both blocks start zeroed: a frame drawn before it is painted and text drawn without a font
  // then show black / nothing instead of stale memory.
  Buffer = std::make_unique<TLayer>();
  Chars = std::make_unique<TCharTable>();
}

void ColGraph::bCloseGraph() {
  if (!is_open()) return;
  pc_.bios_set_mode(StartMode);
  Buffer.reset();
  Chars.reset();
}

void ColGraph::bReadCharTable(std::string_view FileName) {
  if (!Chars) return;
  auto file = pc::File::open_read(pc_.dos(), FileName);
  if (!file) return;
  // A short file fills what it holds; the rest of the table is blank rather than the
  // end-of-file byte pattern a plain read would leave.
  TCharTable table{};
  const std::size_t got = file->read(table);
  std::fill(table.begin() + static_cast<std::ptrdiff_t>(got), table.end(), uint8_t{0});
  *Chars = table;
  file->close();
}

void ColGraph::bSetRGB(uint8_t Number, uint8_t R, uint8_t G, uint8_t B) {
  pc_.outp(0x3C8, Number);
  pc_.outp(0x3C9, R);
  pc_.outp(0x3C9, G);
  pc_.outp(0x3C9, B);
}

void ColGraph::bOutBuffer() {
  if (!Buffer) return;
  ++FramesShown;
  const std::span<uint8_t> screen = pc_.mode13_memory();
  std::copy_n(Buffer->begin(), std::min<std::size_t>(VideoSize, screen.size()), screen.begin());
}

void ColGraph::bVertLine(int X, int Y1, int Y2, uint8_t Color) {
  if (!Buffer || X < 0 || X > MaxX) return;
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (Y1 > MaxY || Y2 < 0) return;
  Y1 = std::max(Y1, 0);
  Y2 = std::min<int>(Y2, MaxY);
  uint8_t* p = Buffer->data() + static_cast<std::size_t>(Y1) * kFrameWidth + X;
  for (int y = Y1; y <= Y2; ++y, p += kFrameWidth) *p = Color;
}

void ColGraph::bHorLine(int X1, int X2, int Y, uint8_t Color) {
  if (!Buffer || Y < 0 || Y > MaxY) return;
  if (X2 < X1) std::swap(X1, X2);
  if (X1 > MaxX || X2 < 0) return;
  X1 = std::max(X1, 0);
  X2 = std::min<int>(X2, MaxX);
  uint8_t* row = Buffer->data() + static_cast<std::size_t>(Y) * kFrameWidth;
  std::fill(row + X1, row + X2 + 1, Color);
}

namespace {

// The walk of a line: `major` steps along its longer axis, and a step across it where the error
// term is not negative; plot() at the start and after every step.
template <class Along, class Across, class Plot>
void line_walk(int64_t major, int64_t minor, Along along, Across across, Plot plot) {
  plot();
  int64_t D = 2 * minor - major;
  for (int64_t n = major; n > 0; --n) {
    along();
    if (D < 0) {
      D += 2 * minor;
    } else {
      across();
      D += 2 * (minor - major);
    }
    plot();
  }
}

}  // namespace

void ColGraph::bLine(int X1, int Y1, int X2, int Y2, uint8_t Color) {
  // A line wholly on the far side of one frame edge plots nothing; skip its walk.
  if ((X1 < 0 && X2 < 0) || (Y1 < 0 && Y2 < 0) || (X1 > MaxX && X2 > MaxX) || (Y1 > MaxY && Y2 > MaxY))
    return;
  // 64-bit error terms: callers may pass any int, far outside the frame.
  const int64_t DX = std::abs(int64_t{X2} - X1), DY = std::abs(int64_t{Y2} - Y1);
  const int NX = X1 > X2 ? -1 : 1, NY = Y1 > Y2 ? -1 : 1;
  if (Buffer && std::min(X1, X2) >= 0 && std::max(X1, X2) <= MaxX && std::min(Y1, Y2) >= 0 &&
      std::max(Y1, Y2) <= MaxY) {
    // Both ends in the frame: so is every pixel between, and none needs clipping.
    uint8_t* p = Buffer->data() + static_cast<std::ptrdiff_t>(Y1) * kFrameWidth + X1;
    const std::ptrdiff_t sx = NX, sy = static_cast<std::ptrdiff_t>(NY) * kFrameWidth;
    const auto plot = [&] { *p = Color; };
    if (DY < DX)
      line_walk(DX, DY, [&] { p += sx; }, [&] { p += sy; }, plot);
    else
      line_walk(DY, DX, [&] { p += sy; }, [&] { p += sx; }, plot);
    return;
  }
  int X = X1, Y = Y1;
  const auto plot = [&] { bPutPixel(X, Y, Color); };
  if (DY < DX)
    line_walk(DX, DY, [&] { X += NX; }, [&] { Y += NY; }, plot);
  else
    line_walk(DY, DX, [&] { Y += NY; }, [&] { X += NX; }, plot);
}

void ColGraph::bRectangle(int X1, int Y1, int X2, int Y2, uint8_t Color) {
  bHorLine(X1, X2, Y1, Color);
  bHorLine(X1, X2, Y2, Color);
  bVertLine(X1, Y1, Y2, Color);
  bVertLine(X2, Y1, Y2, Color);
}

void ColGraph::bBar(int X1, int Y1, int X2, int Y2, uint8_t Color) {
  // The bar's columns, each a vertical line from Y1 to Y2, clipped to the frame; filled row by
  // row, which covers the same pixels.
  if (!Buffer) return;
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  X1 = std::max(X1, 0);
  X2 = std::min<int>(X2, MaxX);
  Y1 = std::max(Y1, 0);
  Y2 = std::min<int>(Y2, MaxY);
  if (X1 > X2 || Y1 > Y2) return;
  uint8_t* row = Buffer->data() + static_cast<std::size_t>(Y1) * kFrameWidth;
  for (int y = Y1; y <= Y2; ++y, row += kFrameWidth) std::fill(row + X1, row + X2 + 1, Color);
}

namespace {

// The midpoint circle walk of radius R: visit(x, y) for each step of the first octant, x rising
// from 0 while y >= x. The circle and the ellipse share it.
template <typename Visit>
void midpoint_walk(int R, Visit visit) {
  int64_t x = 0, y = R, D = 3 - 2 * int64_t{R};
  while (y >= x) {
    visit(static_cast<int>(x), static_cast<int>(y));
    if (D < 0) {
      D += 4 * x + 6;
    } else {
      D += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
}

}  // namespace

// The four mirror images (X +- dx, Y +- dy), in the order the outlines plot them.
void ColGraph::plot_mirrored(int X, int Y, int dx, int dy, uint8_t Color) {
  bPutPixel(X + dx, Y + dy, Color);
  bPutPixel(X - dx, Y + dy, Color);
  bPutPixel(X + dx, Y - dy, Color);
  bPutPixel(X - dx, Y - dy, Color);
}

void ColGraph::bCircle(int X, int Y, int R, uint8_t Color) {
  // The circle's box misses the frame: nothing of it can show.
  if (int64_t{X} + R < 0 || int64_t{X} - R > MaxX || int64_t{Y} + R < 0 || int64_t{Y} - R > MaxY) return;
  midpoint_walk(R, [&](int x, int y) {
    plot_mirrored(X, Y, x, y, Color);
    plot_mirrored(X, Y, y, x, Color);
  });
}

void ColGraph::bEllipse(int X, int Y, int Rx, int Ry, uint8_t Color) {
  const int64_t ax = std::abs(int64_t{Rx}), ay = std::abs(int64_t{Ry});
  if (int64_t{X} + ax < 0 || int64_t{X} - ax > MaxX || int64_t{Y} + ay < 0 || int64_t{Y} - ay > MaxY) return;
  const bool wide = Ry < Rx;
  const int R = wide ? Rx : Ry;
  const int64_t other = wide ? Ry : Rx;
  // v scaled by other / R, rounded to the nearest integer with ties to even. Worked out on the
  // exact fraction: a binary factor such as 10/28 puts 21 * 10/28 = 7.5 a hair below the tie.
  // A point ellipse (larger half-axis 0) would divide 0 by 0; its one pixel is the centre.
  const auto scaled = [other, R](int64_t v) { return static_cast<int>(nearest_fraction(v * other, R)); };
  // Every point lies within the half-axes of the centre (the walk's coordinates are at most R,
  // the scaled ones at most the other half-axis): with the whole box in the frame none is clipped.
  const bool inside = Buffer && int64_t{X} - ax >= 0 && int64_t{X} + ax <= MaxX && int64_t{Y} - ay >= 0 &&
                      int64_t{Y} + ay <= MaxY;
  uint8_t* const centre = inside ? Buffer->data() + static_cast<std::ptrdiff_t>(Y) * kFrameWidth + X : nullptr;
  const auto plot = [&](int dx, int dy) {
    if (centre == nullptr) return plot_mirrored(X, Y, dx, dy, Color);
    const std::ptrdiff_t down = static_cast<std::ptrdiff_t>(dy) * kFrameWidth;
    centre[down + dx] = Color;
    centre[down - dx] = Color;
    centre[-down + dx] = Color;
    centre[-down - dx] = Color;
  };
  midpoint_walk(R, [&](int x, int y) {
    if (wide) {
      plot(x, scaled(y));
      plot(y, scaled(x));
    } else {
      plot(scaled(y), x);
      plot(scaled(x), y);
    }
  });
}

namespace {

// The byte mask of a glyph row in memory order: bit 0x80 (the leftmost pixel) sets the byte at
// the lowest address.
constexpr std::array<uint64_t, 256> glyph_row_masks() {
  std::array<uint64_t, 256> m{};
  for (int bits = 0; bits < 256; ++bits)
    for (int k = 0; k < 8; ++k)
      if (bits & (0x80 >> k)) {
        if constexpr (std::endian::native == std::endian::little)
          m[static_cast<std::size_t>(bits)] |= uint64_t{0xFF} << (8 * k);
        else
          m[static_cast<std::size_t>(bits)] |= uint64_t{0xFF} << (8 * (7 - k));
      }
  return m;
}
constexpr std::array<uint64_t, 256> kGlyphRowMasks = glyph_row_masks();

}  // namespace

void ColGraph::bFillTextXY(int X, int Y, std::string_view Text, uint8_t Color) {
  if (!Chars) return;
  // A text is a string of at most 255 characters.
  Text = Text.substr(0, 255);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const std::size_t glyph = static_cast<std::size_t>(static_cast<uint8_t>(Text[i])) * 8;
    const int64_t left = int64_t{X} + static_cast<int64_t>(i) * 8;
    if (left > MaxX) break;  // this and every later character lie right of the frame
    if (left + 7 < 0) continue;
    if (Buffer && left >= 0 && left + 7 <= MaxX && Y >= 0 && int64_t{Y} + 7 <= MaxY) {
      // The whole glyph lies inside the frame: no pixel needs clipping.
      uint8_t* row =
          Buffer->data() + static_cast<std::size_t>(Y) * kFrameWidth + static_cast<std::size_t>(left);
      // Each glyph row is merged as one 8-byte word under the byte mask of its bits.
      const uint64_t colour = 0x0101010101010101ull * Color;
      for (int j = 0; j < 8; ++j, row += kFrameWidth) {
        const uint64_t mask = kGlyphRowMasks[(*Chars)[glyph + static_cast<std::size_t>(j)]];
        uint64_t word;
        std::memcpy(&word, row, sizeof word);
        word = (word & ~mask) | (colour & mask);
        std::memcpy(row, &word, sizeof word);
      }
      continue;
    }
    for (int j = 0; j < 8; ++j) {
      const uint8_t bits = (*Chars)[glyph + static_cast<std::size_t>(j)];
      for (int k = 0; k < 8; ++k)
        if (bits & (0x80 >> k)) bPutPixel(static_cast<int>(left) + k, Y + j, Color);
    }
  }
}

}  // namespace kestrun
