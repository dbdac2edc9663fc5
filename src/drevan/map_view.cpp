// The top view (see map_view.h).
#include "drevan/map_view.h"

#include <algorithm>
#include <cmath>

#include "drevan/scenery.h"

namespace drevan {

// At 25 m a pixel 12 pixels are 300 m, so the step is 500 m (20 pixels); at 0.1 a step of 1 m
// gives 10 pixels, too few, and 2 m is taken.
int MapView::grid() const {
  static constexpr int kSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000};
  for (const int s : kSteps)
    if (s / scale() >= 12) return s;
  return 5000;
}

// Without `snap` the step is 1 m, so the result is still whole metres. With a 50 m grid x = 1234
// gives 24.68, rounded to 25, hence 1250. The point is not held inside the field.
std::array<int, 2> MapView::snapped(double x, double y, bool snap) const {
  const double step = snap ? grid() : 1;
  return {static_cast<int>(std::lround(x / step) * step), static_cast<int>(std::lround(y / step) * step)};
}

void MapView::zoom_at(int step, int at_x, int at_y) {
  // kScales runs from the closest scale outward, so zooming in lowers the index.
  const int z = std::clamp(zoom - step, 0, static_cast<int>(kScales.size()) - 1);
  if (z == zoom) return;
  // The world point must be taken before `zoom` changes, since wx and wy use the current scale.
  const double x = wx(at_x), y = wy(at_y);
  zoom = z;
  // This is wx solved for the centre. With the pointer 100 pixels right of the centre and the
  // scale going from 5 to 2, the point is 500 m from the old centre and must be 200 m from the new
  // one, so cx grows by 300.
  cx = x - (at_x - centre_sx()) * scale();
  cy = y - (at_y - centre_sy()) * scale();
  // A pan by nothing applies the limits on the centre; near them the point under the pointer may
  // shift.
  pan_pixels(0, 0);
}

// Positive offsets move the centre toward larger coordinates, so the picture slides the other way.
// The centre may go 2000 m past the field on each side.
void MapView::pan_pixels(int dx, int dy) {
  // The centre stays where some of the field is in sight.
  cx = std::clamp(cx + dx * scale(), -2000.0, 12000.0);
  cy = std::clamp(cy + dy * scale(), -2000.0, 12000.0);
}

namespace {

// The smallest rectangle holding every point given to it.
struct Bounds {
  // The rectangle starts inside out, so the first point added sets all four sides.
  double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
  void add(double x, double y) {
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
  }
};

}  // namespace

// The start and finish count toward the bounds only when there is a segment or an object; on their
// own they leave the default view.
MapView track_view(const Work& work) {
  MapView v;
  const Document& d = work.doc;
  if (d.segments.empty() && work.objects.objects.empty()) return v;
  Bounds b;
  for (const kestrun::Lines& l : d.segments) {
    b.add(kestrun::x1_of(l), l.Y1);
    b.add(l.X2, l.Y2);
  }
  for (const Placed& o : work.objects.objects) b.add(o.x, o.y);
  b.add(d.startx, d.starty);
  b.add(d.finish.X1, d.finish.Y1);
  b.add(d.finish.X2, d.finish.Y2);
  // The margin keeps the outermost walls, the start's arrow and an object's cross off the frame.
  constexpr int kMargin = 20;
  // The default rectangle of 510 x 400 pixels leaves 470 x 360 for the track.
  const double room_x = v.right - v.left + 1 - 2 * kMargin, room_y = v.bottom - v.top + 1 - 2 * kMargin;
  v.zoom = 0;
  // Steps outward from the closest scale until both sides fit, or the last scale is reached. A
  // track of 3000 x 1000 m needs 600 pixels across at 5 m a pixel, too many, and 300 at 10, so
  // zoom ends at 7.
  while (v.zoom + 1 < static_cast<int>(kScales.size()) &&
         ((b.x2 - b.x1) / v.scale() > room_x || (b.y2 - b.y1) / v.scale() > room_y))
    ++v.zoom;
  v.cx = (b.x1 + b.x2) / 2;
  v.cy = (b.y1 + b.y2) / 2;
  v.pan_pixels(0, 0);
  return v;
}

int kind_colour(kestrun::SegmentKind kind) {
  switch (kind) {
    case kestrun::SegmentKind::Ground:
      return graph::LightGreen;
    case kestrun::SegmentKind::LowWall:
      return graph::Yellow;
    case kestrun::SegmentKind::HighWall:
      return graph::LightRed;
    case kestrun::SegmentKind::Arch:
      return graph::LightCyan;
  }
  return graph::White;
}

