// The race screen's graphics library: mode switch, frame and font table, clipped primitives.
#include "kestrun/render/colgraph.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "pc/dos.h"
#include "text/cp866.h"
#include "text/i18n.h"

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
    print_to_host(text::tr("Не хватает памяти. Осталось всего ") + std::to_string(free_bytes) +
                  text::tr(" байт."));
    print_to_host(text::tr("Всего для инициализации надо ") + std::to_string(kMemoryNeeded) +
                  text::tr(" байт."));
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

namespace {

// What a primitive draws with: the frame and its clipping bounds; `note` hears of every pixel set
// (a recorder keeps them, the plain frame ignores them).
template <class Note>
struct Pen {
  uint8_t* frame;
  int max_x, max_y;
  Note note;
  void put(uint8_t* p, uint8_t c) const {
    *p = c;
    note(static_cast<std::size_t>(p - frame));
  }
  // Clipped: a pixel outside the frame is dropped.
  void put(int x, int y, uint8_t c) const {
    if (x < 0 || x > max_x || y < 0 || y > max_y) return;
    put(frame + static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x), c);
  }
};

struct NoNote {
  void operator()(std::size_t) const {}
};

// Hands `draw` a pen over the frame (nothing while the screen is closed).
template <class Note, class Draw>
void on_frame(uint8_t* frame, int max_x, int max_y, Note note, Draw draw) {
  if (frame != nullptr) draw(Pen<Note>{frame, max_x, max_y, note});
}

template <class Note>
void draw_vert_line(const Pen<Note>& pen, int X, int Y1, int Y2, uint8_t Color) {
  if (X < 0 || X > pen.max_x) return;
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (Y1 > pen.max_y || Y2 < 0) return;
  Y1 = std::max(Y1, 0);
  Y2 = std::min(Y2, pen.max_y);
  uint8_t* p = pen.frame + static_cast<std::size_t>(Y1) * kFrameWidth + X;
  for (int y = Y1; y <= Y2; ++y, p += kFrameWidth) pen.put(p, Color);
}

template <class Note>
void draw_hor_line(const Pen<Note>& pen, int X1, int X2, int Y, uint8_t Color) {
  if (Y < 0 || Y > pen.max_y) return;
  if (X2 < X1) std::swap(X1, X2);
  if (X1 > pen.max_x || X2 < 0) return;
  X1 = std::max(X1, 0);
  X2 = std::min(X2, pen.max_x);
  uint8_t* row = pen.frame + static_cast<std::size_t>(Y) * kFrameWidth;
  if constexpr (std::is_same_v<Note, NoNote>) {
    std::fill(row + X1, row + X2 + 1, Color);
  } else {
    for (int x = X1; x <= X2; ++x) pen.put(row + x, Color);
  }
}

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

// A line DX columns wide and DY rows high, walked along its longer axis: step_x() moves a column
// and step_y() a row.
template <class StepX, class StepY, class Plot>
void walk_line(int64_t DX, int64_t DY, StepX step_x, StepY step_y, Plot plot) {
  if (DY < DX)
    line_walk(DX, DY, step_x, step_y, plot);
  else
    line_walk(DY, DX, step_y, step_x, plot);
}

// A line whose two ends lie in the frame: so does every pixel between, and none needs clipping.
template <class Note>
void draw_line_inside(const Pen<Note>& pen, int X1, int Y1, int X2, int Y2, uint8_t Color) {
  const int64_t DX = std::abs(X2 - X1), DY = std::abs(Y2 - Y1);
  uint8_t* p = pen.frame + static_cast<std::ptrdiff_t>(Y1) * kFrameWidth + X1;
  const std::ptrdiff_t sx = X1 > X2 ? -1 : 1, sy = Y1 > Y2 ? -kFrameWidth : kFrameWidth;
  walk_line(
      DX, DY, [&] { p += sx; }, [&] { p += sy; }, [&] { pen.put(p, Color); });
}

template <class Note>
bool ends_inside(const Pen<Note>& pen, int X1, int Y1, int X2, int Y2) {
  const auto mx = static_cast<unsigned>(pen.max_x), my = static_cast<unsigned>(pen.max_y);
  return static_cast<unsigned>(X1) <= mx && static_cast<unsigned>(X2) <= mx &&
         static_cast<unsigned>(Y1) <= my && static_cast<unsigned>(Y2) <= my;
}

