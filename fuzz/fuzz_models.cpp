// Fuzz target for the model set reader: arbitrary bytes and mutations of a valid set, read
// through the DOS file services. A usable set must write and read back unchanged, and deleting
// any index must keep the counts in range.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/models.h"
#include "fuzz_support.h"
#include "pc/dos.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

const std::vector<uint8_t>& fixture() {
  static const std::vector<uint8_t> bytes = [] {
    models::TMap map;
    map.Count = 3;
    for (uint8_t m = 0; m < 3; ++m) {
      map.Models[m].Name = std::string(m * 5u, 'm');
      map.Models[m].Count = static_cast<uint8_t>(m * 12);
      for (uint8_t i = 0; i < 30; ++i) map.Models[m].Lines[i] = {i, uint8_t(i * 2), uint8_t(i * 3)};
    }
    return models::encode_map(map);
  }();
  return bytes;
}

bool same_set(const models::TMap& a, const models::TMap& b) {
  if (a.Count != b.Count) return false;
  for (std::size_t m = 0; m < a.Count; ++m) {
    if (a.Models[m].Name != b.Models[m].Name || a.Models[m].Count != b.Models[m].Count) return false;
    for (std::size_t i = 0; i < a.Models[m].Count; ++i)
      if (!(a.Models[m].Lines[i] == b.Models[m].Lines[i])) return false;
  }
  return true;
}

void run(const pc::Dos& dos, std::span<const uint8_t> bytes, int16_t index) {
  dos.put("FUZZ.D3D", bytes);
  models::TMap map;
  if (!models::ReadMap(dos, "FUZZ.D3D", map)) return;
  check(map.Count >= 1 && map.Count <= models::kMaxModels && map.ActiveModel == 1);
  for (std::size_t m = 0; m < map.Count; ++m)
    check(map.Models[m].Count <= models::kMaxLines && map.Models[m].Name.size() <= models::kMaxNameLength);
  check(models::WriteMap(dos, "COPY.D3D", map));
  models::TMap back;
  check(models::ReadMap(dos, "COPY.D3D", back) && same_set(map, back));
  models::DeleteLine(map.Models[0], index);
  models::DeleteModel(map, index);
  check(map.Count <= models::kMaxModels && map.Models[0].Count <= models::kMaxLines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pc::Dos& dos = fuzz_support::dos();
  const int16_t index = size >= 2 ? static_cast<int16_t>(data[0] | data[1] << 8) : 1;
  run(dos, std::span(data, size), index);

  // The same input as edits of a valid set: a length to cut to, then (offset, value) pairs.
  std::vector<uint8_t> mutated = fixture();
  if (size >= 1) mutated.resize(std::min<std::size_t>(mutated.size() + 4, data[0] * 2u + 1));
  for (std::size_t i = 1; i + 1 < size; i += 2) mutated[data[i] % mutated.size()] = data[i + 1];
  run(dos, mutated, static_cast<int16_t>(index % 12));
  return 0;
}
