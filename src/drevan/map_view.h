// The top view of the 10000 x 10000 m field: where it is on the screen, its centre and scale
// (panned and zoomed by whole steps), the grid that points snap to, and the drawing of the track,
// its start, finish and scenery footprints in it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "drevan/work.h"
#include "formats/models.h"
#include "graph/graph.h"
#include "trackbuild/road.h"

namespace drevan {

// Metres a screen pixel shows, from the closest to the whole field.
inline constexpr std::array<double, 10> kScales = {0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 25};

struct MapView {
  int left = 130, top = 0, right = 639, bottom = 399;  // screen rectangle, inclusive
  double cx = 5000, cy = 5000;                         // world point at the rectangle's centre
  int zoom = static_cast<int>(kScales.size()) - 1;     // index into kScales

  double scale() const { return kScales[static_cast<std::size_t>(zoom)]; }
  double centre_sx() const { return (left + right + 1) / 2.0; }
  double centre_sy() const { return (top + bottom + 1) / 2.0; }
  double sx(double x) const { return centre_sx() + (x - cx) / scale(); }
  double sy(double y) const { return centre_sy() + (y - cy) / scale(); }
  double wx(int sx) const { return cx + (sx - centre_sx()) * scale(); }
  double wy(int sy) const { return cy + (sy - centre_sy()) * scale(); }
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }

  // The grid step: the smallest of 1, 2, 5, 10, 20, 50 ... metres at least 12 pixels apart.
  int grid() const;
  // A world point to whole metres, on the grid when `snap`.
  std::array<int, 2> snapped(double x, double y, bool snap) const;
  // Zooms one step in (+1) or out (-1) keeping the world point under (sx, sy) where it is.
  void zoom_at(int step, int sx, int sy);
  void pan_pixels(int dx, int dy);

  friend bool operator==(const MapView&, const MapView&) = default;
};

// The view that shows the whole track (its segments, start, finish and objects) a few pixels in
// from the edges, at the closest zoom step that holds it, centred on it; the whole field (the
// view a new track opens with) when the track has neither segments nor objects.
MapView track_view(const Work& work);

// The colour of each kind of segment in the top view.
int kind_colour(kestrun::SegmentKind kind);

// What the editor draws over the track: the selection, a chain or road being drawn, a box.
struct Overlay {
  const std::vector<bool>* selected = nullptr;  // one flag a segment
  std::vector<kestrun::Lines> pending;          // segments being made (a road's, in their kinds)
  std::vector<trackbuild::Pt> centre;           // a road's centre line so far
  std::optional<std::array<double, 4>> rubber;  // a line from a point to the pointer
  std::optional<std::array<int, 4>> box;        // a selection box, screen corners
  int highlight_object = -1;
  bool grid = true;
};

// Draws the whole view into its rectangle: the field, the grid, the segments, the finish, the
// start, the objects' footprints and the overlay; everything clipped to the rectangle.
void draw_map(graph::Graph& g, const MapView& view, const Work& work, const models::TMap* models,
              const Overlay& overlay);

// A segment on the screen clipped to the view rectangle, or nothing when none of it is inside.
std::optional<std::array<int, 4>> clip_to_view(const MapView& view, double x1, double y1, double x2,
                                               double y2);

}  // namespace drevan
