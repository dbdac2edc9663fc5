// Reading and writing track files: the race loader, the preview's lenient reading, the
// comparison before a record is stored, and the record writer.
#include "formats/track.h"

#include <algorithm>
#include <cmath>

#include "formats/byte_stream.h"

namespace kestrun {

using formats::ByteReader;
using formats::ByteWriter;

namespace {

Lines read_lines(ByteReader& in) {
  Lines l;
  l.X1 = in.word();
  l.Y1 = in.word();
  l.X2 = in.word();
  l.Y2 = in.word();
  return l;
}

// A segment's X1 is judged by what x1_of makes of it; the finish rectangle below has its four
// words tested as they stand.
bool segment_in_field(const Lines& l) {
  return x1_of(l) <= kMaxCoordinate && l.Y1 <= kMaxCoordinate && l.X2 <= kMaxCoordinate &&
         l.Y2 <= kMaxCoordinate;
}

bool rectangle_in_field(const Lines& l) {
  return l.X1 <= kMaxCoordinate && l.Y1 <= kMaxCoordinate && l.X2 <= kMaxCoordinate && l.Y2 <= kMaxCoordinate;
}

// The limit itself is still a good coordinate; only values above it become 0.
uint16_t lenient(uint16_t v) {
  return v > kMaxCoordinate ? 0 : v;
}

// The remainder is taken before rounding so that the cast to an integer stays in range. The mask
// then wraps both ends: -1 gives 255, and 255.7 rounds to 256 and gives 0.
uint8_t heading_byte(double alpha) {
  if (!std::isfinite(alpha)) return 0;
  return static_cast<uint8_t>(static_cast<long long>(std::nearbyint(std::fmod(alpha, 256.0))) & 0xFF);
}

void write_lines(ByteWriter& out, const Lines& l) {
  out.word(l.X1);
  out.word(l.Y1);
  out.word(l.X2);
  out.word(l.Y2);
}

}  // namespace

// The two sides of constant X come first, then the two of constant Y. Corners (10, 20) and (30,
// 40) give (10, 20)-(10, 40), (30, 20)-(30, 40), (10, 20)-(30, 20) and (10, 40)-(30, 40).
std::array<Lines, 4> finish_sides(const Lines& tpr) {
  return {Lines{tpr.X1, tpr.Y1, tpr.X1, tpr.Y2}, Lines{tpr.X2, tpr.Y1, tpr.X2, tpr.Y2},
          Lines{tpr.X1, tpr.Y1, tpr.X2, tpr.Y1}, Lines{tpr.X1, tpr.Y2, tpr.X2, tpr.Y2}};
}

std::optional<Track> decode_track(std::span<const uint8_t> bytes) {
  ByteReader in(bytes, formats::kDosPastEnd);
  Track t;
  const uint16_t N = in.word();
  // Refused before the loop, because N is the only bound on the index into lin.
  if (N > kMaxSegments) return std::nullopt;
  for (std::size_t i = 0; i < N; ++i) {
    t.lin[i] = read_lines(in);
    if (!segment_in_field(t.lin[i])) return std::nullopt;
  }
  t.col = N;
  t.startx = in.integer();
  t.starty = in.integer();
  if (t.startx > static_cast<int16_t>(kMaxCoordinate) || t.starty > static_cast<int16_t>(kMaxCoordinate))
    return std::nullopt;
  t.alpha = in.byte();
  t.tpr = read_lines(in);
  if (!rectangle_in_field(t.tpr)) return std::nullopt;
  // Bytes of 26 read past the end pass every range test (1A1Ah = 6682): a file cut short before
  // the end of its finish rectangle would race on made-up geometry, so it does not start.
  if (in.overran()) return std::nullopt;
  t.fin = finish_sides(t.tpr);
  t.iscolor = false;
  t.qcolors = false;
  // The colour block is optional: a file that stops after the finish rectangle is a full track
  // without colours. The overrun test stands above this block, so a colour block cut short does
  // not refuse the track.
  if (!in.at_text_end()) {
    t.iscolor = true;
    in.byte();  // reserved
    for (std::size_t set = 0; set < 3; ++set) {
      t.r[set] = in.byte();
      t.g[set] = in.byte();
      t.b[set] = in.byte();
    }
    t.qcolors = in.byte() == kFormatMarker;
  }
  return t;
}

std::optional<Track> load_track(const pc::Dos& dos, std::string_view name) {
  const auto bytes = models::read_file_bytes(dos, name);
  if (!bytes) return std::nullopt;
  auto track = decode_track(*bytes);
  // The bytes before the record do not hold the name, so it is set here; write_record and the
  // scenery loader find their files by it.
  if (track) track->name = std::string(name);
  return track;
}

// Compares the geometry only, up to the finish rectangle. Colours and the stored record are left
// out, so a file that has gained another record since loading still counts as the same track.
bool equals_bytes(std::span<const uint8_t> bytes, const Track& track) {
  ByteReader in(bytes, formats::kDosPastEnd);
  const uint16_t N = in.word();
  if (N > kMaxSegments || N != track.col) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (read_lines(in) != track.lin[i]) return false;
  const int16_t sx = in.integer();
  if (sx != track.startx || sx > static_cast<int16_t>(kMaxCoordinate)) return false;
  const int16_t sy = in.integer();
  if (sy != track.starty || sy > static_cast<int16_t>(kMaxCoordinate)) return false;
  // The file holds whole headings of 0..255, so a track whose alpha has a fraction never matches.
  if (in.byte() != track.alpha) return false;
  const Lines f = read_lines(in);
  if (f != track.tpr || !rectangle_in_field(f)) return false;
  return !in.overran();  // a file cut short no longer holds the track
}

bool equals(const pc::Dos& dos, std::string_view name, const Track& track) {
  const auto bytes = models::read_file_bytes(dos, name);
  return bytes && equals_bytes(*bytes, track);
}

// Must write the fields in the order decode_track and equals_bytes read them.
std::vector<uint8_t> encode_track_geometry(const Track& track) {
  ByteWriter out;
  const uint16_t N = std::min(track.col, kMaxSegments);
  out.word(N);
  for (std::size_t i = 0; i < N; ++i) write_lines(out, track.lin[i]);
  out.integer(track.startx);
  out.integer(track.starty);
  out.byte(heading_byte(track.alpha));
  write_lines(out, track.tpr);
  return out.take();
}

// The colour block and the format marker are written even for a track loaded without them, so the
// result reads back with iscolor and qcolors set. A null record leaves out the record marker and
// everything after it.
std::vector<uint8_t> encode_track(const Track& track, const Record* record) {
  ByteWriter out;
  out.bytes(encode_track_geometry(track));
  out.byte(0);  // reserved
  for (std::size_t set = 0; set < 3; ++set) {
    out.byte(track.r[set]);
    out.byte(track.g[set]);
    out.byte(track.b[set]);
  }
  out.byte(kFormatMarker);
  if (record) {
    out.byte(kRecordMarker);
    out.bytes(encode_record_block(*record, track.name));
  }
  return out.take();
}

// The file is rewritten whole from the track in memory, so it must first be shown to hold that
// same geometry; otherwise the write would replace another track. A file that cannot be read also
// gives false. Any record already in the file is replaced, without comparing times.
bool write_record(const pc::Dos& dos, const Track& track, const Record& record) {
  if (!equals(dos, track.name, track)) return false;
  return models::write_file_bytes(dos, track.name, encode_track(track, &record));
}

// Nothing is refused here, unlike in decode_track: a bad coordinate becomes 0 and a count above
// the limit is cut to it.
TrackPreview decode_preview(std::span<const uint8_t> bytes) {
  ByteReader in(bytes, formats::kDosPastEnd);
  TrackPreview p;
  const uint16_t N = std::min(in.word(), kMaxSegments);
  p.lin.reserve(N);
  for (std::size_t i = 0; i < N; ++i) {
    Lines l = read_lines(in);
    // When x1_of gives a good value the word is kept as stored, not replaced by that value.
    if (x1_of(l) > kMaxCoordinate) l.X1 = 0;
    l.Y1 = lenient(l.Y1);
    l.X2 = lenient(l.X2);
    l.Y2 = lenient(l.Y2);
    p.lin.push_back(l);
  }
  p.startx = in.integer();
  p.starty = in.integer();
  in.byte();  // heading, not needed
  const Lines f = read_lines(in);
  p.tpr = {lenient(f.X1), lenient(f.Y1), lenient(f.X2), lenient(f.Y2)};
  // 1 + 3 x 3 + 1 = 11 bytes, as encode_track lays them out.
  in.skip(11);  // reserved byte, colour block, format marker
  if (in.byte() == kRecordMarker) {
    p.record = readrecord(in);
    // A block cut short holds a path of made-up samples: it counts as no record.
    if (in.overran()) p.record.reset();
  }
  return p;
}

std::optional<TrackPreview> read_preview(const pc::Dos& dos, std::string_view name) {
  const auto bytes = models::read_file_bytes(dos, name);
  if (!bytes) return std::nullopt;
  return decode_preview(*bytes);
}

}  // namespace kestrun
