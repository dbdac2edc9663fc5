// The graphics library's text: stroke glyphs scaled by size/14, advances rounded once per
// character so that textwidth and the drawn text always agree, and the justification rules.
#include <algorithm>
#include <cmath>

#include "graph/graph.h"
#include "graph/stroke_font.h"

namespace graph {
namespace {

constexpr int kScaleDivisor = 14;  // size 4 gives 2/7: 21-unit capitals span 6 pixels, 7 rows
constexpr int kMaxStrokeSize = 40;

// Font units to pixels at a stroke size, rounded to nearest (ties to even).
int scaled(int units, int size) {
  return static_cast<int>(std::nearbyint(units * size / double{kScaleDivisor}));
}

// The glyph's width between its margins (at least a pixel).
int advance(uint8_t c, int size) {
  const auto& g = font::glyphs()[c];
  const auto& shown = g.present ? g : font::glyphs()[' '];
  return std::max(1, scaled(shown.right - shown.left, size));
}

// Rows of the body above the baseline row and below it, and the rows from the cap line down to
// the small letters' top.
int ascent(int size) {
  return scaled(font::kCapHeight, size);
}
int descent(int size) {
  return scaled(font::kDescent, size);
}
int body_rows(int size) {
  return ascent(size) + 1 + descent(size);
}
int cap_to_x_line(int size) {
  return ascent(size) - scaled(font::kXHeight, size);
}

// Where a glyph's strokes land across its advance: the leftmost and rightmost ink columns are
// where those points round to (the right one held inside the advance, so nothing touches the
// next character), and the points between are spread evenly over that span. Holding only the
// points that overshoot would flatten one side of round letters (o, e, с read as a).
struct Columns {
  int ink_left = 0, ink_right = 0;  // font units
  int first = 0, last = 0;          // pixel columns from the pen
  int at(int x) const {
    if (ink_right == ink_left) return first;
    return first +
           static_cast<int>(std::nearbyint(double(x - ink_left) * (last - first) / (ink_right - ink_left)));
  }
};

Columns columns(const font::Glyph& g, int size, int width_of_glyph) {
  const auto verts = font::vertices();
  Columns c{127, -127, 0, 0};
  for (int i = g.first; i < g.first + g.count; ++i) {
    const auto v = verts[static_cast<size_t>(i)];
    if (v.x == font::kPenUp) continue;
    c.ink_left = std::min<int>(c.ink_left, v.x);
    c.ink_right = std::max<int>(c.ink_right, v.x);
  }
  if (c.ink_left > c.ink_right) return {};
  c.last = std::min(scaled(c.ink_right - g.left, size), width_of_glyph - 1);
  c.first = std::min(scaled(c.ink_left - g.left, size), c.last);
  return c;
}

}  // namespace

int Graph::stroke_size() const {
  return text_font_ == DefaultFont ? std::min(4 * text_size_, kMaxStrokeSize) : text_size_;
}

void Graph::settextstyle(int font, int direction, int size) {
  text_font_ = std::clamp(font, int{DefaultFont}, int{GothicFont});
  text_direction_ = direction == VertDir ? VertDir : HorizDir;
  text_size_ = std::clamp(size, 1, 10);
}

void Graph::settextjustify(int horiz, int vert) {
  if (horiz >= LeftText && horiz <= RightText) horiz_ = horiz;
  if (vert >= BottomText && vert <= TopText) vert_ = vert;
}

int Graph::textwidth(std::string_view text) const {
  const int size = stroke_size();
  int width = 0;
  for (const char ch : text) width += advance(static_cast<uint8_t>(ch), size);
  return width;
}

int Graph::textheight(std::string_view /*text*/) const {
  return body_rows(stroke_size());
}

void Graph::outtextxy(int x, int y, std::string_view text) {
  const auto mem = page();
  if (mem.empty()) return;
  const int size = stroke_size();
  const int width = textwidth(text);
  int left = x;
  if (horiz_ == CenterText) left = x - width / 2;
  if (horiz_ == RightText) left = x - width;
  int top = y;  // the cap line, the body's top row
  if (vert_ == CenterText) top = y - cap_to_x_line(size);
  if (vert_ == BottomText) top = y - ascent(size);
  const int baseline = top + ascent(size) + vp_y1_;
  int pen = left + vp_x1_;
  const Clip clip = clip_rect();
  const auto color = static_cast<uint8_t>(color_);
  const auto verts = font::vertices();
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    const auto& g = font::glyphs()[c];
    const int width_of_glyph = advance(c, size);
    if (g.present) {
      const Columns cols = columns(g, size, width_of_glyph);
      bool have_prev = false;
      int px = 0, py = 0;
      for (int i = g.first; i < g.first + g.count; ++i) {
        const auto v = verts[static_cast<size_t>(i)];
        if (v.x == font::kPenUp) {
          have_prev = false;
          continue;
        }
        const int nx = pen + cols.at(v.x);
        const int ny = baseline + scaled(v.y, size);
        if (have_prev) {
          draw_line(clip, mem, px, py, nx, ny, color);
        } else if (i + 1 == g.first + g.count || verts[static_cast<size_t>(i) + 1].x == font::kPenUp) {
          plot(clip, mem, nx, ny, color);  // a stroke of one point is a dot
        }
        px = nx;
        py = ny;
        have_prev = true;
      }
    }
    pen += width_of_glyph;
  }
}

}  // namespace graph
