// The top view of a track (map_view.h).
#include "kestrun_later/map_view.h"

#include <algorithm>
#include <cmath>

namespace kestrun_later {

namespace {

// Turns world coordinates into pixels of a box and draws tracks, stored paths and bus markers
// through that mapping. MapFrame::fit picks the centre and scale for a whole track, and the same
// frame must then be passed to each drawing call that is to line up. draw_track_map leaves the
// view port on the box; draw_path and draw_marker rely on that, and whole_screen ends it.
int kind_colour(later::TKind k) {
  switch (k) {
    case later::kFlat:
      return graph::DarkGray;
    case later::kWall:
      return graph::LightGreen;
    case later::kHWall:
      return graph::Yellow;
    case later::kArc:
      return graph::LightMagenta;
  }
  return graph::White;
}

// Clamping before the cast keeps far-off points, as when zoomed in closely, within a range an int
// can hold.
int to_int(double v) {
  return static_cast<int>(std::clamp(std::nearbyint(v), -30000.0, 30000.0));
}

}  // namespace

// With a box from 482 to 637, cx = 5000 and a scale of 0.1, x = 5100 gives 77.5 + 10, rounded to
// column 88.
int MapFrame::column(double x) const {
  return to_int((x2 - x1) / 2.0 + (x - cx) * scale);
}
int MapFrame::row(double y) const {
  return to_int((y2 - y1) / 2.0 + (y - cy) * scale);
}
// The inverse of column() but for its rounding; scale must not be zero.
double MapFrame::world_x(int c) const {
  return cx + (c - (x2 - x1) / 2.0) / scale;
}
double MapFrame::world_y(int r) const {
  return cy + (r - (y2 - y1) / 2.0) / scale;
}

// The bounds begin at the start point, so a track without segments still gets a frame. The tighter
// side of the box decides the scale: 155 by 159 pixels and a span of 1430 m give (155 - 12) / 1430
// = 0.1, leaving at least 6 pixels on each side. The 20 m minimum prevents division by zero.
MapFrame MapFrame::fit(int x1, int y1, int x2, int y2, const later::TTrack& track) {
  double lx = track.StartX, hx = track.StartX, ly = track.StartY, hy = track.StartY;
  const auto widen = [&](double x, double y) {
    lx = std::min(lx, x);
    hx = std::max(hx, x);
    ly = std::min(ly, y);
    hy = std::max(hy, y);
  };
  for (const later::TSegment& s : track.Segments) {
    widen(s.X1, s.Y1);
    widen(s.X2, s.Y2);
  }
  widen(track.Finish.X1, track.Finish.Y1);
  widen(track.Finish.X2, track.Finish.Y2);
  MapFrame f{x1, y1, x2, y2, (lx + hx) / 2, (ly + hy) / 2, 1};
  const double span = std::max({hx - lx, hy - ly, 20.0});
  f.scale = (std::min(x2 - x1, y2 - y1) - 12) / span;
  return f;
}

void whole_screen(graph::Graph& g) {
  g.setviewport(0, 0, g.getmaxx(), g.getmaxy(), true);
}

void draw_track_map(graph::Graph& g, const MapFrame& f, const later::TTrack& track) {
  whole_screen(g);
  g.setfillstyle(graph::SolidFill, graph::Black);
  g.bar(f.x1, f.y1, f.x2, f.y2);
  g.setcolor(graph::Green);
  g.rectangle(f.x1, f.y1, f.x2, f.y2);
  g.setviewport(f.x1 + 1, f.y1 + 1, f.x2 - 1, f.y2 - 1, true);
  // Two pixels expressed in metres, 20 m at a scale of 0.1, so that segments just touching the
  // edge are kept.
  const double margin = 2 / std::max(f.scale, 1e-6);
  const double left = f.world_x(0) - margin, right = f.world_x(f.x2 - f.x1) + margin;
  const double top = f.world_y(0) - margin, bottom = f.world_y(f.y2 - f.y1) + margin;
  for (const later::TSegment& s : track.Segments) {
    // Compares bounding boxes only; a segment that passes without crossing the box is left to the
    // view port's clipping.
    if (std::max(s.X1, s.X2) < left || std::min(s.X1, s.X2) > right || std::max(s.Y1, s.Y2) < top ||
        std::min(s.Y1, s.Y2) > bottom)
      continue;
    g.setcolor(kind_colour(s.Kind));
    g.line(f.column(s.X1), f.row(s.Y1), f.column(s.X2), f.row(s.Y2));
  }
  g.setcolor(graph::LightCyan);
  g.rectangle(f.column(track.Finish.X1), f.row(track.Finish.Y1), f.column(track.Finish.X2),
              f.row(track.Finish.Y2));
  g.setcolor(graph::White);
  g.circle(f.column(track.StartX), f.row(track.StartY), 2);
}

void draw_path(graph::Graph& g, const MapFrame& f, const later::TRecord& run, int upto, int colour) {
  g.setcolor(colour);
  // At 0 nothing is drawn, as a line needs two positions; the upper limit keeps the index inside
  // Positions.
  upto = std::clamp(upto, 0, later::kMaxPositions - 1);
  for (int s = 1; s <= upto; ++s) {
    const later::TWPoint& a = run.Positions[static_cast<std::size_t>(s - 1)];
    const later::TWPoint& b = run.Positions[static_cast<std::size_t>(s)];
    // Stored positions are in sixths of a world unit: 600 stands for 100.
    g.line(f.column(a.X / 6.0), f.row(a.Y / 6.0), f.column(b.X / 6.0), f.row(b.Y / 6.0));
  }
}

// The offsets are in pixels, so the arrow keeps its size at every scale. At angle 0 the tip is 7
// pixels to the right and the rear corners are 3 to the left and 4 up or down.
void draw_marker(graph::Graph& g, const MapFrame& f, double x, double y, double angle, int colour) {
  const double c = std::cos(angle), s = std::sin(angle);
  const int px = f.column(x), py = f.row(y);
  const int tx = px + to_int(c * 7), ty = py + to_int(s * 7);
  const int lx = px + to_int(-c * 3 - s * 4), ly = py + to_int(-s * 3 + c * 4);
  const int rx = px + to_int(-c * 3 + s * 4), ry = py + to_int(-s * 3 - c * 4);
  g.setcolor(colour);
  g.line(tx, ty, lx, ly);
  g.line(lx, ly, rx, ry);
  g.line(rx, ry, tx, ty);
}

}  // namespace kestrun_later
