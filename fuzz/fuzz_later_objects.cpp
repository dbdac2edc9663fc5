// Fuzzes the later edition's scenery objects reader: at most 1024 objects, values in range.
#include <cstdint>

#include "later/fuzz_support.h"
#include "later/track.h"

using namespace later;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Bytes valid = ObjectBytes({{0, 10, 20, 0.5}, {64, 9999, 0, -1.25}, {3, 5000, 5000, 1e300}});
  later_fuzz::put("F.RCM", later_fuzz::file_bytes(data, size, valid));
  std::vector<TObject> objects;
  later_fuzz::require(ReadObjects(later_fuzz::dos(), "F.RCM", objects));
  later_fuzz::require(objects.size() <= kMaxObjects);
  for (const auto& o : objects)
    later_fuzz::require(o.Model <= kMaxObjectModel && o.X >= 0 && o.X <= kMaxCoord && o.Y >= 0 &&
                        o.Y <= kMaxCoord);
  return 0;
}
