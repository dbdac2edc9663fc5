// Builds track file bytes field by field, the way the format lays them out, so that tests state
// their fixtures in the file's own terms.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace track_test {

struct TrackBytes {
  std::vector<uint8_t> bytes;

  TrackBytes& b(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  TrackBytes& w(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  TrackBytes& seg(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) { return w(x1).w(y1).w(x2).w(y2); }
  TrackBytes& text(std::string_view s) {
    for (const char c : s) b(static_cast<uint8_t>(c));
    return *this;
  }
  // Start (100, 200), heading 64, finish (10, 20)-(30, 40).
  TrackBytes& start_and_finish(uint16_t sx = 100, uint16_t sy = 200) {
    return w(sx).w(sy).b(64).seg(10, 20, 30, 40);
  }
  // Reserved byte, colour sets (1,2,3) (4,5,6) (7,8,9), marker.
  TrackBytes& colours(uint8_t marker = 'S') {
    return b(0).b(1).b(2).b(3).b(4).b(5).b(6).b(7).b(8).b(9).b(marker);
  }
};

// N segments (kind bits cycling through the four kinds), start, finish, colours, "S".
inline TrackBytes valid_track(uint16_t n) {
  TrackBytes t;
  t.w(n);
  for (uint16_t i = 0; i < n; ++i)
    t.seg(static_cast<uint16_t>((i % 4) << 14 | (i % 10000)), 9999 - i % 10000, i % 7, 5000);
  t.start_and_finish().colours();
  return t;
}

}  // namespace track_test