// A line with an end outside the frame: each pixel is clipped.
template <class Note>
void draw_line_clipped(const Pen<Note>& pen, int X1, int Y1, int X2, int Y2, uint8_t Color) {
  // A line wholly on the far side of one frame edge plots nothing; skip its walk.
  if ((X1 < 0 && X2 < 0) || (Y1 < 0 && Y2 < 0) || (X1 > pen.max_x && X2 > pen.max_x) ||
      (Y1 > pen.max_y && Y2 > pen.max_y))
    return;
  // 64-bit error terms: callers may pass any int, far outside the frame.
  const int64_t DX = std::abs(int64_t{X2} - X1), DY = std::abs(int64_t{Y2} - Y1);
  const int NX = X1 > X2 ? -1 : 1, NY = Y1 > Y2 ? -1 : 1;
  int X = X1, Y = Y1;
  walk_line(
      DX, DY, [&] { X += NX; }, [&] { Y += NY; }, [&] { pen.put(X, Y, Color); });
}

// The frame's clipped lines, called apart from the walk of a line in the frame.
[[gnu::noinline]] void frame_line_clipped(uint8_t* frame, int max_x, int max_y, int X1, int Y1, int X2,
                                          int Y2, uint8_t Color) {
  draw_line_clipped(Pen<NoNote>{frame, max_x, max_y, NoNote{}}, X1, Y1, X2, Y2, Color);
}

template <class Note>
void draw_line(const Pen<Note>& pen, int X1, int Y1, int X2, int Y2, uint8_t Color) {
  if (ends_inside(pen, X1, Y1, X2, Y2))
    draw_line_inside(pen, X1, Y1, X2, Y2, Color);
  else
    draw_line_clipped(pen, X1, Y1, X2, Y2, Color);
}

template <class Note>
void draw_bar(const Pen<Note>& pen, int X1, int Y1, int X2, int Y2, uint8_t Color) {
  // The bar's columns, each a vertical line from Y1 to Y2, clipped to the frame; filled row by
  // row, which covers the same pixels.
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  X1 = std::max(X1, 0);
  X2 = std::min(X2, pen.max_x);
  Y1 = std::max(Y1, 0);
  Y2 = std::min(Y2, pen.max_y);
  if (X1 > X2 || Y1 > Y2) return;
  uint8_t* row = pen.frame + static_cast<std::size_t>(Y1) * kFrameWidth;
  if constexpr (std::is_same_v<Note, NoNote>) {
    for (int y = Y1; y <= Y2; ++y, row += kFrameWidth) std::fill(row + X1, row + X2 + 1, Color);
  } else {
    for (int y = Y1; y <= Y2; ++y, row += kFrameWidth)
      for (int x = X1; x <= X2; ++x) pen.put(row + x, Color);
  }
}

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

// The four mirror images (X +- dx, Y +- dy) of an outline's point, in the order the outlines
// plot them; `centre` points at (X, Y) when every point of the outline lies in the frame (its
// box does), and is null otherwise (each pixel is clipped).
template <class Note>
void plot_mirrored(const Pen<Note>& pen, uint8_t* centre, int X, int Y, int dx, int dy, uint8_t Color) {
  if (centre == nullptr) {
    pen.put(X + dx, Y + dy, Color);
    pen.put(X - dx, Y + dy, Color);
    pen.put(X + dx, Y - dy, Color);
    pen.put(X - dx, Y - dy, Color);
    return;
  }
  const std::ptrdiff_t down = static_cast<std::ptrdiff_t>(dy) * kFrameWidth;
  pen.put(centre + down + dx, Color);
  pen.put(centre + down - dx, Color);
  pen.put(centre - down + dx, Color);
  pen.put(centre - down - dx, Color);
}

// (X, Y) in the frame when the box of half-axes ax, ay around it lies wholly inside the frame;
// null otherwise.
template <class Note>
uint8_t* centre_if_inside(const Pen<Note>& pen, int X, int Y, int64_t ax, int64_t ay) {
  if (int64_t{X} - ax < 0 || int64_t{X} + ax > pen.max_x || int64_t{Y} - ay < 0 ||
      int64_t{Y} + ay > pen.max_y)
    return nullptr;
  return pen.frame + static_cast<std::ptrdiff_t>(Y) * kFrameWidth + X;
}

template <class Note>
void draw_circle(const Pen<Note>& pen, int X, int Y, int R, uint8_t Color) {
  // The circle's box misses the frame: nothing of it can show.
  if (int64_t{X} + R < 0 || int64_t{X} - R > pen.max_x || int64_t{Y} + R < 0 || int64_t{Y} - R > pen.max_y)
    return;
  // Every point lies within R of the centre along both axes (a negative R draws nothing): with
  // that box in the frame none is clipped.
  uint8_t* const centre = centre_if_inside(pen, X, Y, R, R);
  midpoint_walk(R, [&](int x, int y) {
    plot_mirrored(pen, centre, X, Y, x, y, Color);
    plot_mirrored(pen, centre, X, Y, y, x, Color);
  });
}

