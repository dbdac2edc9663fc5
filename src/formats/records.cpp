// Reading and writing the record block that follows a track's format and record markers.
#include "formats/records.h"

#include <algorithm>

namespace kestrun {

using namespace record_keys;

static_assert(kMaxRecordTime / D1 <= 255 && D2 <= 256,
              "both check bytes must fit a byte for every time up to 2000");

uint8_t first_check_byte(uint16_t T) {
  return static_cast<uint8_t>(T / D1);
}
uint8_t second_check_byte(uint16_t T) {
  return static_cast<uint8_t>(T % D2);
}

namespace {
// Position i counts from 1, as in the name's stored form.
uint8_t shift_name_char(uint8_t c, std::size_t i) {
  return static_cast<uint8_t>(c - K1 + i);
}
uint8_t unshift_name_char(uint8_t c, std::size_t i) {
  return static_cast<uint8_t>(c + K1 - i);
}
}  // namespace

std::optional<Record> readrecord(formats::ByteReader& in) {
  Record rec;
  const uint16_t T = in.word();
  // The check bytes are compared as whole numbers: a quotient above 255 never matches a byte.
  if (in.byte() != T / D1) return std::nullopt;
  if (in.byte() != T % D2) return std::nullopt;
  // The path table holds seconds 0..2000: a longer record would run past it.
  if (T < 1 || T > kMaxRecordTime) return std::nullopt;
  const uint8_t n = in.byte();
  if (n > kMaxRecordName) return std::nullopt;
  for (std::size_t i = 1; i <= n; ++i) rec.name.push_back(static_cast<char>(unshift_name_char(in.byte(), i)));
  rec.bus = in.byte();
  if (rec.bus > kMaxRecordBus) return std::nullopt;
  rec.path.assign(T, PathPoint{});
  for (std::size_t s = 1; s < T; ++s) {
    rec.path[s].x = in.word();
    rec.path[s].y = in.word();
  }
  rec.time = T;
  return rec;
}

std::optional<Record> decode_record_block(std::span<const uint8_t> bytes) {
  formats::ByteReader in(bytes, formats::kDosPastEnd);
  return readrecord(in);
}

std::vector<uint8_t> encode_record_block(const Record& record, std::string_view track_name) {
  formats::ByteWriter out;
  // Only times of 1..2000 read back: a finish rounded down to 0 s is stored as 1 s (a block of
  // 0 s would read as no record and lose the run and the record it beat), and the clock never
  // passes 2000 s.
  const uint16_t T = std::clamp<uint16_t>(record.time, 1, kMaxRecordTime);
  out.word(T);
  out.byte(first_check_byte(T));
  out.byte(second_check_byte(T));
  // A longer name could never be read back: the block would be lost.
  const std::size_t n = std::min(record.name.size(), kMaxRecordName);
  out.byte(static_cast<uint8_t>(n));
  for (std::size_t i = 1; i <= n; ++i) out.byte(shift_name_char(static_cast<uint8_t>(record.name[i - 1]), i));
  out.byte(record.bus);
  for (std::size_t s = 1; s < T; ++s) {
    const PathPoint p = s < record.path.size() ? record.path[s] : PathPoint{};
    out.word(p.x);
    out.word(p.y);
  }
  for (const char c : track_name) out.byte(static_cast<uint8_t>(static_cast<uint8_t>(c) - K2));
  return out.take();
}

}  // namespace kestrun
