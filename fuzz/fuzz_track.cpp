// Fuzz target for the track file readers: the race loader, `equals`, the preview and the record
// block, on arbitrary bytes and on mutations of a valid track with a record. A track that loads
// must take a record and read it back unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/byte_stream.h"
#include "formats/track.h"
#include "fuzz_support.h"
#include "pc/dos.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

const std::vector<uint8_t>& fixture() {
  static const std::vector<uint8_t> bytes = [] {
    kestrun::Track t;
    t.col = 5;
    for (uint16_t i = 0; i < 5; ++i)
      t.lin[i] = {kestrun::with_kind(100 * i, kestrun::SegmentKind(i % 4)), 200, 300, 400};
    t.startx = 50;
    t.starty = 60;
    t.alpha = 12;
    t.tpr = {1000, 1000, 1100, 1100};
    t.name = "FUZZ.RC";
    kestrun::Record rec;
    rec.time = 9;
    rec.name = "fuzzer";
    rec.bus = 2;
    rec.path.assign(9, {600, 600});
    return kestrun::encode_track(t, &rec);
  }();
  return bytes;
}

void run(const pc::Dos& dos, std::span<const uint8_t> bytes) {
  dos.put("FUZZ.RC", bytes);
  const auto preview = kestrun::read_preview(dos, "FUZZ.RC");
  check(preview.has_value() && preview->lin.size() <= kestrun::kMaxSegments);
  if (preview->record) check(preview->record->path.size() == preview->record->time);
  auto track = kestrun::load_track(dos, "FUZZ.RC");
  if (!track) return;
  check(track->col <= kestrun::kMaxSegments && kestrun::equals(dos, "FUZZ.RC", *track));
  kestrun::Record rec;
  rec.time = 3;
  rec.name = "again";
  rec.bus = 1;
  rec.path = {{0, 0}, {6, 12}, {18, 24}};
  check(kestrun::write_record(dos, *track, rec));
  const auto again = kestrun::load_track(dos, "FUZZ.RC");
  check(again.has_value() && again->qcolors && kestrun::equals(dos, "FUZZ.RC", *track));
  const auto stored = kestrun::read_preview(dos, "FUZZ.RC");
  check(stored && stored->record && stored->record->path == rec.path && stored->record->name == rec.name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pc::Dos& dos = fuzz_support::dos();
  const std::span<const uint8_t> input(data, size);
  run(dos, input);
  kestrun::decode_record_block(input);

  // The same input as edits of a valid track: a length to cut to, then (offset, value) pairs.
  std::vector<uint8_t> mutated = fixture();
  if (size >= 2)
    mutated.resize(std::min<std::size_t>(mutated.size() + 8, (data[0] | data[1] << 8) % 256u + 20));
  for (std::size_t i = 2; i + 1 < size; i += 2) mutated[data[i] % mutated.size()] = data[i + 1];
  run(dos, mutated);
  return 0;
}