template <class Note>
void draw_ellipse(const Pen<Note>& pen, int X, int Y, int Rx, int Ry, uint8_t Color) {
  const int64_t ax = std::abs(int64_t{Rx}), ay = std::abs(int64_t{Ry});
  if (int64_t{X} + ax < 0 || int64_t{X} - ax > pen.max_x || int64_t{Y} + ay < 0 ||
      int64_t{Y} - ay > pen.max_y)
    return;
  const bool wide = Ry < Rx;
  const int R = wide ? Rx : Ry;
  const int64_t other = wide ? Ry : Rx;
  // v scaled by other / R, rounded to the nearest integer with ties to even. Worked out on the
  // exact fraction: a binary factor such as 10/28 puts 21 * 10/28 = 7.5 a hair below the tie.
  // A point ellipse (larger half-axis 0) would divide 0 by 0; its one pixel is the centre.
  const auto scaled = [other, R](int64_t v) { return static_cast<int>(nearest_fraction(v * other, R)); };
  // Every point lies within the half-axes of the centre (the walk's coordinates are at most R,
  // the scaled ones at most the other half-axis): with the whole box in the frame none is clipped.
  uint8_t* const centre = centre_if_inside(pen, X, Y, ax, ay);
  midpoint_walk(R, [&](int x, int y) {
    if (wide) {
      plot_mirrored(pen, centre, X, Y, x, scaled(y), Color);
      plot_mirrored(pen, centre, X, Y, y, scaled(x), Color);
    } else {
      plot_mirrored(pen, centre, X, Y, scaled(y), x, Color);
      plot_mirrored(pen, centre, X, Y, scaled(x), y, Color);
    }
  });
}

}  // namespace

void ColGraph::bVertLine(int X, int Y1, int Y2, uint8_t Color) {
  on_frame(frame(), MaxX, MaxY, NoNote{}, [&](const auto& pen) { draw_vert_line(pen, X, Y1, Y2, Color); });
}

void ColGraph::bHorLine(int X1, int X2, int Y, uint8_t Color) {
  on_frame(frame(), MaxX, MaxY, NoNote{}, [&](const auto& pen) { draw_hor_line(pen, X1, X2, Y, Color); });
}

void ColGraph::bLine(int X1, int Y1, int X2, int Y2, uint8_t Color) {
  if (!Buffer) return;
  const Pen<NoNote> pen{Buffer->data(), MaxX, MaxY, NoNote{}};
  // Most lines (the map's, the dials') lie in the frame: their walk needs few registers, and
  // the clipped one is called apart.
  if (ends_inside(pen, X1, Y1, X2, Y2)) {
    draw_line_inside(pen, X1, Y1, X2, Y2, Color);
    return;
  }
  frame_line_clipped(Buffer->data(), MaxX, MaxY, X1, Y1, X2, Y2, Color);
}

void ColGraph::bRectangle(int X1, int Y1, int X2, int Y2, uint8_t Color) {
  bHorLine(X1, X2, Y1, Color);
  bHorLine(X1, X2, Y2, Color);
  bVertLine(X1, Y1, Y2, Color);
  bVertLine(X2, Y1, Y2, Color);
}

void ColGraph::bBar(int X1, int Y1, int X2, int Y2, uint8_t Color) {
  on_frame(frame(), MaxX, MaxY, NoNote{}, [&](const auto& pen) { draw_bar(pen, X1, Y1, X2, Y2, Color); });
}

void ColGraph::bCircle(int X, int Y, int R, uint8_t Color) {
  on_frame(frame(), MaxX, MaxY, NoNote{}, [&](const auto& pen) { draw_circle(pen, X, Y, R, Color); });
}

void ColGraph::bEllipse(int X, int Y, int Rx, int Ry, uint8_t Color) {
  on_frame(frame(), MaxX, MaxY, NoNote{}, [&](const auto& pen) { draw_ellipse(pen, X, Y, Rx, Ry, Color); });
}

namespace {

// The recorder's pen: pixels go into the frame and are noted.
struct RecorderNote {
  PixelRecorder* rec;
  void operator()(std::size_t offset) const { rec->note(offset); }
};

}  // namespace

void PixelRecorder::bLine(int X1, int Y1, int X2, int Y2, uint8_t Color) {
  on_frame(cg_.frame(), cg_.max_x(), cg_.max_y(), RecorderNote{this},
           [&](const auto& pen) { draw_line(pen, X1, Y1, X2, Y2, Color); });
}

