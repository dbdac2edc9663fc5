// The track file (".rc"): segments, start, finish rectangle, surface colours and the optional
// record block. The race loader with every range check, the preview's lenient reading, `equals`
// and the record writer, each also as a byte-level function for tools.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/records.h"
#include "pc/dos.h"

namespace kestrun {

// A segment, a rectangle by two corners, or a pair of path samples.
struct Lines {
  uint16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  friend constexpr bool operator==(const Lines&, const Lines&) = default;
};

// What a segment is: the two top bits of its X1.
enum class SegmentKind : uint8_t { Ground = 0, LowWall = 1, HighWall = 2, Arch = 3 };

inline constexpr uint16_t kKindBits = 0xC000;
inline constexpr uint16_t kCoordinateBits = 0x3FFF;
inline constexpr uint16_t kMaxCoordinate = 9999;
inline constexpr uint16_t kMaxSegments = 3000;
inline constexpr uint8_t kFormatMarker = 'S';
inline constexpr uint8_t kRecordMarker = 'R';

constexpr SegmentKind kind_of(const Lines& l) {
  return static_cast<SegmentKind>(l.X1 >> 14);
}
constexpr uint16_t x1_of(const Lines& l) {
  return l.X1 & kCoordinateBits;
}  // X1 without kind bits
constexpr uint16_t with_kind(uint16_t x, SegmentKind k) {
  return static_cast<uint16_t>((x & kCoordinateBits) | (static_cast<uint16_t>(k) << 14));
}

struct Track {
  std::array<Lines, kMaxSegments> lin{};  // lin[0 .. col-1] are segments 1..col, in file order
  uint16_t col = 0;
  int16_t startx = 0, starty = 0;
  double alpha = 0;            // heading as stored: 0..255 in 256ths of a turn
  Lines tpr{};                 // finish rectangle
  std::array<Lines, 4> fin{};  // its left, right, top and bottom sides
  // Colour sets 0..2 from the track file (zero when it has no colour block), 3 from the objects
  // file; 6-bit DAC intensities.
  std::array<uint8_t, 4> r{}, g{}, b{};
  bool iscolor = false;  // the file carried a colour block
  bool qcolors = false;  // ... ending with the format marker "S"
  std::string name;      // file name as chosen in the menu
};

std::array<Lines, 4> finish_sides(const Lines& tpr);

// The race loader: nullopt when the race may not start (N above 3000, a coordinate, start or
// finish value above 9999). The byte form leaves `name` empty; the file form sets it and gives
// nullopt too when the file cannot be opened.
std::optional<Track> decode_track(std::span<const uint8_t> bytes);
std::optional<Track> load_track(const pc::Dos& dos, std::string_view name);

// True when the bytes / the file still hold exactly the track's geometry, start, heading and
// finish (kind bits included); colours, markers and record are not compared.
bool equals_bytes(std::span<const uint8_t> bytes, const Track& track);
bool equals(const pc::Dos& dos, std::string_view name, const Track& track);

// A whole track file in the current format: geometry, reserved byte, colours 0..2, "S", and "R"
// plus the record block when `record` is given (its stored file name is `track.name`).
std::vector<uint8_t> encode_track(const Track& track, const Record* record = nullptr);
// Only the geometry part (up to the finish rectangle): an old-format file.
std::vector<uint8_t> encode_track_geometry(const Track& track);

// The record writer: when `equals` holds, replaces the file `track.name` with the track and the
// new record, never leaving it half-written. False when nothing was stored.
bool write_record(const pc::Dos& dos, const Track& track, const Record& record);

// The menu preview's lenient reading: at most 3000 segments, every value above 9999 (X1 judged
// without kind bits) replaced by 0; start values as read (the preview widens its bounds with
// them before it replaces one above 9999 by 0); finish words above 9999 replaced by 0; the
// record when the 12th byte after the finish rectangle is "R" and the block passes its checks.
struct TrackPreview {
  std::vector<Lines> lin;
  int16_t startx = 0, starty = 0;
  Lines tpr{};
  std::optional<Record> record;
};
TrackPreview decode_preview(std::span<const uint8_t> bytes);
std::optional<TrackPreview> read_preview(const pc::Dos& dos, std::string_view name);  // nullopt: not opened

}  // namespace kestrun
