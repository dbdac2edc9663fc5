// The byte reader's file side, whole-file reading and never-half-written replacing through the
// PC's DOS file services.
#include "formats/byte_stream.h"

#include <bit>

namespace formats {

uint8_t ByteReader::file_byte() {
  // Nothing moves the file on once it has ended, so the file layer need not be asked again.
  if (overran_ || (overran_ = file_->eof())) return past_end_;
  ++pos_;
  return file_->read_byte();
}

double ByteReader::real() {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(byte()) << (8 * i);
  return std::bit_cast<double>(bits);
}

bool ByteReader::at_text_end() const {
  if (at_end()) return true;
  if (!file_) return bytes_[pos_] == pc::kEndOfFileByte;
  const uint32_t at = file_->position();
  const uint8_t next = file_->read_byte();
  file_->seek(at);
  return next == pc::kEndOfFileByte;
}

}  // namespace formats

namespace models {

std::optional<std::vector<uint8_t>> read_file_bytes(const pc::Dos& dos, std::string_view name) {
  auto file = pc::File::open_read(dos, name);
  if (!file) return std::nullopt;
  const std::size_t size = std::min<std::size_t>(file->size(), kMaxFileRead);
  std::vector<uint8_t> bytes(size);
  const std::size_t got = file->read(bytes);
  bytes.resize(std::min(got, size));
  file->close();
  return bytes;
}

bool write_file_bytes(const pc::Dos& dos, std::string_view name, std::span<const uint8_t> bytes) {
  auto writer = pc::SafeWriter::begin(dos, name);
  if (!writer) return false;
  if (!writer->write(bytes)) return false;
  return writer->commit();
}

}  // namespace models
