// The record block of a track file: the best run's time, holder, bus and path, guarded against
// editing by two check bytes and shifted characters. Reading (`readrecord`) and writing of the
// block, and the game's constants of that guard.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_stream.h"

namespace kestrun {

// The guard's constants: the writer and every reader must agree on them.
namespace record_keys {
inline constexpr uint16_t D1 = 9;    // first check byte = T div D1 (2000 div 9 = 222 fits a byte)
inline constexpr uint16_t D2 = 241;  // second check byte = T mod D2
inline constexpr uint8_t K1 = 47;    // name character i stored as (c - K1 + i) mod 256
inline constexpr uint8_t K2 = 19;    // track name character stored as (c - K2) mod 256
}  // namespace record_keys

inline constexpr uint16_t kMaxRecordTime = 2000;  // also the time that stands for "no record"
inline constexpr std::size_t kMaxRecordName = 15;
inline constexpr uint8_t kMaxRecordBus = 4;

// A position in sixths of a metre (X1/Y1 or X2/Y2 of a `koord` entry).
struct PathPoint {
  uint16_t x = 0, y = 0;
  friend constexpr bool operator==(const PathPoint&, const PathPoint&) = default;
};

struct Record {
  uint16_t time = kMaxRecordTime;  // T, whole seconds, 1..2000
  std::string name;                // holder, CP866, at most 15 characters
  uint8_t bus = 0;                 // 0..4
  // path[s] is the position at second s for s = 1..time-1; path[0] is never stored and is (0, 0).
  // A reader gives exactly `time` entries; a writer stores (0, 0) for entries it lacks.
  std::vector<PathPoint> path;
};

uint8_t first_check_byte(uint16_t T);
uint8_t second_check_byte(uint16_t T);

// Reads a block at the reader's position (just after the "R" marker). nullopt means no record:
// a wrong check byte, a name longer than 15, a bus above 4, or a time outside 1..2000 (a longer
// path would not fit the path table).
std::optional<Record> readrecord(formats::ByteReader& in);
std::optional<Record> decode_record_block(std::span<const uint8_t> bytes);

// The block's bytes (without the "R" marker): time (kept within 1..2000 so that the block always
// reads back), check bytes, shifted name (cut to 15), bus, path for seconds 1..T-1, shifted track
// file name.
std::vector<uint8_t> encode_record_block(const Record& record, std::string_view track_name);

}  // namespace kestrun
