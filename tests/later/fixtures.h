// Small track files for the later edition's tests, built byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "pc/dos.h"
#include "support/temp_dir.h"

namespace later_test {

using later::Bytes;

inline std::string as_string(const Bytes& b) {
  return {b.begin(), b.end()};
}
inline Bytes as_bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// The track part of a file of this edition: segments as (first word, Y1, X2, Y2), start,
// heading byte, finish, four colour sets and He.
struct TrackFields {
  std::vector<std::array<uint16_t, 4>> segments;
  int16_t sx = 4900, sy = 5000;
  uint8_t heading = 0;
  std::array<int16_t, 4> finish{5090, 4990, 5110, 5010};
  std::array<uint8_t, 12> colours{32, 63, 32, 32, 32, 32, 32, 32, 32, 63, 63, 63};
  uint8_t he = 10;
};

inline Bytes track_file(const TrackFields& t) {
  Bytes out;
  later::put_u16le(out, static_cast<uint16_t>(t.segments.size()));
  for (const auto& s : t.segments)
    for (const auto w : s) later::put_u16le(out, w);
  later::put_u16le(out, static_cast<uint16_t>(t.sx));
  later::put_u16le(out, static_cast<uint16_t>(t.sy));
  out.push_back(t.heading);
  for (const auto v : t.finish) later::put_u16le(out, static_cast<uint16_t>(v));
  out.push_back(0);
  for (const auto c : t.colours) out.push_back(c);
  out.push_back(t.he);
  return out;
}

}  // namespace later_test