// Coordinates are world metres going in and whole screen pixels coming out. A line of no length
// comes back as a single point when it lies inside.
std::optional<std::array<int, 4>> clip_to_view(const MapView& v, double x1, double y1, double x2, double y2) {
  // Liang-Barsky on the screen rectangle, in screen units: a line of 10 km at the closest zoom
  // would otherwise be walked pixel by pixel outside the view.
  double ax = v.sx(x1), ay = v.sy(y1), bx = v.sx(x2), by = v.sy(y2);
  const double dx = bx - ax, dy = by - ay;
  // The visible part runs from t0 to t1 along the line, 0 being its first end and 1 its second;
  // each edge can only narrow it.
  double t0 = 0, t1 = 1;
  // The entries go left, right, top, bottom: p tells whether the line heads out across that edge
  // (positive) or in (negative), q how far inside it the first end lies.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - v.left, v.right - ax, ay - v.top, v.bottom - ay};
  for (int i = 0; i < 4; ++i) {
    // The line is parallel to this edge, so it is wholly on one side; skipping it also avoids a
    // division by zero.
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    // For a level line from x = 0 to 1000 and edges 130 and 639, the left edge gives t0 = 0.13 and
    // the right one t1 = 0.639.
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return std::nullopt;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return std::nullopt;
      t1 = std::min(t1, t);
    }
  }
  const auto r = [](double z) { return static_cast<int>(std::lround(z)); };
  return std::array<int, 4>{r(ax + t0 * dx), r(ay + t0 * dy), r(ax + t1 * dx), r(ay + t1 * dy)};
}

namespace {

void world_line(graph::Graph& g, const MapView& v, double x1, double y1, double x2, double y2) {
  if (const auto s = clip_to_view(v, x1, y1, x2, y2)) g.line((*s)[0], (*s)[1], (*s)[2], (*s)[3]);
}

void draw_grid(graph::Graph& g, const MapView& v) {
  const int step = v.grid();
  // The first dot is the first multiple of the step in sight, not below 0: a left edge at 137 m
  // with a 50 m step starts at 150.
  const double x0 = std::max(0.0, std::ceil(v.wx(v.left) / step) * step);
  const double y0 = std::max(0.0, std::ceil(v.wy(v.top) / step) * step);
  const double x1 = std::min<double>(kestrun::kMaxCoordinate, v.wx(v.right));
  const double y1 = std::min<double>(kestrun::kMaxCoordinate, v.wy(v.bottom));
  // Every fifth line's dots brighter, so distances can be counted.
  for (double y = y0; y <= y1; y += step)
    for (double x = x0; x <= x1; x += step) {
      // Both coordinates must fall on a fifth line, so with a 50 m step the bright dots are 250 m
      // apart.
      const bool major = std::lround(x / step) % 5 == 0 && std::lround(y / step) % 5 == 0;
      g.putpixel(static_cast<int>(std::lround(v.sx(x))), static_cast<int>(std::lround(v.sy(y))),
                 major ? graph::LightGray : graph::DarkGray);
    }
}

void draw_start(graph::Graph& g, const MapView& v, const Document& d) {
  // A heading is a 256th of a turn: 64 gives a quarter turn, which points up the screen because y
  // grows downward.
  const double a = d.heading * 2 * M_PI / 256;
  const double sx = v.sx(d.startx), sy = v.sy(d.starty);
  if (!v.contains(static_cast<int>(sx), static_cast<int>(sy))) return;
  // An arrow 14 pixels long whatever the zoom, along (cos a, -sin a).
  const double ex = sx + 14 * std::cos(a), ey = sy - 14 * std::sin(a);
  g.setcolor(graph::White);
  g.circle(static_cast<int>(sx), static_cast<int>(sy), 3);
  // The arrow is already in pixels, so it is clipped through a copy of the view whose centre is
  // its own screen centre, which makes sx and sy return what they are given.
  const auto line_in = [&](double x1, double y1, double x2, double y2) {
    MapView screen = v;
    screen.cx = screen.centre_sx();
    screen.cy = screen.centre_sy();
    screen.zoom = 4;  // 1 m a pixel: world and screen units agree
    if (const auto s = clip_to_view(screen, x1, y1, x2, y2)) g.line((*s)[0], (*s)[1], (*s)[2], (*s)[3]);
  };
  line_in(sx, sy, ex, ey);
  // The two barbs run 6 pixels back from the tip, half a radian to either side of the shaft.
  for (const double side : {0.5, -0.5})
    line_in(ex, ey, ex - 6 * std::cos(a + side), ey + 6 * std::sin(a + side));
}

void draw_objects(graph::Graph& g, const MapView& v, const ObjectList& list, const models::TMap* models,
                  int highlight) {
  for (std::size_t k = 0; k < list.objects.size(); ++k) {
    const Placed& o = list.objects[k];
    const double sx = v.sx(o.x), sy = v.sy(o.y);
    // The 40 pixels of slack keep objects whose centre is just outside but whose lines reach into
    // the view.
    if (sx < v.left - 40 || sx > v.right + 40 || sy < v.top - 40 || sy > v.bottom + 40) continue;
    // Model numbers count from 1, and this test guards the index `o.model - 1` below. Without a
    // model set every object is unknown.
    const bool known = models && o.model >= 1 && o.model <= models->Count;
    g.setcolor(static_cast<int>(k) == highlight ? graph::LightMagenta
               : known                          ? graph::LightGray
                                                : graph::Red);
    // A model is at most 4.2 m across: its lines when that is a few pixels, else a mark.
    if (known && v.scale() <= 0.5) {
      const Footprint f = footprint(models->Models[o.model - 1], o.heading);
      for (const auto& l : f.lines) world_line(g, v, o.x + l[0], o.y + l[1], o.x + l[2], o.y + l[3]);
    }
    const int x = static_cast<int>(std::lround(sx)), y = static_cast<int>(std::lround(sy));
    if (v.contains(x, y)) {
      g.line(x - 2, y - 2, x + 2, y + 2);
      g.line(x - 2, y + 2, x + 2, y - 2);
    }
  }
}

}  // namespace

