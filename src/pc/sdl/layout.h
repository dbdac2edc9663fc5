// Where the picture of the current video mode goes in the window: its display aspect kept (4:3,
// so 320x200 and 640x350 get their tall pixels back), an integer multiple of that size where the
// window allows one, black borders around it; and how window points map back onto it.
#pragma once

namespace pc::sdl {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The display size of one unit of scale: the frame's width, and the height its aspect gives it
// (320x200 at 4:3 shows as 320x240, 640x350 as 640x480).
struct BaseSize {
  int w = 0, h = 0;
};
BaseSize base_size(int frame_width, double display_aspect);

// How the picture fills the window: whole multiples of the base size (sharp, with borders), or
// the largest picture of its aspect that fits (`--scale fit`).
enum class Scaling { kWhole, kFit };

// The picture area in an output of out_w x out_h pixels, centred: with kWhole k times the base
// size for the largest k >= 1 that fits; with kFit, or when even k = 1 does not fit, the largest
// rectangle of the same aspect that fits. Empty when any size is not positive.
Rect picture_rect(int out_w, int out_h, int frame_width, double display_aspect,
                  Scaling scaling = Scaling::kWhole);

// A point of the output mapped into a space of `range_w` x `range_h` units laid over `picture`
// (frame pixels, or the mouse driver's coordinates), clamped into 0..range-1.
struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
Point map_to_range(const Rect& picture, int px, int py, int range_w, int range_h);

// The other way: the point of the output in the middle of the unit (ux, uy) of that space, so
// that map_to_range gives the unit back (where it is at least one output pixel large).
Point point_of_unit(const Rect& picture, int ux, int uy, int range_w, int range_h);

// The frame pixel where the mouse driver's position (dx, dy) in its space of screen_w x screen_h
// falls: the cursor's hot spot (in mode 13h the driver counts 640 across 320 pixels).
Point driver_to_frame(int dx, int dy, int screen_w, int screen_h, int frame_w, int frame_h);

}  // namespace pc::sdl
