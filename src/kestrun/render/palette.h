// The race palette: background, the four colour sets and their distance ramps that fade into the
// sky colour, programmed into the DAC at every race start. The renderer only picks indices inside
// these ramps, so this is the whole lighting model of the 3D view.
#pragma once

#include <array>
#include <cstdint>

#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"

namespace kestrun {

// The colour sets of the ramps: entries 0..2 from the track's colour block, entry 3 the scenery
// colour. Program-wide: a track without a colour block (or a race without scenery) leaves the
// previous race's values in place.
struct RaceColours {
  std::array<uint8_t, 4> r{}, g{}, b{};
};

// The race loop's text colours; dark ones on a bright background.
struct TextColours {
  uint8_t Wht = 15, Grn = 10, Yll = 14;
};

// The sky colour (R, G, B) of a sky choice 1..4 (night, day, grey day, evening); 0 0 0 otherwise.
std::array<uint8_t, 3> sky_of_choice(uint8_t ScC);

// Programs the race palette through cg.bSetRGB. Unless game.GrSky, sets game.SkyR/G/B from
// game.ScC. `colours` is only read. Returns the text colours the instruments are drawn in.
TextColours SetRacePalette(ColGraph& cg, Game& game, const RaceColours& colours, bool iscolor,
                           bool IsObjects);

// The race start's call: the colour sets and flags of game.track and game.scenery, the text
// colours stored in game.Wht, game.Grn, game.Yll.
void SetRacePalette(ColGraph& cg, Game& game);

}  // namespace kestrun
