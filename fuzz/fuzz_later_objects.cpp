// Fuzzes the later edition's scenery objects reader: at most 1024 objects, values in range.
#include <cstdint>

#include "fuzz_support.h"
#include "later/track.h"

using namespace later;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Bytes valid = ObjectBytes({{0, 10, 20, 0.5}, {64, 9999, 0, -1.25}, {3, 5000, 5000, 1e300}});
  fuzz_support::put("F.RCM", fuzz_support::file_bytes(data, size, valid));
  std::vector<TObject> objects;
  // Reading must succeed whatever the bytes, so bad values have to be brought into range or
  // dropped, not reported as a failure.
  fuzz_support::require(ReadObjects(fuzz_support::dos(), "F.RCM", objects));
  fuzz_support::require(objects.size() <= kMaxObjects);
  // An object's fourth value has no range check here; the valid list itself carries -1.25 and
  // 1e300 there.
  for (const auto& o : objects)
    fuzz_support::require(o.Model <= kMaxObjectModel && o.X >= 0 && o.X <= kMaxCoord && o.Y >= 0 &&
                          o.Y <= kMaxCoord);
  return 0;
}
