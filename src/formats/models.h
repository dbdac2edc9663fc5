// Model sets (".D3D"): up to 10 wireframe models of up to 30 segments on a 16x16x16 grid. The one
// store shared by the model editor and the game: in-memory records, the byte layout and the six
// store operations, each with a byte-level form for tools.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_stream.h"
#include "pc/dos.h"

namespace models {

inline constexpr int kMaxModels = 10;
inline constexpr int kMaxLines = 30;
inline constexpr int kMaxNameLength = 16;

// Every name character is stored xor this mask: one value for every reader and writer.
inline constexpr uint8_t NameMask = 0xA5;

// One segment: low nibbles the start point, high nibbles the end point, each 0..15.
struct T3DPoint {
  uint8_t X = 0, Y = 0, Z = 0;

  static constexpr T3DPoint from_ends(int x0, int y0, int z0, int x1, int y1, int z1) {
    return {static_cast<uint8_t>((x0 & 15) | ((x1 & 15) << 4)),
            static_cast<uint8_t>((y0 & 15) | ((y1 & 15) << 4)),
            static_cast<uint8_t>((z0 & 15) | ((z1 & 15) << 4))};
  }
  constexpr int x0() const { return X & 15; }
  constexpr int y0() const { return Y & 15; }
  constexpr int z0() const { return Z & 15; }
  constexpr int x1() const { return X >> 4; }
  constexpr int y1() const { return Y >> 4; }
  constexpr int z1() const { return Z >> 4; }
  friend constexpr bool operator==(const T3DPoint&, const T3DPoint&) = default;
};
using T3DLine = T3DPoint;

struct T3DModel {
  std::string Name;   // CP866, at most 16 characters
  uint8_t Count = 0;  // segments in use, 0..30: Lines[0 .. Count-1] hold segments 1..Count
  std::array<T3DPoint, kMaxLines> Lines{};
};

struct TMap {
  uint8_t Count = 0;  // models in use, 0..10: Models[0 .. Count-1] hold models 1..Count
  std::array<T3DModel, kMaxModels> Models{};
  uint8_t ActiveModel = 1;  // 1-based; never stored
};

// Reads one model record at the reader's position. A name length above 16 reads 16 name bytes;
// a segment count above 30 keeps the first 30 segments and passes over the others, so that the
// records after it stay in step.
void ReadModel(formats::ByteReader& F, T3DModel& Model);
// Appends one model record (a name longer than 16 or a count above 30 is cut to fit the format).
void WriteModel(formats::ByteWriter& F, const T3DModel& Model);

// A usable set: count 1..10 and every byte of it present. On false `Map` may be partly filled
// and must not be used; its Count is never above 10 (a count above 10 leaves the 10 records read).
bool decode_map(std::span<const uint8_t> bytes, TMap& Map);
std::vector<uint8_t> encode_map(const TMap& Map);  // at most 10 models are written

// False when the file cannot be opened or holds no usable set (Map untouched if not opened).
bool ReadMap(const pc::Dos& dos, std::string_view FileName, TMap& Map);
// Replaces the file whole (never half-written); false when it could not be written.
bool WriteMap(const pc::Dos& dos, std::string_view FileName, const TMap& Map);

// Index is 1-based; out of range (<= 0 or > Count) does nothing.
void DeleteLine(T3DModel& M, int16_t Index);
void DeleteModel(TMap& Map, int16_t Index);

}  // namespace models
