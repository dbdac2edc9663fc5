// Shared by the later edition's fuzz targets: one scratch directory a process, the input written
// there as a file, and mutations of a valid fixture steered by the input bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "later/bytes.h"
#include "pc/dos.h"
#include "support/temp_dir.h"

namespace later_fuzz {

inline testing_support::TempDir& scratch() {
  static testing_support::TempDir dir;
  return dir;
}

inline pc::Dos& dos() {
  static pc::Dos d{scratch().path()};
  return d;
}

inline void put(std::string_view name, const later::Bytes& bytes) {
  scratch().write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

inline void require(bool ok) {
  if (!ok) std::abort();
}

// The file bytes for one run: with the first input byte odd, the rest of the input as it is;
// otherwise `fixture` with edits (two position bytes and a value each) and perhaps cut short.
inline later::Bytes file_bytes(const uint8_t* data, std::size_t size, const later::Bytes& fixture) {
  if (size == 0) return {};
  if (data[0] & 1) return {data + 1, data + size};
  later::Bytes out = fixture;
  std::size_t i = 1;
  for (; i + 3 <= size && !out.empty(); i += 3) {
    const std::size_t at = (static_cast<std::size_t>(data[i]) << 8 | data[i + 1]) % out.size();
    out[at] = data[i + 2];
  }
  if ((data[0] & 6) == 6 && !out.empty())
    out.resize(static_cast<std::size_t>(data[size - 1]) * out.size() / 256);
  return out;
}

}  // namespace later_fuzz
