// Fuzzes the later edition's track reader: any bytes open as a track whose values are in range.
#include <cstdint>

#include "fuzz_support.h"
#include "later/track.h"

using namespace later;

namespace {

Bytes fixture() {
  TTrack t = NewTrack();
  t.Segments = {{100, 200, 300, 400, kWall}, {5, 6, 7, 8, kArc}, {9999, 0, 0, 9999, kHWall}};
  t.Heading = 3.0;
  return TrackBytes(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Bytes valid = fixture();
  const Bytes bytes = fuzz_support::file_bytes(data, size, valid);
  fuzz_support::put("F.RC", bytes);
  TTrack t;
  fuzz_support::require(OpenMap(fuzz_support::dos(), "F.RC", t));
  fuzz_support::require(t.Segments.size() <= kMaxSegments);
  for (const auto& s : t.Segments) {
    for (const int16_t v : {s.X1, s.Y1, s.X2, s.Y2}) fuzz_support::require(v >= 0 && v <= kMaxCoord);
    fuzz_support::require(s.Kind <= kArc);
  }
  for (const int16_t v : {t.StartX, t.StartY, t.Finish.X1, t.Finish.Y1, t.Finish.X2, t.Finish.Y2})
    fuzz_support::require(v >= 0 && v <= kMaxCoord);
  for (std::size_t i = 0; i < 4; ++i) fuzz_support::require(t.R[i] <= 63 && t.G[i] <= 63 && t.B[i] <= 63);
  fuzz_support::require(t.Heading >= 0 && t.Heading < 6.3);
  // A track read from a file compares equal to that file (no companion files here).
  fuzz_support::require(EqualMap(fuzz_support::dos(), "F.RC", t));
  return 0;
}
