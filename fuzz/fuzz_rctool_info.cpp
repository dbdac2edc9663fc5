// Fuzz target for `rctool info`'s own byte walkers: the dumps of a track, a model set and an
// object list, on any bytes. Each gives exit code 0 or 1 and never reads outside the bytes.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz_support.h"
#include "info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz_support::require;
  // The dumps print to stdout: nobody reads it here.
  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  if (size == 0) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  rctool::InfoOptions options;
  options.brief = data[0] & 1;
  // The reach search on a coarse grid: the same steps, a thousandth of the cells to flood.
  options.reach_cells = 16e3;
  // The files are named in an empty directory: the track's look for companion files finds none
  // without walking a full one.
  static const std::string dir = fuzz_support::scratch_dir().string() + "/";
  int rc = 0;
  switch (data[0] / 2 % 3) {
    case 0:
      rc = rctool::info_track(dir + "F.RC", bytes, options);
      break;
    case 1:
      rc = rctool::info_models(dir + "F.D3D", bytes, options);
      break;
    default:
      rc = rctool::info_objects(dir + "F.RCM", bytes, options);
      break;
  }
  require(rc == 0 || rc == 1);
  return 0;
}
