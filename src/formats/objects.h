// Scenery: the object list (".RCM") that places models of the track's model set (".D3D") in the
// world, the companion file names, and loading both for a race.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/models.h"
#include "formats/track.h"
#include "pc/dos.h"

namespace kestrun {

struct TOneObject {
  uint8_t Index = 0;  // model number in the set, 1..Map.Count
  int16_t X = 0, Y = 0;
  double Alpha = 0;  // heading in radians (file byte a gives a * pi / 128)
};

struct TObjects {
  uint8_t Count = 0;  // Points[0 .. Count-1] are objects 1..Count
  std::array<TOneObject, 255> Points{};
};

// Companion file names: the track name up to its first full stop, plus ".D3D" / ".RCM".
std::string D3D(std::string_view name);
std::string RCM(std::string_view name);

// Reads an object list for a set of `map_count` models into `Objects` and the scenery colour
// into `colour` (R, G, B). True when every model number is 1..map_count and every byte is
// present; a list that ends early gives false (no scenery).
bool decode_objects(std::span<const uint8_t> bytes, uint8_t map_count, TObjects& Objects,
                    std::array<uint8_t, 3>& colour);
// The file's bytes; headings are stored as the nearest 256th of a turn.
std::vector<uint8_t> encode_objects(const TObjects& Objects, const std::array<uint8_t, 3>& colour);

// Reads RCM(track.name) for `Map`; the colour goes to track.r[3], g[3], b[3]. A file that cannot
// be opened leaves Objects.Count = 0 and gives false.
bool ReadObjects(const pc::Dos& dos, Track& track, const models::TMap& Map, TObjects& Objects);

// The track's scenery as the race loads it: IsObjects = ReadMap(D3D(name)) and then ReadObjects.
struct Scenery {
  models::TMap Map;
  TObjects Objects;
  bool IsObjects = false;
};
void load_scenery(const pc::Dos& dos, Track& track, Scenery& scenery);

}  // namespace kestrun
