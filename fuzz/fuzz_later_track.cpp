// Fuzzes the later edition's track reader: any bytes open as a track whose values are in range.
#include <cstdint>

#include "later/fuzz_support.h"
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
  const Bytes bytes = later_fuzz::file_bytes(data, size, valid);
  later_fuzz::put("F.RC", bytes);
  TTrack t;
  later_fuzz::require(OpenMap(later_fuzz::dos(), "F.RC", t));
  later_fuzz::require(t.Segments.size() <= kMaxSegments);
  for (const auto& s : t.Segments) {
    for (const int16_t v : {s.X1, s.Y1, s.X2, s.Y2}) later_fuzz::require(v >= 0 && v <= kMaxCoord);
    later_fuzz::require(s.Kind <= kArc);
  }
  for (const int16_t v : {t.StartX, t.StartY, t.Finish.X1, t.Finish.Y1, t.Finish.X2, t.Finish.Y2})
    later_fuzz::require(v >= 0 && v <= kMaxCoord);
  for (std::size_t i = 0; i < 4; ++i) later_fuzz::require(t.R[i] <= 63 && t.G[i] <= 63 && t.B[i] <= 63);
  later_fuzz::require(t.Heading >= 0 && t.Heading < 6.3);
  // A track read from a file compares equal to that file (no companion files here).
  later_fuzz::require(EqualMap(later_fuzz::dos(), "F.RC", t));
  return 0;
}
