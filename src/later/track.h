// The later edition's track in memory and its three files: the track (".rc" up to its result
// blocks), the model set (".D3D") and the scenery objects (".RCM"). Reading is lenient: every
// value is clamped into its range and bytes past the end of a file read as 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_stream.h"
#include "formats/bytes.h"
#include "pc/dos.h"

namespace later {

inline constexpr int kMaxSegments = 4096;
inline constexpr int kMaxModels = 16;
inline constexpr int kMaxModelLines = 64;
inline constexpr int kMaxModelName = 15;
inline constexpr int kMaxObjects = 1024;
inline constexpr int kMaxObjectModel = 64;
inline constexpr int16_t kMaxCoord = 9999;

// Segment kinds, encoded in bits 15..14 of a segment's first word.
enum TKind : uint8_t { kFlat = 0, kWall = 1, kHWall = 2, kArc = 3 };

struct TSegment {
  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  TKind Kind = kFlat;
  bool operator==(const TSegment&) const = default;
};

struct TRect {
  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool operator==(const TRect&) const = default;
};

// One scenery model as this edition keeps it: the name bytes as stored (never shown), at most 15.
struct TModel {
  uint8_t NameLen = 0;  // the length byte as stored (may exceed the 15 bytes kept)
  std::string Name;     // the first min(NameLen, 15) bytes
  uint8_t Count = 0;    // segments, 0..64
  std::array<std::array<uint8_t, 3>, kMaxModelLines> Lines{};
};

struct TModels {
  uint8_t Count = 0;  // 0..16
  std::array<TModel, kMaxModels> Models{};
};

struct TObject {
  uint8_t Model = 0;  // 0..64
  int16_t X = 0, Y = 0;
  double Angle = 0;
};

struct TTrack {
  std::vector<TSegment> Segments;  // at most 4096
  int16_t StartX = 4900, StartY = 5000;
  double Heading = 0;  // radians, b * pi / 128 for the stored byte b
  TRect Finish{5090, 4990, 5110, 5010};
  std::array<uint8_t, 4> R{32, 32, 32, 63}, G{63, 32, 32, 63}, B{32, 32, 32, 63};
  uint8_t He = 10;
  // Palette entries 1..5 of this edition's 16 colours as the track sets them (entry 0 unused).
  std::array<std::array<uint8_t, 3>, 6> Pal{};
  TModels Mods;
  std::vector<TObject> Objects;  // at most 1024
};

// A new, empty track as the editor creates it.
TTrack NewTrack();

// The track part of a track file, read from `in` at its position.
void StandRead(formats::ByteReader& in, TTrack& track);
// Reads the track and its model set and objects. False (track unchanged) when the track file is missing.
bool OpenMap(const pc::Dos& dos, std::string_view FileName, TTrack& track);
// Reads a model set; false when the file cannot be opened.
bool ReadMod(const pc::Dos& dos, std::string_view FileName, TModels& mods);
// The objects file; false when it cannot be opened.
bool ReadObjects(const pc::Dos& dos, std::string_view FileName, std::vector<TObject>& objects);
// True when the three files on disk hold exactly the track in memory (an empty name: whether the
// track in memory is a new, empty one). Result blocks are not compared.
bool EqualMap(const pc::Dos& dos, std::string_view FileName, const TTrack& track);

// The companion file names: the track name up to and including its first full stop, then the extension.
std::string CompanionName(std::string_view FileName, std::string_view ext);

// The stored heading byte of a heading in radians (nearest 256th of a turn, wrapped to 0..255).
uint8_t HeadingByte(double heading);

// Byte images of the three files (used to write new tracks and for fixtures).
Bytes TrackBytes(const TTrack& track);
Bytes ModelBytes(const TModels& mods);
Bytes ObjectBytes(const std::vector<TObject>& objects);

}  // namespace later
