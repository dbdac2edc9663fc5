// The race palette: background, colour sets and the sky-to-colour ramps, set at every race start.
#include "kestrun/render/palette.h"

#include <cmath>

namespace kestrun {

namespace {

using Rgb = std::array<uint8_t, 3>;

// Components are 6-bit intensities; "nearest" rounds exact halves to the even neighbour.
uint8_t nearest_component(long double v) {
  return static_cast<uint8_t>(std::nearbyint(v));
}

void set_entry(ColGraph& cg, int index, const Rgb& c) {
  cg.bSetRGB(static_cast<uint8_t>(index), c[0], c[1], c[2]);
}

// A ramp of `steps` + 1 entries from `first`: entry first + i is
// (colour * (i + offset) + sky * (steps - i)) / divisor, each component on its own.
void set_ramp(ColGraph& cg, int first, int steps, int offset, int divisor, const Rgb& colour,
              const Rgb& sky) {
  for (int i = 0; i <= steps; ++i) {
    Rgb e{};
    for (int c = 0; c < 3; ++c) {
      const long double v = (static_cast<long double>(colour[c]) * (i + offset) +
                             static_cast<long double>(sky[c]) * (steps - i)) /
                            divisor;
      e[c] = nearest_component(v);
    }
    set_entry(cg, first + i, e);
  }
}

// The ground-to-sky band from black: entry 31 + i is sky / divisor * i for i = 0..last.
void set_band(ColGraph& cg, int last, int divisor, const Rgb& sky) {
  for (int i = 0; i <= last; ++i) {
    Rgb e{};
    for (int c = 0; c < 3; ++c) e[c] = nearest_component(static_cast<long double>(sky[c]) / divisor * i);
    set_entry(cg, 31 + i, e);
  }
}

}  // namespace

std::array<uint8_t, 3> sky_of_choice(uint8_t ScC) {
  switch (ScC) {
    case 2:
      return {10, 48, 63};  // day
    case 3:
      return {48, 48, 50};  // grey day
    case 4:
      return {11, 11, 43};  // evening
    default:
      return {0, 0, 0};  // night
  }
}

TextColours SetRacePalette(ColGraph& cg, Game& game, const RaceColours& colours, bool iscolor,
                           bool IsObjects) {
  TextColours text;
  if (game.GrBack) set_entry(cg, 0, {game.BlR, game.BlG, game.BlB});
  // Working copies: the track's own colours stay as loaded, so the next race on it looks the same.
  std::array<Rgb, 4> C{};
  for (int k = 0; k < 4; ++k) C[k] = {colours.r[k], colours.g[k], colours.b[k]};

  if (game.GrBack && game.BlR + game.BlG + game.BlB > 96) {
    for (Rgb& c : C)
      for (uint8_t& v : c) v = static_cast<uint8_t>(v / 3);
    set_entry(cg, 3, {0, 0, 0});
    text = {3, 8, 3};
  }

  if (!game.GrSky) {
    const Rgb sky = sky_of_choice(game.ScC);
    game.SkyR = sky[0];
    game.SkyG = sky[1];
    game.SkyB = sky[2];
  }
  const Rgb S{game.SkyR, game.SkyG, game.SkyB};

  if (iscolor) {
    set_entry(cg, 1, C[0]);
    set_entry(cg, 5, C[2]);
  }

  // The ramp form follows the sky choice even when "Graph.txt" gives the sky colour.
  if (game.ScC % 2 == 1) {
    set_ramp(cg, 100, 24, 0, 24, C[0], S);
    set_ramp(cg, 125, 74, 0, 74, C[1], S);
    set_ramp(cg, 200, 24, 0, 24, C[2], S);
    set_ramp(cg, 225, 24, 0, 24, C[3], S);
    set_band(cg, 24, 24, S);
  } else {
    set_ramp(cg, 100, 24, 24, 48, C[0], S);
    set_ramp(cg, 125, 74, 74, 148, C[1], S);
    set_ramp(cg, 200, 24, 24, 48, C[2], S);
    set_ramp(cg, 225, 24, 24, 48, C[3], S);
    set_band(cg, 23, 48, S);
    set_entry(cg, 55, S);
  }

  if (IsObjects) set_entry(cg, 7, C[3]);
  return text;
}

void SetRacePalette(ColGraph& cg, Game& game) {
  const RaceColours colours{game.track.r, game.track.g, game.track.b};
  const TextColours text = SetRacePalette(cg, game, colours, game.track.iscolor, game.scenery.IsObjects);
  game.Wht = text.Wht;
  game.Grn = text.Grn;
  game.Yll = text.Yll;
}

}  // namespace kestrun
