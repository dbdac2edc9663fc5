// The track seen from above, drawn with the graphics library into a box of the screen: the
// segments by kind, the start and the finish, paths of stored runs and the buses on them. Used by
// the menu's preview, the race's small map and the replay viewer (which zooms and pans).
#pragma once

#include "graph/graph.h"
#include "later/record.h"
#include "later/track.h"

namespace kestrun_later {

// A world-to-box mapping: world point (cx, cy) at the box's centre, `scale` pixels a metre;
// world x to the right, world y downwards (the first-person view turns right with the mouse to
// the right, so this is the way the track looks from above).
struct MapFrame {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double cx = 5000, cy = 5000, scale = 0.01;

  int column(double x) const;  // relative to the box
  int row(double y) const;
  double world_x(int column) const;
  double world_y(int row) const;
  // The whole track in the box, with a margin.
  static MapFrame fit(int x1, int y1, int x2, int y2, const later::TTrack& track);
};

// Clears the box, frames it, and draws the track in it. Leaves the view port on the box.
void draw_track_map(graph::Graph& g, const MapFrame& f, const later::TTrack& track);
// The path of `run` (seconds 0..`upto`) as a line in `colour` (view port on the box).
void draw_path(graph::Graph& g, const MapFrame& f, const later::TRecord& run, int upto, int colour);
// A bus marker: a small arrow along `angle` at (x, y).
void draw_marker(graph::Graph& g, const MapFrame& f, double x, double y, double angle, int colour);
// Back to the whole screen.
void whole_screen(graph::Graph& g);

}  // namespace kestrun_later
