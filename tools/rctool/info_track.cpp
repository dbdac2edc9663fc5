// rctool info on a track file: every field as stored, the record block decoded and checked, the
// race loader's verdict with its reason, and whether the track can be driven from start to finish.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>

#include "cli.h"
#include "files.h"
#include "formats/byte_stream.h"
#include "formats/objects.h"
#include "formats/records.h"
#include "formats/track.h"
#include "info.h"
#include "kestrun/game/busobj.h"
#include "trackbuild/checks.h"

namespace rctool {

namespace {

using kestrun::Lines;
using kestrun::SegmentKind;

// The switch has no default, so a new kind added to the enum can draw a compiler warning here
// instead of silently printing "?".
const char* kind_name(SegmentKind k) {
  switch (k) {
    case SegmentKind::Ground:
      return "ground line";
    case SegmentKind::LowWall:
      return "low wall";
    case SegmentKind::HighWall:
      return "high wall";
    case SegmentKind::Arch:
      return "arch";
  }
  return "?";
}

// Pads but doesn't cut: 5 gives "05", 33 gives "33", and a value of three digits or more is
// printed whole.
std::string two_digits(unsigned v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

// Walks the record block after the "R" marker, printing each field; the reason it is rejected,
// or nothing when it is valid.
std::optional<std::string> dump_record(formats::ByteReader& in, const InfoOptions& options) {
  namespace keys = kestrun::record_keys;
  // The reads below follow the stored order: time, two check bytes, name length, name, bus, path,
  // track name. Each moves the reader, so none can be dropped or reordered.
  const uint16_t T = in.word();
  std::printf("  time: %u s", T);
  // The second form is minutes and seconds: 125 s prints as 02.05. A time of 0 gets no such form
  // and is refused further down.
  if (T >= 1) std::printf(" (%s.%s)", two_digits(T / 60).c_str(), two_digits(T % 60).c_str());
  std::puts("");
  const uint8_t c1 = in.byte(), c2 = in.byte();
  // Both expected bytes come from the time alone, so they are printed beside the stored ones
  // before either mismatch ends the walk.
  const uint8_t e1 = kestrun::first_check_byte(T), e2 = kestrun::second_check_byte(T);
  std::printf("  check bytes: %u and %u (time %u gives %u and %u)\n", c1, c2, T, e1, e2);
  if (c1 != e1) return "the first check byte does not match the time";
  if (c2 != e2) return "the second check byte does not match the time";
  const uint8_t n = in.byte();
  // Tested before the name is read, since the length decides how many bytes the loop takes; a bad
  // length would put the bus and path at the wrong place.
  if (n > kestrun::kMaxRecordName) {
    std::printf("  name length: %u\n", n);
    return "the holder's name is longer than 15 characters";
  }
  std::string name;
  // The key shifts with the 1-based position, so the same letter is stored one higher at each next
  // place. The sum is an int and may leave the byte range; the mask wraps it back.
  for (int i = 1; i <= n; ++i) name.push_back(static_cast<char>((in.byte() + keys::K1 - i) & 0xFF));
  std::printf("  holder: \"%s\"\n", printable(name).c_str());
  const uint8_t bus = in.byte();
  std::printf("  bus: %u (%s)\n", bus, printable(std::string(kestrun::bus_name(bus))).c_str());
  // Tested after printing, so the refused number is still shown.
  if (bus > kestrun::kMaxRecordBus) return "the bus number is above 4";
  // This must come before the path: with T at 0, T - 1 would turn into a huge unsigned count. A
  // time of 1 s is valid and has an empty path.
  if (T < 1 || T > kestrun::kMaxRecordTime) return "the time is outside 1..2000 s";
  std::printf("  path: %u positions (seconds 1..%u)\n", T - 1, T - 1);
  // Only the positions the file holds are listed; the game reads the missing bytes as 26.
  const unsigned present = std::min<unsigned>(T - 1, static_cast<unsigned>(in.rest().size() / 4));
  // The positions are read in brief mode too, because the stored track name starts where they end.
  // Dividing by 6 undoes the stored scale: 600 prints as 100.00.
  for (unsigned s = 1; s <= present; ++s) {
    const uint16_t x = in.word(), y = in.word();
    if (!options.brief) std::printf("    %4u s: (%.2f, %.2f)\n", s, x / 6.0, y / 6.0);
  }
  // A cut path is noted but is no reason to reject. With T = 100 the path needs 99 positions, 396
  // bytes; if 50 bytes are left, 12 positions are listed and the walk ends without a track name.
  if (present < T - 1u) {
    std::printf(
        "  note: the file ends inside the path after %u of its %u positions; the missing bytes "
        "read as 26\n",
        present, T - 1);
    return std::nullopt;
  }
  // Everything left in the file is taken as the name. Unlike the holder's name, its key is the
  // same for each byte.
  std::string stored;
  for (const uint8_t b : in.rest()) stored.push_back(static_cast<char>((b + keys::K2) & 0xFF));
  std::printf("  stored track name: \"%s\" (not read by the game)\n", printable(stored).c_str());
  return std::nullopt;
}

// The segments' kinds as counted in the list.
struct SegmentTally {
  // Indexed by the numeric value of SegmentKind: 0 ground, 1 low wall, 2 high wall, 3 arch.
  std::array<unsigned, 4> counts{};
};

// Reads and lists `count` segments (all of them held by the file).
SegmentTally list_segments(formats::ByteReader& in, unsigned count, const InfoOptions& options) {
  SegmentTally tally;
  for (unsigned i = 1; i <= count; ++i) {
    // The braces matter: a braced list evaluates its reads from left to right, while function call
    // arguments could be read in another order and mix up the coordinates.
    const Lines l{in.word(), in.word(), in.word(), in.word()};
    const SegmentKind k = kestrun::kind_of(l);
    // Counted even in brief mode, which leaves out the list but keeps the totals.
    ++tally.counts[static_cast<std::size_t>(k)];
    if (!options.brief)
      std::printf("  %4u %-11s (%u, %u) - (%u, %u)\n", i, kind_name(k), kestrun::x1_of(l), l.Y1, l.X2, l.Y2);
  }
  const auto& c = tally.counts;
  std::printf("  low walls %u, high walls %u, ground lines %u, arches %u\n", c[1], c[2], c[0], c[3]);
  return tally;
}

// The colour block after the geometry, when there is one: the format it gives the file, and
// whether a record block follows.
struct FormatInfo {
  // Each return of dump_colour_block sets this, as info_track prints it without a null test.
  const char* format = nullptr;
  // Stays false for both old formats, so info_track then looks for no record block.
  bool record_marker = false;
};

// Expects the reader just after the finish rectangle. When it reports a record marker, it leaves
// the reader on the first byte after that marker, where dump_record_block begins.
FormatInfo dump_colour_block(formats::ByteReader& in) {
  if (in.at_text_end())
    return {"old format (no colour block): the 3D view shows only the old-format message"};
  std::printf("reserved byte: %u\n", in.byte());
  static constexpr std::array<const char*, 3> kSet = {"ground", "walls ", "arches"};
  for (const char* set : kSet) {
    const uint8_t r = in.byte(), g = in.byte(), b = in.byte();
    std::printf("colour %s: (%u, %u, %u)%s\n", set, r, g, b,
                (r > 63 || g > 63 || b > 63) ? " (above 63)" : "");
  }
  const uint8_t marker = in.byte();
  // Reads past the end still return a value, so overran() is asked as well: a block cut short
  // counts as old format whatever its last reads gave. Its colours have been printed by then.
  if (marker != kestrun::kFormatMarker || in.overran())
    return {
        "old format (the colour block has no \"S\" marker): the 3D view shows only the old-format message"};
  FormatInfo out{"current format"};
  // A file may end right after the format marker; that is the current format without a record.
  if (!in.rest().empty()) {
    const uint8_t rm = in.byte();
    out.record_marker = rm == kestrun::kRecordMarker;
    if (!out.record_marker)
      std::printf("note: byte %u after the format marker is not the record marker\n", rm);
  }
  return out;
}

void dump_record_block(formats::ByteReader& in, std::span<const uint8_t> bytes, const InfoOptions& options) {
  std::puts("record block:");
  // Taken before dump_record moves the reader, so that the game's decoder gets the block from the
  // same first byte.
  const auto offset = in.position();
  const auto why = dump_record(in, options);
  const auto theirs = kestrun::decode_record_block(bytes.subspan(offset));
  // The walk above supplies the reason in words and the game's decoder the second opinion. The
  // middle branch covers a block the walk accepts but the decoder doesn't.
  if (why)
    std::printf("  record: rejected (%s); the menu shows no record and any finish under 2000 s replaces it\n",
                why->c_str());
  else if (!theirs)
    std::puts("  record: rejected by the game's reader");
  else
    std::puts("  record: valid");
}

// Bytes of a track file up to the end of its finish rectangle: the segment count, the segments,
// the start, the heading and the finish rectangle.
constexpr std::size_t geometry_bytes(std::size_t segments) {
  // That is 15 + 8 per segment: 15 bytes for no segments, 24015 for 3000. The count is a size_t,
  // so the product of a 16-bit count cannot overflow.
  return 2 + 8 * segments + 2 + 2 + 1 + 8;
}

// The checks the track editor shows too, in the order rctool has always printed them.
void print_checks(const kestrun::Track& t, const InfoOptions& options) {
  const trackbuild::TrackChecks c = trackbuild::check_track(trackbuild::shape_of(t), options.reach_cells);
  if (c.hidden_walls > 0)
    std::printf("  problem: %zu walls come after the first ground line or arch and are not drawn\n",
                c.hidden_walls);
  // The remaining checks make no sense without a start on the field, so they are left out, and
  // c.reach is not touched in that case.
  if (c.start_off_field) {
    std::puts("  problem: the start is outside the field; the bus crashes at once");
    return;
  }
  if (c.start_in_finish)
    std::puts("  problem: the start is inside the finish rectangle; the race ends at once");
  if (c.start_near_wall)
    std::puts("  problem: the start is within a metre of a solid segment; the bus crashes at once");
  // Three outcomes: at the limit or beyond, no exact distance is given; below kShortAhead, the
  // distance is called a problem; in between, it is printed plainly.
  if (c.clear_ahead >= trackbuild::kAheadLimit)
    std::puts("  straight ahead from the start: clear for 500 m or more");
  else
    std::printf("  straight ahead from the start: clear for %.1f m%s\n", c.clear_ahead,
                c.clear_ahead < trackbuild::kShortAhead
                    ? " (problem: the start does not head along the corridor)"
                    : "");
  // The answer depends on the grid the search used, so the cell size is printed with it.
  std::printf("  finish reachable from the start: %s (searched on a %.0f m grid)\n",
              c.reach->reachable ? "yes" : "NO", c.reach->cell);
}

// Takes the track by value, because it sets the name and hands the copy to load_scenery; the
// caller's track stays as decoded.
void scenery(const std::string& path, kestrun::Track track) {
  const HostFile f(path);
  const std::string d3d = kestrun::D3D(f.name), rcm = kestrun::RCM(f.name);
  const bool has_d3d = f.dos.exists(d3d), has_rcm = f.dos.exists(rcm);
  // Having just one of the two files still goes on to the loader, so the output can name the
  // missing one.
  if (!has_d3d && !has_rcm) {
    std::printf("scenery: none (no %s, no %s)\n", shown(d3d).c_str(), shown(rcm).c_str());
    return;
  }
  // load_scenery is given no file names, just the directory and the track, so the name has to be
  // set before the call.
  track.name = f.name;
  kestrun::Scenery s;
  kestrun::load_scenery(f.dos, track, s);
  std::printf("scenery: %s %s, %s %s: ", shown(d3d).c_str(), has_d3d ? "present" : "missing",
              shown(rcm).c_str(), has_rcm ? "present" : "missing");
  // The verdict comes from the loader's flag, not from the files being present: both can exist and
  // the scenery still not be drawn.
  if (s.IsObjects)
    std::printf("drawn, %u models, %u objects, colour (%u, %u, %u)\n", s.Map.Count, s.Objects.Count,
                track.r[3], track.g[3], track.b[3]);
  else
    std::puts("not drawn (run rctool info on the two files for the reason)");
}

}  // namespace

// The race loader's first refusal, following its steps; nothing when it would load the track.
std::optional<std::string> loader_refusal(std::span<const uint8_t> bytes) {
  formats::ByteReader in(bytes, formats::kDosPastEnd);
  const uint16_t n = in.word();
  // Refused before the loop, so a bad count is the reason given even when the coordinates are bad
  // too.
  if (n > kestrun::kMaxSegments) return "it holds " + std::to_string(n) + " segments, more than 3000";
  for (unsigned i = 1; i <= n; ++i) {
    const uint16_t x1 = in.word(), y1 = in.word(), x2 = in.word(), y2 = in.word();
    // x1 shares its word with the segment's kind, so it is masked before the comparison; the other
    // three are plain coordinates.
    if ((x1 & kestrun::kCoordinateBits) > 9999 || y1 > 9999 || x2 > 9999 || y2 > 9999)
      return "segment " + std::to_string(i) + " has a coordinate above 9999";
  }
  // The start is signed and has just an upper limit here, so -5 passes this step; print_checks
  // deals with a start outside the field.
  if (in.integer() > 9999) return "the start x is above 9999";
  if (in.integer() > 9999) return "the start y is above 9999";
  // Skips the heading, which may have any value, to reach the finish rectangle.
  in.byte();
  for (const char* corner : {"x1", "y1", "x2", "y2"})
    if (in.word() > 9999) return std::string("the finish ") + corner + " is above 9999";
  // Asked last because the range tests don't notice a cut file: missing bytes read as 26, and a
  // missing word is 26 * 256 + 26 = 6682, below 9999.
  if (in.overran())
    return "the file ends inside the track data (the header says " + std::to_string(n) +
           " segments, the file holds " + std::to_string(bytes.size()) + " bytes)";
  return std::nullopt;
}

int info_track(const std::string& path, const std::vector<uint8_t>& bytes, const InfoOptions& options) {
  std::printf("%s: track file, %zu bytes\n", shown(path).c_str(), bytes.size());
  formats::ByteReader in(bytes, formats::kDosPastEnd);
  const uint16_t n = in.word();
  std::printf("segments: %u\n", n);
  // Uses a reader of its own, so the one here still stands right after the segment count.
  const auto refusal = loader_refusal(bytes);
  // A file too short for what its header says (random bytes, a cut copy) is refused before
  // anything is listed, and only the segments it really holds are shown.
  if (n > kestrun::kMaxSegments || bytes.size() < geometry_bytes(n)) {
    std::printf("race loader: refuses it: %s; the menu comes back without a message\n",
                refusal ? refusal->c_str() : "rejected by the game's loader");
    // Whole segments of 8 bytes after the count: if the header says 100 and the file has 50 bytes,
    // (50 - 2) / 8 = 6 are listed.
    const auto held = static_cast<unsigned>(std::min<std::size_t>(n, (bytes.size() - in.position()) / 8));
    if (held < n)
      std::printf("the header says %u segments, the file holds %zu bytes: the %u segments in it follow\n", n,
                  bytes.size(), held);
    list_segments(in, held, options);
    return 1;
  }
  list_segments(in, n, options);
  const int16_t sx = in.integer(), sy = in.integer();
  const uint8_t heading = in.byte();
  // A full turn is 256 steps, so heading 64 is 90.0 degrees.
  const double degrees = heading * 360.0 / 256;
  std::printf("start: (%d, %d), heading %u (%.1f degrees from +x towards -y)\n", sx, sy, heading, degrees);
  // Lines serves as a plain rectangle here; its X1 carries no kind and is printed without x1_of.
  const Lines fin{in.word(), in.word(), in.word(), in.word()};
  std::printf("finish: (%u, %u) - (%u, %u)\n", fin.X1, fin.Y1, fin.X2, fin.Y2);

  const FormatInfo format = dump_colour_block(in);
  std::printf("format: %s\n", format.format);
  if (format.record_marker)
    dump_record_block(in, bytes, options);
  else
    std::puts("record: none");

  const auto track = kestrun::decode_track(bytes);
  // Either verdict is enough to refuse. Past this point the track is known to be decoded, which
  // the dereferences below rely on. The fields were printed earlier, so a refused file shows them
  // too.
  if (refusal || !track) {
    std::printf("race loader: refuses it: %s; the menu comes back without a message\n",
                refusal ? refusal->c_str() : "rejected by the game's loader");
    return 1;
  }
  std::puts("race loader: loads it");
  std::puts("checks:");
  print_checks(*track, options);
  scenery(path, *track);
  // Problems found by the checks or missing scenery don't change the exit code; it tells whether
  // the race loader takes the file.
  return 0;
}

}  // namespace rctool
