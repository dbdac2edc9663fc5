// The graphics library's modes, pages, view port and drawing primitives over the PC's planar pages.
#include "graph/graph.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace graph {

// Turns drawing calls in view port coordinates into byte writes in the active planar page. The
// primitives fetch the page through page(), whose empty span means there is nothing to draw on,
// then add the view port origin and clip in absolute screen coordinates. Colour, fill style, view
// port and active page are shared state that setters change and later calls read, so nothing
// already drawn is altered by a setter. initgraph has to run before anything can be drawn, and it
// resets all of that state.
Graph::Graph(pc::Pc& pc) : pc_(pc) {}

void Graph::initgraph(GraphMode mode) {
  if (!open_) saved_mode_ = pc_.bios_get_mode();
  mode_ = mode == VgaMed ? VgaMed : VgaHi;
  pc_.bios_set_mode(mode_ == VgaMed ? pc::kModeEga640x350 : pc::kModeVga640x480);
  open_ = true;
  vp_x1_ = 0;
  vp_y1_ = 0;
  // The far corner follows from mode_, so the mode has to be stored first: VgaMed gives 639, 349
  // and VgaHi gives 639, 479.
  vp_x2_ = getmaxx();
  vp_y2_ = getmaxy();
  vp_clip_ = true;
  active_page_ = 0;
  pc_.set_visual_page(0);
  color_ = kMaxColor;
  fill_pattern_ = SolidFill;
  fill_color_ = kMaxColor;
  text_font_ = DefaultFont;
  text_direction_ = HorizDir;
  text_size_ = 1;
  horiz_ = LeftText;
  vert_ = TopText;
}

void Graph::closegraph() {
  if (!open_) return;
  open_ = false;
  pc_.bios_set_mode(saved_mode_);
}

int Graph::height() const {
  return mode_ == VgaMed ? 350 : 480;
}
int Graph::getmaxx() const {
  return kScreenWidth - 1;
}
int Graph::getmaxy() const {
  return height() - 1;
}

std::span<uint8_t> Graph::page() const {
  // Callers treat the empty span as "do nothing", which is how drawing on a closed library is
  // ignored without an error.
  if (!open_) return {};
  const auto mem = pc_.planar_page(active_page_);
  // Guard against a page that is smaller than the mode says (never expected).
  if (mem.size() < static_cast<size_t>(kScreenWidth * height())) return {};
  return mem;
}

Graph::Clip Graph::clip_rect() const {
  if (vp_clip_) return {vp_x1_, vp_y1_, vp_x2_, vp_y2_};
  // Even with clipping off the screen itself is the limit, so the largest index plot can form in
  // VgaHi is 479 * 640 + 639 = 307199, the last byte of the page.
  return {0, 0, getmaxx(), getmaxy()};
}

void Graph::plot(const Clip& clip, std::span<uint8_t> mem, int x, int y, uint8_t color) const {
  // The test must precede the casts below: a negative coordinate turned into size_t would become a
  // huge index.
  if (x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) return;
  mem[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)] = color;
}

void Graph::cleardevice() {
  const auto mem = page();
  std::fill(mem.begin(), mem.end(), uint8_t{0});
}

void Graph::setviewport(int x1, int y1, int x2, int y2, bool clip) {
  // A refused rectangle leaves the previous view port in force. clearviewport writes without any
  // clipping and relies on these bounds staying on the screen.
  if (!open_ || x1 < 0 || y1 < 0 || x2 > getmaxx() || y2 > getmaxy() || x1 > x2 || y1 > y2) return;
  vp_x1_ = x1;
  vp_y1_ = y1;
  vp_x2_ = x2;
  vp_y2_ = y2;
  vp_clip_ = clip;
}

void Graph::clearviewport() {
  const auto mem = page();
  if (mem.empty()) return;
  for (int y = vp_y1_; y <= vp_y2_; ++y)
    std::fill_n(mem.begin() + static_cast<ptrdiff_t>(y) * kScreenWidth + vp_x1_, vp_x2_ - vp_x1_ + 1,
                uint8_t{0});
}

void Graph::setactivepage(int page) {
  if (page >= 0 && page < (mode_ == VgaMed ? pc::kMaxPlanarPages : 1)) active_page_ = page;
}

