// Fuzz target for the track editor's readers: arbitrary bytes and mutations of a valid track as a
// track of any of the three layouts, and as an object list. A track that reads writes back byte
// for byte in its own layout, and converts to the game's layout as a file the race loader reads
// when its values are in range; an object list that reads writes back as its first bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "drevan/document.h"
#include "drevan/scenery.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<uint8_t> fixture() {
  drevan::Document d;
  for (uint16_t i = 0; i < 5; ++i)
    d.segments.push_back({kestrun::with_kind(uint16_t(100 * i), kestrun::SegmentKind(i % 4)), 7, 9, 11});
  d.tail = {'R', 3, 0, 0, 0};
  return drevan::encode_document(d, drevan::Format::kCurrent);
}

void run(std::span<const uint8_t> bytes) {
  std::string problem;
  if (const auto doc = drevan::decode_document(bytes, problem)) {
    const auto back = drevan::encode_document(
        *doc, doc->format == drevan::Format::kOld ? drevan::Format::kCurrent : doc->format);
    if (doc->format != drevan::Format::kOld)
      check(std::equal(back.begin(), back.end(), bytes.begin(), bytes.end()));
    if (doc->segments.size() <= kestrun::kMaxSegments) {
      const auto game = drevan::encode_document(*doc, drevan::Format::kCurrent, true);
      std::string again;
      const auto reread = drevan::decode_document(game, again);
      check(reread && drevan::same_geometry(*reread, *doc));
    }
  } else {
    check(!problem.empty());
  }
  if (const auto list = drevan::decode_object_list(bytes, problem)) {
    const auto back = drevan::encode_object_list(*list);
    check(back.size() <= bytes.size() && std::equal(back.begin(), back.end(), bytes.begin()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  run(input);
  // The same input as edits of a valid track: a length to cut to, then (offset, value) pairs.
  std::vector<uint8_t> mutated = fixture();
  if (size >= 1) mutated.resize(std::min<std::size_t>(mutated.size() + 16, data[0] % 80u));
  for (std::size_t i = 1; i + 1 < size; i += 2)
    if (!mutated.empty()) mutated[data[i] % mutated.size()] = data[i + 1];
  run(mutated);
  return 0;
}
