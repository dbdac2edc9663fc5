// rctool results TRACK.rc: lists every result block stored after the track part of a later-edition
// track file, oldest first, and says why the reading stopped. A file that holds no results says
// so in words: one that ends after its track part, a track of the original edition, a file too
// short to be a track.
#include "later/results.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "later/record.h"
#include "text/cp866.h"

namespace rctool {

namespace {

std::string stop_reason(int16_t rr) {
  switch (rr) {
    case later::kRREnd:
      return "end of results";
    case later::kRRNoMarker:
      return "corrupt block, code -2 (no result marker \"R\")";
    case later::kRRTimeCheck:
      return "corrupt block, code 1 (the time check bits disagree)";
    case later::kRRNameLength:
      return "corrupt block, code 2 (name longer than 15 characters)";
    default:
      return "corrupt block, code " + std::to_string(rr) + " (bus byte " + std::to_string(rr) + ")";
  }
}

// Padded in characters of the code page, so Cyrillic names line up like Latin ones.
std::string padded_utf8(std::string cp866, std::size_t width) {
  if (cp866.size() < width) cp866.resize(width, ' ');
  return text::to_utf8(cp866);
}

constexpr const char* kUsage =
    "usage: rctool results TRACK.rc\n"
    "  Lists the results a later-edition track file keeps after its track part, oldest first:\n"
    "  time, driver, bus, top and average speed, distance; then why the reading stopped. A track\n"
    "  of the original edition keeps one record instead (rctool info shows it).\n";

// Where a file stands before its result blocks are read.
struct TrackPart {
  std::size_t size = 0;       // bytes of the track part, as the later edition reads it
  std::size_t file_size = 0;  // bytes of the whole file
  bool original_edition = false;
};

// The track part's length follows from its segment count (clamped as the reader clamps it): the
// count, 8 bytes a segment, start, heading, finish, a reserved byte, 4 colours and the height.
TrackPart measure(const std::vector<uint8_t>& bytes, std::size_t file_size) {
  TrackPart t;
  t.file_size = file_size;
  const int stored = bytes.size() >= 2 ? static_cast<int16_t>(bytes[0] | bytes[1] << 8) : 0;
  const auto n = static_cast<std::size_t>(std::clamp(stored, 0, int{later::kMaxSegments}));
  t.size = 2 + 8 * n + 4 + 1 + 8 + 1 + 12 + 1;
  // The original edition's colour block is three colours and the "S" marker where this edition
  // has its fourth colour (0..63), then nothing or its record ("R").
  const std::size_t marker = 2 + 8 * n + 4 + 1 + 8 + 1 + 9;
  t.original_edition = marker < bytes.size() && bytes[marker] == 'S' &&
                       (marker + 1 == file_size || (marker + 1 < bytes.size() && bytes[marker + 1] == 'R'));
  return t;
}

// The file's first bytes, as many as the longest track part and the byte after it, and its size.
std::optional<std::pair<std::vector<uint8_t>, std::size_t>> read_head(const InputFile& f) {
  auto file = pc::File::open_read(f.dos, f.name);
  if (!file) return std::nullopt;
  constexpr std::size_t kLongest = 2 + 8 * std::size_t{later::kMaxSegments} + 27 + 1;
  std::vector<uint8_t> bytes(std::min<std::size_t>(file->size(), kLongest));
  bytes.resize(file->read(bytes));
  return std::pair{std::move(bytes), std::size_t{file->size()}};
}

}  // namespace

int cmd_results(const std::vector<std::string>& args) {
  if (wants_help(args)) {
    std::fputs(kUsage, stdout);
    std::fputs(kExitCodesText, stdout);
    return kExitOk;
  }
  for (const std::string& a : args)
    if (a.size() > 1 && a.starts_with("-"))
      return usage_error("results", "unknown option '" + shown(a) + "'");
  if (args.size() != 1)
    return usage_error("results", args.empty() ? "needs a TRACK.rc" : "takes one track file");
  const std::string& path = args[0];
  if (const auto problem = input_problem(path)) return file_error("results", path, *problem);
  const InputFile f(path);
  const auto head = read_head(f);
  if (!head) return file_error("results", path, {"cannot be read"});
  const TrackPart part = measure(head->first, head->second);
  if (part.original_edition) {
    std::fprintf(
        stderr,
        "rctool results: %s: no results: a track of the original edition, which keeps one record instead "
        "(rctool info shows it)\n",
        shown(path).c_str());
    return kExitRefused;
  }
  if (part.file_size < part.size) {
    std::fprintf(stderr,
                 "rctool results: %s: not a track file: it ends inside the track part (%zu bytes, the track "
                 "part needs %zu)\n",
                 shown(path).c_str(), part.file_size, part.size);
    return kExitRefused;
  }
  if (part.file_size == part.size) {
    std::printf("0 results; the file ends after the track part (no run has been stored yet)\n");
    return kExitOk;
  }
  auto racer = std::make_unique<later::TRecord>();
  later::ResultsBrowser browse(f.dos, f.name, *racer);
  int count = 0;
  for (auto failed = browse.first(); !failed; failed = browse.next()) {
    ++count;
    std::printf("%3d  %s  %s  %s  max %.2f km/h  avg %.2f km/h  %.2f m\n", count,
                later::TimeText(static_cast<long>(racer->Time)).c_str(),
                shown(padded_utf8(racer->Name, 15)).c_str(),
                padded_utf8(std::string(later::BusName(racer->Bus)), 8).c_str(), racer->MaxSpeed,
                racer->AvSpeed, racer->Dist);
  }
  std::printf("%d result%s; stopped: %s\n", count, count == 1 ? "" : "s",
              stop_reason(browse.RRResult()).c_str());
  return 0;
}

}  // namespace rctool
