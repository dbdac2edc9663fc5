// The start menu's track preview: the track drawn into a box of the menu screen with its start
// and finish, and the record line under it; loading the record of the highlighted track.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/records.h"
#include "formats/track.h"
#include "kestrun/game/game.h"
#include "kestrun/shell/shell.h"

namespace kestrun {

// Draws the preview of track file n and its record line on the menu screen; loads the record
// (game.isrec, rectime, recname, recbus, koord's record half) and the geometry (game.track's
// lin, col, startx, starty, tpr).
void createminimap(Shell& sh, std::string_view n);

// The preview box: a world point maps into columns 512..607 and rows 32..127, and a circle of
// radius 2 around such a point stays inside the cleared box (510, 30)-(609, 129).
inline constexpr int kPreviewLeft = 512, kPreviewTop = 32, kPreviewSize = 95;

// Bounds and scale of the drawn track. The bounds are wider than the file's words so that a
// negative start lowers the minimum instead of wrapping round to 65535.
struct PreviewScale {
  int32_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  double koo1 = 0;  // the larger span
  double koo = 0;   // pixels per world unit
  int column(double x) const;
  int row(double y) const;
};

// The bounds from the segments, the start as read and the finish corners, and the scale 95 / span.
// When every drawn coordinate is the same point (span 0) any scale puts the whole track on the
// box's top-left point; the scale is then taken as 95 (a span of one unit).
PreviewScale preview_scale(const TrackPreview& p);

// The start as the preview draws it: each value above 9999 becomes 0 (after it has widened the
// bounds).
int16_t preview_start(int16_t v);

// Takes the record read from the file into the record state, or the defaults of no record
// (2000 s, "Unknown", bus 0). The record half of `koord` is cleared first, then filled for
// seconds 1..T-1.
void take_record(Game& game, const std::optional<Record>& record);

// The third record line: the bus name, a space and the time as two-digit minutes "." seconds.
std::string record_bus_and_time(uint16_t recbus, uint16_t rectime);

}  // namespace kestrun
