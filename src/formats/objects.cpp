// Reading and writing the object list that places scenery models around a track, and loading a
// track's scenery for a race.
#include "formats/objects.h"

#include <cmath>
#include <numbers>

#include "formats/byte_stream.h"

namespace kestrun {

namespace {
// A name without a full stop is taken whole, since substr accepts npos as the length; "A.B.TRK"
// gives "A".
std::string base_name(std::string_view name) {
  return std::string(name.substr(0, name.find('.')));
}
}  // namespace

std::string D3D(std::string_view name) {
  return base_name(name) + ".D3D";
}
std::string RCM(std::string_view name) {
  return base_name(name) + ".RCM";
}

bool decode_objects(std::span<const uint8_t> bytes, uint8_t map_count, TObjects& Objects,
                    std::array<uint8_t, 3>& colour) {
  formats::ByteReader in(bytes, formats::kDosPastEnd);
  bool result = true;
  // One byte counts at most 255 objects, exactly the size of Points, so the loop needs no bound of
  // its own.
  Objects.Count = in.byte();
  for (std::size_t k = 0; k < Objects.Count; ++k) {
    TOneObject& o = Objects.Points[k];
    o.Index = in.byte();
    // A bad model number only spoils the result: the remaining records are still read so that the
    // colour after them comes from its own bytes.
    if (o.Index == 0 || o.Index > map_count) result = false;  // reading goes on
    o.X = in.integer();
    o.Y = in.integer();
    o.Alpha = in.byte() * std::numbers::pi / 128;
  }
  colour[0] = in.byte();
  colour[1] = in.byte();
  colour[2] = in.byte();
  // A list cut short would place objects made of end-of-file bytes: no scenery then.
  return result && !in.overran();
}

std::vector<uint8_t> encode_objects(const TObjects& Objects, const std::array<uint8_t, 3>& colour) {
  formats::ByteWriter out;
  out.byte(Objects.Count);
  for (std::size_t k = 0; k < Objects.Count; ++k) {
    const TOneObject& o = Objects.Points[k];
    out.byte(o.Index);
    out.integer(o.X);
    out.integer(o.Y);
    // The inverse of the reader's a * pi / 128. fmod keeps the value small enough for the cast and
    // the mask wraps negative headings: -pi/2 gives -64, stored as 192. A heading that is not
    // finite is stored as 0.
    const double a = std::isfinite(o.Alpha) ? std::nearbyint(o.Alpha * 128 / std::numbers::pi) : 0.0;
    out.byte(static_cast<uint8_t>(static_cast<long long>(std::fmod(a, 256.0)) & 0xFF));
  }
  for (const uint8_t c : colour) out.byte(c);
  return out.take();
}

bool ReadObjects(const pc::Dos& dos, Track& track, const models::TMap& Map, TObjects& Objects) {
  const auto bytes = models::read_file_bytes(dos, RCM(track.name));
  if (!bytes) {
    Objects.Count = 0;
    return false;
  }
  std::array<uint8_t, 3> colour{track.r[3], track.g[3], track.b[3]};
  const bool result = decode_objects(*bytes, Map.Count, Objects, colour);
  // The colour is handed over even when the list is refused.
  track.r[3] = colour[0];
  track.g[3] = colour[1];
  track.b[3] = colour[2];
  return result;
}

void load_scenery(const pc::Dos& dos, Track& track, Scenery& scenery) {
  scenery.IsObjects = models::ReadMap(dos, D3D(track.name), scenery.Map);
  // The set comes first because its count limits the list's model numbers; without a usable set
  // the list is not read and the track's colour stays.
  if (scenery.IsObjects) scenery.IsObjects = ReadObjects(dos, track, scenery.Map, scenery.Objects);
}

}  // namespace kestrun
