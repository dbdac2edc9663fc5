// Shared by the fuzz targets: one in-memory DOS a process (the readers run on bytes, no disk),
// a check that stops the run, and mutations of a valid fixture steered by the input bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos.h"

namespace fuzz_support {

using Bytes = std::vector<uint8_t>;

inline pc::Dos& dos() {
  static pc::Dos d = pc::Dos::in_memory();
  return d;
}

inline void put(std::string_view name, std::span<const uint8_t> bytes) {
  dos().put(name, bytes);
}

inline void put(std::string_view name, std::string_view text) {
  dos().put(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

inline Bytes get(std::string_view name) {
  auto bytes = dos().get(name);
  return bytes ? *bytes : Bytes{};
}

// A directory of this process for readers that take a host file or directory: in memory
// (/dev/shm) where the host has it, so writing an input costs no disk work. Removed at exit.
inline const std::filesystem::path& scratch_dir() {
  namespace fs = std::filesystem;
  static const struct Dir {
    fs::path path;
    Dir() {
      std::error_code ec;
      const fs::path base =
          fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
      path = base / ("kestrun-fuzz-" + std::to_string(::getpid()));
      fs::create_directories(path);
    }
    ~Dir() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } dir;
  return dir.path;
}

inline void require(bool ok) {
  if (!ok) std::abort();
}

// The file bytes for one run: with the first input byte odd, the rest of the input as it is;
// otherwise `fixture` with edits (two position bytes and a value each) and perhaps cut short.
inline Bytes file_bytes(const uint8_t* data, std::size_t size, const Bytes& fixture) {
  if (size == 0) return {};
  if (data[0] & 1) return {data + 1, data + size};
  Bytes out = fixture;
  std::size_t i = 1;
  for (; i + 3 <= size && !out.empty(); i += 3) {
    const std::size_t at = (static_cast<std::size_t>(data[i]) << 8 | data[i + 1]) % out.size();
    out[at] = data[i + 2];
  }
  if ((data[0] & 6) == 6 && !out.empty())
    out.resize(static_cast<std::size_t>(data[size - 1]) * out.size() / 256);
  return out;
}

// Reads little-endian values from the input, zero past its end: positions, sizes and settings.
class Cursor {
 public:
  Cursor(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t word() { return static_cast<int16_t>(byte() | byte() << 8); }
  std::size_t left() const { return size_ - at_; }
  std::span<const uint8_t> rest() const { return {data_ + at_, size_ - at_}; }
  std::span<const uint8_t> take(std::size_t n) {
    n = std::min(n, left());
    std::span<const uint8_t> out(data_ + at_, n);
    at_ += n;
    return out;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A source text as lines of words (blank-separated, quotes kept as written), and back: the form
// the source fuzzers mutate.
inline std::vector<std::vector<std::string>> words_of(const std::string& text) {
  std::vector<std::vector<std::string>> out(1);
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) out.back().push_back(word);
      word.clear();
      if (c == '\n') out.emplace_back();
    } else {
      word.push_back(c);
    }
  }
  return out;
}

inline std::string join(const std::vector<std::vector<std::string>>& lines) {
  std::string out;
  for (const auto& l : lines) {
    for (std::size_t i = 0; i < l.size(); ++i) out += (i ? " " : "") + l[i];
    out += '\n';
  }
  return out;
}

}  // namespace fuzz_support
