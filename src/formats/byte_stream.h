// Byte-level reading and writing shared by the file formats of the suite (tracks, model sets,
// object lists, the later edition's files): one reader over bytes in memory or an open file, whose
// every read past the end gives the byte its caller chose (26 as a DOS byte file reads, or 0 as
// the later edition reads) and which remembers that it happened; and a little-endian byte sink.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pc/dos.h"

namespace formats {

// What a read past the end gives: the DOS end-of-file byte, as the game's and the editor's files
// are read, or 0, as the later edition reads its files.
inline constexpr uint8_t kDosPastEnd = pc::kEndOfFileByte;
inline constexpr uint8_t kZeroPastEnd = 0;

// The later edition's names for the reads: ByteRead is byte(), SimpRead integer(), IntRead
// integer_within(), ExtRead real(); FPos is position() and FSize size().
class ByteReader {
 public:
  // Bytes already in memory.
  ByteReader(std::span<const uint8_t> bytes, uint8_t past_end) : bytes_(bytes), past_end_(past_end) {}
  // An open file, from its position now, ending at its size; bytes are taken from it one at a
  // time, so a file of any size is read without holding it.
  ByteReader(pc::File& file, uint8_t past_end) : file_(&file), size_(file.size()), past_end_(past_end) {}

  uint8_t byte() {
    if (file_) return file_byte();
    if (pos_ < bytes_.size()) return bytes_[pos_++];
    overran_ = true;
    return past_end_;
  }
  uint16_t word() {  // low byte first
    const uint8_t lo = byte();
    const uint8_t hi = byte();
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  int16_t integer() { return static_cast<int16_t>(word()); }
  // integer() held inside 0..max (0 for a max below 0).
  int16_t integer_within(int16_t max) { return std::clamp<int16_t>(integer(), 0, std::max<int16_t>(max, 0)); }
  double real();  // eight bytes in memory (little-endian) order
  void skip(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) byte();
  }
  // Every byte has been read.
  bool at_end() const { return position() >= size(); }
  // The end as a DOS text-style test sees it: no further byte, or a next byte of 26.
  bool at_text_end() const;
  // True once any read went past the last byte.
  bool overran() const { return overran_; }
  // Bytes read so far (those past the end not counted) and the size.
  std::size_t position() const { return pos_; }
  std::size_t size() const { return file_ ? size_ : bytes_.size(); }
  // The bytes not read yet (of bytes in memory; nothing for a file).
  std::span<const uint8_t> rest() const { return bytes_.subspan(std::min(pos_, bytes_.size())); }

 private:
  uint8_t file_byte();

  std::span<const uint8_t> bytes_;
  pc::File* file_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  uint8_t past_end_;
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

}  // namespace formats

namespace models {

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
