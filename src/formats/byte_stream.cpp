// Whole-file reading and never-half-written replacing through the PC's DOS file services.
#include "formats/byte_stream.h"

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