void Graph::setvisualpage(int page) {
  if (open_ && page >= 0 && page < (mode_ == VgaMed ? pc::kMaxPlanarPages : 1)) pc_.set_visual_page(page);
}

int Graph::getvisualpage() const {
  return pc_.visual_page();
}

void Graph::setcolor(int color) {
  // The mask keeps the low four bits, so 17 becomes 1 and -1 becomes 15.
  color_ = color & kMaxColor;
}

void Graph::setfillstyle(int pattern, int color) {
  fill_pattern_ = pattern;
  fill_color_ = color & kMaxColor;
}

void Graph::bar(int left, int top, int right, int bottom) {
  const auto mem = page();
  if (mem.empty()) return;
  // Ordering the corners first lets the loops below count upwards. A bar wholly outside the clip
  // rectangle ends with x1 > x2 or y1 > y2 and draws nothing.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const Clip c = clip_rect();
  const int x1 = std::max(left + vp_x1_, c.x1), x2 = std::min(right + vp_x1_, c.x2);
  const int y1 = std::max(top + vp_y1_, c.y1), y2 = std::min(bottom + vp_y1_, c.y2);
  const uint8_t color = fill_pattern_ == EmptyFill ? uint8_t{0} : static_cast<uint8_t>(fill_color_);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      mem[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)] = color;
}

void Graph::draw_line(const Clip& clip, std::span<uint8_t> mem, int x1, int y1, int x2, int y2,
                      uint8_t color) const {
  // Bresenham from the first end to the second; both ends are drawn.
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(clip, mem, x1, y1, color);
    if (x1 == x2 && y1 == y2) return;
    // Doubled once, before either test, because the first branch changes err. From (0,0) to (3,1),
    // err starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Graph::line(int x1, int y1, int x2, int y2) {
  const auto mem = page();
  if (mem.empty()) return;
  draw_line(clip_rect(), mem, x1 + vp_x1_, y1 + vp_y1_, x2 + vp_x1_, y2 + vp_y1_,
            static_cast<uint8_t>(color_));
}

void Graph::rectangle(int left, int top, int right, int bottom) {
  line(left, top, right, top);
  line(right, top, right, bottom);
  line(right, bottom, left, bottom);
  line(left, bottom, left, top);
}

void Graph::circle(int x, int y, int radius) {
  const auto mem = page();
  if (mem.empty() || radius < 0) return;
  const Clip c = clip_rect();
  const int cx = x + vp_x1_, cy = y + vp_y1_;
  const auto color = static_cast<uint8_t>(color_);
  // Integer midpoint circle: the eight symmetric points of each step.
  int px = 0, py = radius, d = 3 - 2 * radius;
  while (py >= px) {
    // The swapped pair supplies the other four octants. Where px is 0 or equals py some points
    // coincide and are simply written twice.
    for (const auto& [ox, oy] : {std::pair{px, py}, std::pair{py, px}}) {
      plot(c, mem, cx + ox, cy + oy, color);
      plot(c, mem, cx - ox, cy + oy, color);
      plot(c, mem, cx + ox, cy - oy, color);
      plot(c, mem, cx - ox, cy - oy, color);
    }
    // d decides whether the next column keeps its row or steps inwards. For radius 3 it runs -3,
    // 3, 5 and the octant points are (0,3), (1,3), (2,2); radius 0 plots just the centre.
    if (d < 0) {
      d += 4 * px + 6;
    } else {
      d += 4 * (px - py) + 10;
      --py;
    }
    ++px;
  }
}

void Graph::putpixel(int x, int y, int color) {
  const auto mem = page();
  if (mem.empty()) return;
  plot(clip_rect(), mem, x + vp_x1_, y + vp_y1_, static_cast<uint8_t>(color & kMaxColor));
}

int Graph::getpixel(int x, int y) const {
  const auto mem = page();
  const int ax = x + vp_x1_, ay = y + vp_y1_;
  // The limit here is the screen, not the view port, so pixels outside a clipping view port can
  // still be read.
  if (mem.empty() || ax < 0 || ax > getmaxx() || ay < 0 || ay > getmaxy()) return 0;
  return mem[static_cast<size_t>(ay) * kScreenWidth + static_cast<size_t>(ax)];
}

}  // namespace graph
