// The later edition's byte reader over pc::File.
#include "formats/byte_reader.h"

#include <algorithm>
#include <bit>

namespace later {

uint8_t ByteReader::ByteRead() {
  ++FPos;
  // The file layer reports a read past the end as Ctrl-Z; this edition reads those bytes as 0.
  if (ended_ || (ended_ = F.eof())) return 0;
  return F.read_byte();
}

int16_t ByteReader::SimpRead() {
  const uint16_t lo = ByteRead();
  const uint16_t hi = ByteRead();
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

int16_t ByteReader::IntRead(int16_t Max) {
  return std::clamp<int16_t>(SimpRead(), 0, std::max<int16_t>(Max, 0));
}

double ByteReader::ExtRead() {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(ByteRead()) << (8 * i);
  return std::bit_cast<double>(bits);
}

}  // namespace later
