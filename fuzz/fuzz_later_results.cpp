// Fuzzes the result blocks: reading any bytes after a track part fails with a known code or
// gives a usable record, and storing a run after them never changes the bytes already there.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "later/results.h"

using namespace later;

namespace {

// Every position slot is filled, whatever the time, with a pair that depends on its index: slot 12
// holds (12, 84).
std::unique_ptr<TRecord> run(double time, const char* name, uint8_t bus) {
  auto r = std::make_unique<TRecord>();
  r->Time = time;
  r->Name = name;
  r->Bus = bus;
  r->MaxSpeed = 40;
  r->AvSpeed = 20;
  r->Dist = 300;
  for (int s = 0; s < kMaxPositions; ++s)
    r->Positions[s] = {static_cast<uint16_t>(s), static_cast<uint16_t>(7 * s)};
  return r;
}

Bytes fixture() {
  Bytes b = TrackBytes(NewTrack());
  WriteRecord(*run(3.5, "ANNA", 1), b);
  WriteRecord(*run(40.1, "BOB", 3), b);
  return b;
}

// Codes 0 and 3 are refused, as is anything below -2 or above 255, so a browse that ends with one
// of them fails the run.
bool known_code(int16_t rr) {
  return rr == -1 || rr == -2 || rr == 1 || rr == 2 || (rr >= 4 && rr <= 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Bytes valid = fixture();
  static const auto gamer = run(12.7, "CAT", 2);
  const Bytes bytes = fuzz_support::file_bytes(data, size, valid);
  fuzz_support::put("F.RC", bytes);

  auto racer = std::make_unique<TRecord>();
  ResultsBrowser browse(fuzz_support::dos(), "F.RC", *racer);
  auto message = browse.first();
  int reads = 0;
  while (!message) {
    fuzz_support::require(racer->Bus < kBusCount && racer->Name.size() <= kMaxNameLen &&
                          racer->Time < kMaxPositions);
    // A file of n bytes may give at most n records, so a browser that stops moving forward fails
    // here instead of looping for ever.
    fuzz_support::require(++reads <= static_cast<int>(bytes.size()));
    message = browse.next();
  }
  fuzz_support::require(known_code(browse.RRResult()));

  TTrack t;
  fuzz_support::require(OpenMap(fuzz_support::dos(), "F.RC", t));
  const auto messages = StoreResult(fuzz_support::dos(), "F.RC", t, *gamer);
  fuzz_support::require(messages.size() == 1);
  const Bytes after = fuzz_support::get("F.RC");
  // The file must grow by exactly one record, sized by the run's whole seconds and name length:
  // 12.7 gives 12 and CAT gives 3. Checking the size first also keeps the comparison below inside
  // `after`.
  fuzz_support::require(after.size() == bytes.size() + RecordSize(12, 3));
  fuzz_support::require(std::equal(bytes.begin(), bytes.end(), after.begin()));
  return 0;
}
