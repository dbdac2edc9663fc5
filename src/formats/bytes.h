// Little helpers for the writers of the later edition's files: byte strings built in memory.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace later {

using Bytes = std::vector<uint8_t>;

inline void put_u8(Bytes& out, uint8_t v) {
  out.push_back(v);
}
inline void put_u16le(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put_u16be(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v & 0xFF));
}
// The eight bytes of a double as held in memory (little-endian).
inline void put_double(Bytes& out, double v) {
  const auto bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}
// Doubles compare as stored bytes, so a NaN read from a file still equals itself.
inline bool same_double(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

}  // namespace later