// Later drawing covers earlier, so the order here is the stacking: grid, field edge, segments,
// finish, objects, start, then what is being made.
void draw_map(graph::Graph& g, const MapView& v, const Work& work, const models::TMap* models,
              const Overlay& o) {
  // Coordinates here are those of the whole screen; lines are cut to the view by clip_to_view, not
  // by the viewport.
  g.setviewport(0, 0, g.getmaxx(), g.getmaxy(), true);
  g.setfillstyle(graph::SolidFill, graph::Black);
  g.bar(v.left, v.top, v.right, v.bottom);
  if (o.grid) draw_grid(g, v);
  g.setcolor(graph::DarkGray);
  const double m = kestrun::kMaxCoordinate;
  world_line(g, v, 0, 0, m, 0);
  world_line(g, v, m, 0, m, m);
  world_line(g, v, m, m, 0, m);
  world_line(g, v, 0, m, 0, 0);

  const Document& d = work.doc;
  for (std::size_t i = 0; i < d.segments.size(); ++i) {
    const kestrun::Lines& l = d.segments[i];
    // The size check lets the selection be empty or shorter than the track; segments past its end
    // count as not selected.
    const bool sel = o.selected != nullptr && i < o.selected->size() && (*o.selected)[i];
    g.setcolor(sel ? graph::LightMagenta : kind_colour(kestrun::kind_of(l)));
    world_line(g, v, kestrun::x1_of(l), l.Y1, l.X2, l.Y2);
  }
  g.setcolor(graph::LightBlue);
  const kestrun::Lines& f = d.finish;
  world_line(g, v, f.X1, f.Y1, f.X2, f.Y1);
  world_line(g, v, f.X2, f.Y1, f.X2, f.Y2);
  world_line(g, v, f.X2, f.Y2, f.X1, f.Y2);
  world_line(g, v, f.X1, f.Y2, f.X1, f.Y1);
  draw_objects(g, v, work.objects, models, o.highlight_object);
  draw_start(g, v, d);

  for (const kestrun::Lines& l : o.pending) {
    g.setcolor(kind_colour(kestrun::kind_of(l)));
    world_line(g, v, kestrun::x1_of(l), l.Y1, l.X2, l.Y2);
  }
  g.setcolor(graph::DarkGray);
  for (std::size_t i = 1; i < o.centre.size(); ++i)
    world_line(g, v, o.centre[i - 1].x, o.centre[i - 1].y, o.centre[i].x, o.centre[i].y);
  g.setcolor(graph::White);
  for (const trackbuild::Pt p : o.centre) {
    const int x = static_cast<int>(std::lround(v.sx(p.x))), y = static_cast<int>(std::lround(v.sy(p.y)));
    if (v.contains(x, y)) g.rectangle(x - 1, y - 1, x + 1, y + 1);
  }
  // The rubber line is in world metres and keeps the white set for the centre points.
  if (o.rubber) world_line(g, v, (*o.rubber)[0], (*o.rubber)[1], (*o.rubber)[2], (*o.rubber)[3]);
  if (o.box) {
    g.setcolor(graph::LightMagenta);
    const auto& b = *o.box;
    // The box is in screen pixels with its corners in either order, so they are sorted and cut to
    // the view here.
    g.rectangle(std::max(v.left, std::min(b[0], b[2])), std::max(v.top, std::min(b[1], b[3])),
                std::min(v.right, std::max(b[0], b[2])), std::min(v.bottom, std::max(b[1], b[3])));
  }
}

}  // namespace drevan
