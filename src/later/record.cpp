// Reading and writing result blocks.
#include "later/record.h"

#include <cmath>
#include <cstdio>

#include "text/cp866.h"

namespace later {

// Converts one run between memory and its byte block, and formats the values shown with it.
// Reading goes strictly front to back and stops at the first bad field, with the reason in
// RRResult, so the caller must drop the record and not read on from there. WriteRecord puts out
// the same fields in the same order; a change to one needs the same change in the other.
bool ReadRecord(formats::ByteReader& in, TRecord& Racer, int16_t& RRResult) {
  RRResult = 0;
  if (in.at_end()) {
    RRResult = kRREnd;
    return false;
  }
  if (in.byte() != kResultMarker) {
    RRResult = kRRNoMarker;
    return false;
  }
  const uint8_t T1 = in.byte();
  const uint8_t T2 = in.byte();
  // T1 holds bits 0..7 of the time and T2 bits 5..12, so bits 5..7 are stored twice and must
  // agree. For 3725 the bytes are 141 and 116: 141 >> 5 and 116 & 7 are both 4, and (116 << 5) |
  // 141 gives 3725.
  if ((T2 & 7) != (T1 >> 5)) {
    RRResult = kRRTimeCheck;
    return false;
  }
  // Two bytes carry at most 13 bits, so T stays inside Positions; the guard keeps it that way.
  const int T = std::min((T2 << 5) | T1, kMaxPositions - 1);
  Racer.Time = T;
  // Both ends count: a run of 2 seconds has 3 points.
  for (int s = 0; s <= T; ++s) {
    auto& p = Racer.Positions[static_cast<std::size_t>(s)];
    const uint16_t xh = in.byte(), xl = in.byte();
    const uint16_t yh = in.byte(), yl = in.byte();
    p.X = static_cast<uint16_t>((xh << 8) | xl);
    p.Y = static_cast<uint16_t>((yh << 8) | yl);
  }
  const uint8_t L = in.byte();
  if (L > kMaxNameLen) {
    RRResult = kRRNameLength;
    return false;
  }
  Racer.Name.clear();
  for (int i = 0; i < L; ++i) Racer.Name.push_back(static_cast<char>(in.byte() ^ ResultNameMask));
  Racer.Bus = in.byte();
  if (Racer.Bus >= kBusCount) {
    // Bad bus bytes start at 4, so they cannot be mistaken for the codes 1 and 2.
    RRResult = Racer.Bus;
    return false;
  }
  Racer.MaxSpeed = in.real();
  Racer.AvSpeed = in.real();
  Racer.Dist = in.real();
  return true;
}

bool WriteRecord(const TRecord& Gamer, Bytes& out) {
  // Written as a negated range so that NaN is refused too; 8191.9 passes and is stored as 8191.
  if (!(Gamer.Time >= 0 && Gamer.Time < kMaxPositions)) return false;
  const int T = static_cast<int>(Gamer.Time);
  put_u8(out, kResultMarker);
  put_u8(out, static_cast<uint8_t>(T & 0xFF));
  put_u8(out, static_cast<uint8_t>((T >> 5) & 0xFF));
  for (int s = 0; s <= T; ++s) {
    const auto& p = Gamer.Positions[static_cast<std::size_t>(s)];
    put_u16be(out, p.X);
    put_u16be(out, p.Y);
  }
  // A longer name would make the block unreadable; it is cut to the 15 characters a name may have.
  const auto L = static_cast<uint8_t>(std::min<std::size_t>(Gamer.Name.size(), kMaxNameLen));
  put_u8(out, L);
  for (std::size_t i = 0; i < L; ++i) put_u8(out, static_cast<uint8_t>(Gamer.Name[i]) ^ ResultNameMask);
  put_u8(out, Gamer.Bus);
  put_double(out, Gamer.MaxSpeed);
  put_double(out, Gamer.AvSpeed);
  put_double(out, Gamer.Dist);
  return true;
}

std::string TimeText(long seconds) {
  // Negative times show as "0:00:00"; the hours are not padded or limited.
  if (seconds < 0) seconds = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

std::string Fixed2(double v) {
  char buf[400];  // the widest double in %.2f fits
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string_view BusName(uint8_t bus) {
  static constexpr std::array<std::string_view, kBusCount> kNames = {"Икарус"_cp, "ЛИАЗ"_cp, "ЛИАЗ авт"_cp,
                                                                     "Волжанин"_cp};
  // An unknown bus gives an empty text instead of reading past the table.
  return bus < kBusCount ? kNames[bus] : std::string_view{};
}

}  // namespace later
