// Fuzzes the names file reader: at most 128 names of at most 15 characters, and a list written
// back reads back the same.
#include <cstdint>

#include "formats/bytes.h"
#include "fuzz_support.h"
#include "later/names.h"

using namespace later;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Bytes valid = [] {
    const std::string s = "ANNA\r\nBOB\r\nCAT\nDOG\r\n";
    return Bytes(s.begin(), s.end());
  }();
  fuzz_support::put("names.txt", fuzz_support::file_bytes(data, size, valid));
  TNames list;
  ReadList(fuzz_support::dos(), list);
  fuzz_support::require(list.size() <= kMaxNames);
  for (const auto& n : list) fuzz_support::require(n.size() <= kMaxPlayerName);
  // Names without line ends or Ctrl-Z survive a write and a read, except that a last empty
  // name is written as nothing.
  TNames clean;
  for (const auto& n : list)
    if (!n.empty() && n.find_first_of(std::string("\r\n\x1A", 3)) == std::string::npos) clean.push_back(n);
  fuzz_support::require(WriteList(fuzz_support::dos(), clean));
  TNames again;
  ReadList(fuzz_support::dos(), again);
  fuzz_support::require(again == clean);
  return 0;
}
