// Fuzz target for rctool's later-edition track sources (`parse_later_track`): any lines give a
// track whose values keep the edition's limits and a file the edition reads back as built, or an
// error on a line of the input. Raw input is read behind the source's first line, or a valid
// source is edited word by word so that the checks of every directive (results, ways, colours,
// the road block) are reached.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_stream.h"
#include "fuzz_support.h"
#include "later/record.h"
#include "later/track.h"
#include "later_source.h"
#include "source.h"

namespace {

using fuzz_support::join;
using fuzz_support::words_of;

using fuzz_support::require;

const std::string kValid =
    "latertrack\n"
    "road\n"
    "  step 25\n"
    "  edges low 12\n"
    "  closed\n"
    "  point 2000 2000\n"
    "  point 2300 2000\n"
    "  point 2300 2300\n"
    "  point 2000 2300\n"
    "end\n"
    "arch 10 10 20 20\n"
    "start 2150 2000 0\n"
    "finish 2034 1986 2040 2014\n"
    "colour 0 20 50 20\n"
    "colour 3 63 63 63\n"
    "result \"Вася\" 0 112.4 58.3\n"
    "  along 2150 2000  2300 2000  2300 2300\n"
    "  along 2000 2300  2000 2000  2037 2000\n"
    "result Ivan 3 5.5 900\n"
    "  along 2150 2000 2160 2000\n";

const std::array<std::string_view, 40> kTokens = {
    "0",      "1",      "-1",     "3",     "4",     "15",     "63",    "64",     "9999",
    "10000",  "8191",   "8192",   "0.5",   "1e300", "-1e300", "nan",   "inf",    "1000",
    "1001",   "\"\"",   "\"x\"",  "\"€\"", "road",  "end",    "point", "closed", "result",
    "along",  "colour", "record", "path",  "start", "finish", "low",   "arch",   "\"abcdefghijklmnop\"",
    "toward", "step",   "edges",  "gates"};

// Edits the valid source by the input's triples (op, where, what): replace, insert or delete a
// word, duplicate or delete a line (the first line stays).
std::string mutate(std::vector<std::vector<std::string>> lines, const uint8_t* data, std::size_t size) {
  for (std::size_t i = 1; i + 2 < std::min<std::size_t>(size, 600) && lines.size() < 1000; i += 3) {
    if (lines.size() == 1) lines.emplace_back();
    const std::size_t at_line = 1 + data[i + 1] % (lines.size() - 1);
    auto& l = lines[at_line];
    const std::size_t at = l.empty() ? 0 : data[i + 2] % l.size();
    const std::string token(kTokens[data[i + 2] % kTokens.size()]);
    switch (data[i] % 6) {
      case 0:
        if (!l.empty()) l[at] = token;
        break;
      case 1:
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), token);
        break;
      case 2:
        if (!l.empty()) l.erase(l.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 3: {
        const auto copy = l;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at_line), copy);
        break;
      }
      case 4:
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at_line));
        break;
      default:  // a number word nudged by a small amount
        if (!l.empty())
          l[at] = std::to_string(static_cast<int>(data[i + 2]) - 128 + static_cast<int>(at * 1000));
        break;
    }
  }
  return join(lines);
}

bool in_field(int v) {
  return v >= 0 && v <= later::kMaxCoord;
}

// The built file read back by the edition: the same geometry, then every result in order.
void check_file(const rctool::LaterTrackSource& source) {
  const later::Bytes bytes = later::TrackBytes(source.track);
  const std::vector<uint8_t> file = rctool::encode_later_track(source);
  require(file.size() >= bytes.size());
  fuzz_support::put("F.RC", file);
  auto f = pc::File::open_read(fuzz_support::dos(), "F.RC");
  require(f.has_value());
  formats::ByteReader in(*f, formats::kZeroPastEnd);
  later::TTrack back;
  later::StandRead(in, back);
  require(back.Segments.size() == source.track.Segments.size());
  for (const auto& r : source.results) {
    later::TRecord got;
    int16_t why = 0;
    require(later::ReadRecord(in, got, why));
    require(got.Name == r->Name && got.Bus == r->Bus);
  }
}

void run(std::string_view text) {
  std::vector<rctool::SourceLine> lines;
  rctool::SourceError error;
  if (!rctool::split_source(text, lines, error)) return;  // split_source has its own target
  const int raw_lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  rctool::LaterTrackSource t;
  rctool::SourceError e;
  if (!rctool::parse_later_track(lines, t, e)) {
    require(!e.message.empty());
    require(lines.empty() ? e.line == 0 : e.line >= 1 && e.line <= raw_lines);
    return;
  }
  const auto& track = t.track;
  require(track.Segments.size() <= later::kMaxSegments);
  for (const auto& s : track.Segments)
    require(in_field(s.X1) && in_field(s.Y1) && in_field(s.X2) && in_field(s.Y2));
  require(in_field(track.StartX) && in_field(track.StartY));
  for (std::size_t i = 0; i < 4; ++i) require(track.R[i] <= 63 && track.G[i] <= 63 && track.B[i] <= 63);
  for (const auto& r : t.results) {
    require(r->Time >= 1 && r->Time < later::kMaxPositions);
    require(r->Bus < later::kBusCount && r->Name.size() <= later::kMaxNameLen);
    require(r->Dist >= 0 && r->AvSpeed >= 0 && r->AvSpeed <= r->MaxSpeed && r->MaxSpeed <= 1000);
    for (int s = 0; s <= static_cast<int>(r->Time); ++s) {
      const auto& p = r->Positions[static_cast<std::size_t>(s)];
      require(p.X <= 6 * later::kMaxCoord && p.Y <= 6 * later::kMaxCoord);
    }
  }
  check_file(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const auto valid_words = [] {
    run(kValid);  // once: it gives the same result every time
    return words_of(kValid);
  }();
  // The first byte picks the reading: the rest behind the source's first line (odd), or as
  // edits of the valid source (even).
  if (data[0] & 1)
    run("latertrack\n" + std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  else
    run(mutate(valid_words, data, size));
  return 0;
}
