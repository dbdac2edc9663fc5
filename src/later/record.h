// Result blocks: one finished run (time, driver, bus, speeds, distance and the path second by
// second) as appended to a track file after its track part, and the time text "h:mm:ss".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/byte_stream.h"
#include "formats/bytes.h"

namespace later {

inline constexpr int kMaxPositions = 8192;  // seconds 0..8191
inline constexpr int kMaxNameLen = 15;
inline constexpr uint8_t kResultMarker = 'R';
// Every name character is stored xor this byte.
inline constexpr uint8_t ResultNameMask = 0xA5;
inline constexpr int kBusCount = 4;

// One path sample: the bus position in track units times 6, rounded.
struct TWPoint {
  uint16_t X = 0, Y = 0;
  bool operator==(const TWPoint&) const = default;
};

struct TRecord {
  double Time = 0;          // seconds
  std::string Name;         // at most 15 characters
  uint8_t Bus = kBusCount;  // 0..3; 4 or more: no usable run
  double MaxSpeed = 0, AvSpeed = 0, Dist = 0;
  std::array<TWPoint, kMaxPositions> Positions{};
};

// RRResult values besides 0 (read) and the invalid bus byte itself (4..255).
inline constexpr int16_t kRREnd = -1;        // no byte left
inline constexpr int16_t kRRNoMarker = -2;   // the next byte is not "R"
inline constexpr int16_t kRRTimeCheck = 1;   // the time check bits disagree
inline constexpr int16_t kRRNameLength = 2;  // name longer than 15

// Reads one result block at the reader's position into `Racer`; RRResult tells why it failed.
// A failed read leaves `Racer` partly overwritten.
bool ReadRecord(formats::ByteReader& in, TRecord& Racer, int16_t& RRResult);

// Appends the block of `Gamer` to `out`. False (nothing appended) when the run cannot be stored:
// its whole seconds are not 0..8191.
bool WriteRecord(const TRecord& Gamer, Bytes& out);

// Size of the block of a run of T whole seconds with a name of L characters.
constexpr std::size_t RecordSize(int T, int L) {
  return 29 + 4 * static_cast<std::size_t>(T + 1) + L;
}

// "h:mm:ss" of whole seconds (3725 gives "1:02:05").
std::string TimeText(long seconds);

// Text of a real with two decimals ("12.50").
std::string Fixed2(double v);

// The list of buses, CP866.
std::string_view BusName(uint8_t bus);

}  // namespace later