void PixelRecorder::bBar(int X1, int Y1, int X2, int Y2, uint8_t Color) {
  on_frame(cg_.frame(), cg_.max_x(), cg_.max_y(), RecorderNote{this},
           [&](const auto& pen) { draw_bar(pen, X1, Y1, X2, Y2, Color); });
}

void PixelRecorder::bCircle(int X, int Y, int R, uint8_t Color) {
  on_frame(cg_.frame(), cg_.max_x(), cg_.max_y(), RecorderNote{this},
           [&](const auto& pen) { draw_circle(pen, X, Y, R, Color); });
}

void PixelRecorder::bEllipse(int X, int Y, int Rx, int Ry, uint8_t Color) {
  on_frame(cg_.frame(), cg_.max_x(), cg_.max_y(), RecorderNote{this},
           [&](const auto& pen) { draw_ellipse(pen, X, Y, Rx, Ry, Color); });
}

void PixelRecorder::bPutPixel(int X, int Y, uint8_t Color) {
  on_frame(cg_.frame(), cg_.max_x(), cg_.max_y(), RecorderNote{this},
           [&](const auto& pen) { pen.put(X, Y, Color); });
}

void PixelRecorder::finish(PixelRecord& record) {
  record.offsets_.clear();
  record.runs_.clear();
  const uint8_t* const frame = cg_.frame();
  if (frame == nullptr) return;
  // Grouped by colour (each group one colour to store) and in frame order within it.
  std::vector<uint32_t> keyed;
  keyed.reserve(offsets_.size());
  for (const uint16_t o : offsets_) keyed.push_back(uint32_t{frame[o]} << 16 | o);
  std::ranges::sort(keyed);
  record.offsets_.reserve(keyed.size());
  for (const uint32_t k : keyed) {
    const auto colour = static_cast<uint8_t>(k >> 16);
    if (record.runs_.empty() || record.runs_.back().colour != colour) record.runs_.push_back({colour, 0});
    ++record.runs_.back().count;
    record.offsets_.push_back(static_cast<uint16_t>(k));
  }
}

void PixelRecord::draw(ColGraph& cg) const {
  uint8_t* const f = cg.frame();
  if (f == nullptr) return;
  const uint16_t* o = offsets_.data();
  for (const Run& run : runs_) {
    const uint8_t c = run.colour;
    std::size_t n = run.count;
    for (; n >= 4; n -= 4, o += 4) {
      f[o[0]] = c;
      f[o[1]] = c;
      f[o[2]] = c;
      f[o[3]] = c;
    }
    for (; n > 0; --n) f[*o++] = c;
  }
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

// The eight rows of a glyph merged into the frame at `p`, each as one 8-byte word under the byte
// mask of its bits.
void merge_glyph(uint8_t* p, const uint8_t* rows, uint64_t colour) {
  const auto row = [&](int j) {
    uint8_t* const at = p + static_cast<std::ptrdiff_t>(j) * kFrameWidth;
    const uint64_t mask = kGlyphRowMasks[rows[j]];
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    word ^= (word ^ colour) & mask;  // the colour where the mask is set, the frame elsewhere
    std::memcpy(at, &word, sizeof word);
  };
  row(0), row(1), row(2), row(3), row(4), row(5), row(6), row(7);
}

}  // namespace

void ColGraph::bFillTextXY(int X, int Y, std::string_view Text, uint8_t Color) {
  if (!Chars) return;
  // A text is a string of at most 255 characters.
  Text = Text.substr(0, 255);
  const uint8_t* const font = Chars->data();
  // Glyphs wholly inside the frame need no clipping: all eight rows are in it and so are the
  // glyph's columns.
  const bool rows_inside = Buffer && Y >= 0 && int64_t{Y} + 7 <= MaxY;
  uint8_t* const line = rows_inside ? Buffer->data() + static_cast<std::size_t>(Y) * kFrameWidth : nullptr;
  const uint64_t colour = 0x0101010101010101ull * Color;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const uint8_t* const glyph = font + static_cast<std::size_t>(static_cast<uint8_t>(Text[i])) * 8;
    const int64_t left = int64_t{X} + static_cast<int64_t>(i) * 8;
    if (left > MaxX) break;  // this and every later character lie right of the frame
    if (left + 7 < 0) continue;
    if (line != nullptr && left >= 0 && left + 7 <= MaxX) {
      merge_glyph(line + left, glyph, colour);
      continue;
    }
    for (int j = 0; j < 8; ++j) {
      const uint8_t bits = glyph[j];
      for (int k = 0; k < 8; ++k)
        if (bits & (0x80 >> k)) bPutPixel(static_cast<int>(left) + k, Y + j, Color);
    }
  }
}

}  // namespace kestrun
