// Opening rctool's files through the DOS file services of their directories (see files.h).
#include "files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "formats/byte_stream.h"

namespace rctool {

namespace {
// Opens host files by splitting each path into a directory, given to a pc::Dos, and a bare name:
// data/x.rc gives data and x.rc, while x.rc alone gives "." as the directory. Reading and writing
// both start from such a HostFile.
std::filesystem::path directory_of(const std::string& path) {
  const std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
}
}  // namespace

HostFile::HostFile(const std::string& path)
    : dos(directory_of(path)), name(std::filesystem::path(path).filename().string()) {}

std::optional<std::vector<uint8_t>> read_host_file(const std::string& path) {
  const HostFile f(path);
  return models::read_file_bytes(f.dos, f.name);
}

bool write_host_file(const std::string& path, std::span<const uint8_t> bytes) {
  const HostFile f(path);
  auto writer = pc::SafeWriter::begin(f.dos, f.name);
  // commit is reached only when begin and write have both succeeded.
  return writer && writer->write(bytes) && writer->commit();
}

std::string extension_of(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The unsigned char parameter matters: tolower is undefined for negative char values other than
  // EOF.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace rctool
