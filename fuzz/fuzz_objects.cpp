// Fuzz target for the object list reader and the scenery loading: arbitrary bytes and mutations
// of a valid list, read through the DOS file services next to a valid model set. A list that
// reads must write and read back unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/objects.h"
#include "fuzz_support.h"
#include "pc/dos.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

const std::vector<uint8_t>& fixture() {
  static const std::vector<uint8_t> bytes = [] {
    kestrun::TObjects objects;
    objects.Count = 4;
    for (uint8_t k = 0; k < 4; ++k)
      objects.Points[k] = {uint8_t(k % 2 + 1), int16_t(100 * k), int16_t(-5 * k), k * 0.5};
    return kestrun::encode_objects(objects, {10, 20, 30});
  }();
  return bytes;
}

void run(const pc::Dos& dos, std::span<const uint8_t> bytes) {
  dos.put("FUZZ.RCM", bytes);
  kestrun::Track track;
  track.name = "FUZZ.RC";
  kestrun::Scenery scenery;
  kestrun::load_scenery(dos, track, scenery);
  if (!scenery.IsObjects) return;
  for (std::size_t k = 0; k < scenery.Objects.Count; ++k)
    check(scenery.Objects.Points[k].Index >= 1 && scenery.Objects.Points[k].Index <= scenery.Map.Count);
  const std::array<uint8_t, 3> colour{track.r[3], track.g[3], track.b[3]};
  const auto encoded = kestrun::encode_objects(scenery.Objects, colour);
  // Headings and positions survive exactly; bytes after the colour are not part of the list.
  check(encoded.size() <= bytes.size() && std::equal(encoded.begin(), encoded.end(), bytes.begin()));
  kestrun::TObjects back;
  std::array<uint8_t, 3> back_colour{};
  check(kestrun::decode_objects(encoded, scenery.Map.Count, back, back_colour) && back_colour == colour);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pc::Dos& dos = fuzz_support::dos();
  // Two models: one empty, one of a single segment.
  static const bool set_written = (dos.put("FUZZ.D3D", std::vector<uint8_t>{2, 0, 0, 0, 1, 1, 2, 3}), true);
  (void)set_written;
  const std::span<const uint8_t> input(data, size);
  run(dos, input);
  kestrun::TObjects objects;
  std::array<uint8_t, 3> colour{};
  kestrun::decode_objects(input, size ? data[0] : 0, objects, colour);

  // The same input as edits of a valid list: a length to cut to, then (offset, value) pairs.
  std::vector<uint8_t> mutated = fixture();
  if (size >= 1) mutated.resize(std::min<std::size_t>(mutated.size() + 2, data[0] % 40u));
  for (std::size_t i = 1; i + 1 < size; i += 2)
    if (!mutated.empty()) mutated[data[i] % mutated.size()] = data[i + 1];
  run(dos, mutated);
  return 0;
}
