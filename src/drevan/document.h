// The track being edited, as the editor holds it: the segments in file order, the start, the
// finish, the colours, and every byte of the file the editor does not change (the reserved byte,
// the record block of the game's format, the result blocks of the later edition), so that a file
// opened and saved unchanged comes out byte for byte the same. Reading and writing its bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/track.h"

namespace drevan {

// The three track layouts: the game's (colours and "S"), the old one (geometry only) and the
// later edition's (four colour sets, `He` and result blocks).
enum class Format : uint8_t { kCurrent, kOld, kLater };

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int kMaxLaterSegments = 4096;

struct Document {
  std::vector<kestrun::Lines> segments;  // kind in X1's top bits, as in the file
  int16_t startx = 4900, starty = 5000;
  uint8_t heading = 0;  // 256ths of a turn, 0 along +x, 64 along -y
  kestrun::Lines finish{5090, 4990, 5110, 5010};
  uint8_t reserved = 0;
  // Ground, walls, arches; the fourth is the later edition's fourth set (kept for its files).
  std::array<Rgb, 4> colours{Rgb{32, 63, 32}, Rgb{32, 32, 32}, Rgb{32, 32, 32}, Rgb{63, 63, 63}};
  uint8_t He = 10;  // the later edition's height byte
  Format format = Format::kCurrent;
  // kCurrent: the bytes after "S" (the record marker and block); kLater: the result blocks.
  std::vector<uint8_t> tail;

  friend bool operator==(const Document&, const Document&) = default;
};

// A new track: no segments, the start at (4900, 5000) heading 0, the finish (5090, 4990) -
// (5110, 5010), the colours of a new track.
Document new_document();

// The game's format keeps a record in its tail; the later edition its results.
bool has_record(const Document& doc);
std::size_t result_count(const Document& doc);

// The segments, the start, its heading and the finish as the file holds them: what a record
// was driven on.
bool same_geometry(const Document& a, const Document& b);

// Reading a track file of any of the three layouts. nullopt with `problem` (Russian, code page
// 866, for the screen) when the bytes are no track.
std::optional<Document> decode_document(std::span<const uint8_t> bytes, std::string& problem);

// The file's bytes in `format` (kOld is never written: an old track is saved in the current
// format). A game-format file keeps the tail only when the document is in that format, a later
// file keeps its results likewise. `drop_record` leaves the game's record out.
std::vector<uint8_t> encode_document(const Document& doc, Format format, bool drop_record = false);

// The track as the game's race loader would hold it (at most 3000 segments), for its renderer.
kestrun::Track to_track(const Document& doc, std::string_view name);

}  // namespace drevan
