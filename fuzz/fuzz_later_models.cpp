// Fuzzes the later edition's model set reader: counts clamp, names keep at most 15 bytes.
#include <cstdint>

#include "fuzz_support.h"
#include "later/track.h"

using namespace later;

namespace {

// Covers a short name with two lines, a name with no lines set, and a 15-byte name, the longest
// that is kept, with 64 lines left at their defaults.
Bytes fixture() {
  TModels m;
  m.Count = 3;
  m.Models[0].Name = "house";
  m.Models[0].Count = 2;
  m.Models[0].Lines[0] = {0x10, 0x20, 0x30};
  m.Models[0].Lines[1] = {0xFF, 0x00, 0x7F};
  m.Models[1].Name = "tree";
  m.Models[2].Name = "fifteen-letters";
  m.Models[2].Count = 64;
  return ModelBytes(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Bytes valid = fixture();
  fuzz_support::put("F.D3D", fuzz_support::file_bytes(data, size, valid));
  TModels m;
  fuzz_support::require(ReadMod(fuzz_support::dos(), "F.D3D", m));
  // Checked before the loop, since this count bounds the index into Models.
  fuzz_support::require(m.Count <= kMaxModels);
  for (int i = 0; i < m.Count; ++i) {
    const auto& model = m.Models[static_cast<std::size_t>(i)];
    fuzz_support::require(model.Count <= kMaxModelLines);
    // A name may be cut below the length in NameLen, but must not exceed it.
    fuzz_support::require(model.Name.size() <= kMaxModelName && model.Name.size() <= model.NameLen);
  }
  return 0;
}
