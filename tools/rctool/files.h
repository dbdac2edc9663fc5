// Host paths for rctool: every file is opened through the PC's DOS file services, with the
// file's own directory as the current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/dos.h"

namespace rctool {

// A host path split into the DOS services of its directory and its file name.
struct HostFile {
  pc::Dos dos;
  std::string name;
  explicit HostFile(const std::string& path);
};

// The whole file (sources are small; binary files are read up to the readers' own limit).
std::optional<std::vector<uint8_t>> read_host_file(const std::string& path);
// Replaces the file whole, never leaving it half-written. False when it could not be written.
bool write_host_file(const std::string& path, std::span<const uint8_t> bytes);

// Lower-case extension with its dot (".rc", ".d3d", ...), empty when there is none.
std::string extension_of(const std::string& path);

}  // namespace rctool
