// Byte-level reading and writing shared by the file formats of the suite (tracks, model sets,
// object lists): a reader over bytes already in memory that behaves like a DOS byte file (a read
// past the end gives 26) and remembers whether that happened, and a little-endian byte sink.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pc/dos.h"

namespace models {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t byte() {
    if (pos_ < bytes_.size()) return bytes_[pos_++];
    overran_ = true;
    return pc::kEndOfFileByte;
  }
  uint16_t word() {  // low byte first
    const uint8_t lo = byte();
    const uint8_t hi = byte();
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  int16_t integer() { return static_cast<int16_t>(word()); }
  void skip(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) byte();
  }
  // The end as a DOS text-style test sees it: no further byte, or a next byte of 26.
  bool at_end() const { return pos_ >= bytes_.size() || bytes_[pos_] == pc::kEndOfFileByte; }
  // True once any read went past the last byte.
  bool overran() const { return overran_; }
  std::size_t position() const { return pos_; }
  std::span<const uint8_t> rest() const { return bytes_.subspan(std::min(pos_, bytes_.size())); }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool overran_ = false;
};

class ByteWriter {
 public:
  void byte(uint8_t v) { out_.push_back(v); }
  void word(uint16_t v) {
    byte(static_cast<uint8_t>(v & 0xFF));
    byte(static_cast<uint8_t>(v >> 8));
  }
  void integer(int16_t v) { word(static_cast<uint16_t>(v)); }
  void bytes(std::span<const uint8_t> v) { out_.insert(out_.end(), v.begin(), v.end()); }
  const std::vector<uint8_t>& data() const { return out_; }
  std::vector<uint8_t> take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

// No reader of the suite's formats looks further into a file than this; a longer file is read
// only this far so that a huge file cannot exhaust memory.
inline constexpr std::size_t kMaxFileRead = 1u << 20;

// The bytes of a file opened through the DOS file services (at most kMaxFileRead of them), or
// nullopt when it cannot be opened.
std::optional<std::vector<uint8_t>> read_file_bytes(const pc::Dos& dos, std::string_view name);

// Replaces a file with `bytes` without ever leaving it half-written. False when the file could
// not be created or written; the old file is then untouched.
bool write_file_bytes(const pc::Dos& dos, std::string_view name, std::span<const uint8_t> bytes);

}  // namespace models
