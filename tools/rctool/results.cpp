// rctool results TRACK.rc: lists every result block stored after the track part of a later-edition
// track file, oldest first, and says why the reading stopped.
#include "later/results.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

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

}  // namespace

int cmd_results(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fputs("usage: rctool results TRACK.rc\n", stderr);
    return 2;
  }
  const std::filesystem::path path(args[0]);
  const pc::Dos dos(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  const std::string name = path.filename().string();
  if (!pc::File::open_read(dos, name)) {
    std::fprintf(stderr, "rctool results: cannot open %s\n", args[0].c_str());
    return 1;
  }
  auto racer = std::make_unique<later::TRecord>();
  later::ResultsBrowser browse(dos, name, *racer);
  int count = 0;
  for (auto failed = browse.first(); !failed; failed = browse.next()) {
    ++count;
    std::printf("%3d  %s  %s  %s  max %.2f km/h  avg %.2f km/h  %.2f m\n", count,
                later::TimeText(static_cast<long>(racer->Time)).c_str(), padded_utf8(racer->Name, 15).c_str(),
                padded_utf8(std::string(later::BusName(racer->Bus)), 8).c_str(), racer->MaxSpeed,
                racer->AvSpeed, racer->Dist);
  }
  std::printf("%d result%s; stopped: %s\n", count, count == 1 ? "" : "s",
              stop_reason(browse.RRResult()).c_str());
  return 0;
}

}  // namespace rctool
