// The track's scenery as the editor keeps it: the model set (".D3D", drawn with the model editor
// and only read here) and the object list (".RCM"), whose objects the editor places, turns and
// deletes. Objects are kept as their file bytes hold them, so an unchanged list saves unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drevan/document.h"
#include "formats/models.h"

namespace drevan {

struct Placed {
  uint8_t model = 1;  // 1..the set's count
  int16_t x = 0, y = 0;
  uint8_t heading = 0;  // 256ths of a turn
  friend constexpr bool operator==(const Placed&, const Placed&) = default;
};

inline constexpr std::size_t kMaxObjects = 255;

struct ObjectList {
  std::vector<Placed> objects;
  Rgb colour{63, 63, 63};  // the scenery's colour
  friend bool operator==(const ObjectList&, const ObjectList&) = default;
};

// An object list's bytes; nullopt with `problem` (for the screen) when they are not one.
std::optional<ObjectList> decode_object_list(std::span<const uint8_t> bytes, std::string& problem);
std::vector<uint8_t> encode_object_list(const ObjectList& list);

// The outline of a model seen from above, in world units around its centre (x, y) turned by
// `heading`: the model's lines laid on the ground as the game places them.
struct Footprint {
  std::vector<std::array<double, 4>> lines;  // x1 y1 x2 y2, world offsets
};
Footprint footprint(const models::T3DModel& model, uint8_t heading);

}  // namespace drevan
