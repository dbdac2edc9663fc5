// The 16 colours of the later edition's screens: the menu keeps the adapter's standard colours,
// the race screen takes entries 1..5 from the track (its four colour sets and the walls' shade)
// and fixed colours for the sky, the floor and the instruments.
#pragma once

#include <cstdint>

#include "later/track.h"
#include "pc/pc.h"

namespace kestrun_later {

// What each entry of the race palette shows.
enum RaceColour : uint8_t {
  kPanel = 0,       // black: the instrument panel, dialog faces
  kGroundLine = 1,  // colour set 0
  kWall = 2,        // colour set 1
  kArch = 3,        // colour set 2
  kScenery = 4,     // colour set 3
  kWallShade = 5,   // colour set 1 halved: stripes and seams of the walls
  kSky = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kFloor = 9,
  kGreen = 10,
  kFinish = 11,  // light blue, as the finish has always been
  kRed = 12,
  kMagenta = 13,
  kYellow = 14,  // the opponent
  kWhite = 15,
};

// The race palette for `track` (entries 1..5 from the track's palette).
void set_race_palette(pc::Pc& pc, const later::TTrack& track);
// The adapter's standard 16 colours, as the menu and the other screens use them.
void set_menu_palette(pc::Pc& pc);

}  // namespace kestrun_later
