// A fresh directory under the system temp dir for one test, removed with everything in it after.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Owns one directory for the life of the object. It cannot be copied, since the first copy
// destroyed would delete the directory under the other.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    for (;;) {
      path_ = std::filesystem::temp_directory_path() / ("kestrun-test-" + std::to_string(rd()));
      // False means the name is already taken, so the loop draws another number; a real failure
      // throws and ends the loop.
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, as an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  void write(std::string_view name, std::string_view bytes) const {
    // The stream is a temporary, closed when the statement ends, so a program started next sees
    // the whole file.
    std::ofstream(path_ / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void write(std::string_view name, const std::vector<unsigned char>& bytes) const {
    write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::string read(std::string_view name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(std::string_view name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
