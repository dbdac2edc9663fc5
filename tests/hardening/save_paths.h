// The save paths the hardening tests drive, and small helpers over a directory: every file a
// program rewrites, with the bytes of an old version and a new one of a different size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "pc/dos.h"

namespace hardening {

using Bytes = std::vector<uint8_t>;

inline Bytes read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Entries of the directory other than `keep`: temporary files left behind.
inline std::vector<std::string> others(const std::filesystem::path& dir,
                                       const std::vector<std::string>& keep) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (std::find(keep.begin(), keep.end(), n) == keep.end()) out.push_back(n);
  }
  return out;
}

// One program's save path: the file it rewrites, its old bytes, and the save itself, which
// returns true when the program would tell the user it worked.
struct SavePath {
  std::string name;  // for messages
  std::string file;  // the file rewritten
  Bytes old_bytes;
  std::function<bool(const pc::Dos&)> save;
  bool append = false;  // the new file is the old one with bytes after it
};

std::vector<SavePath> save_paths();

}  // namespace hardening
