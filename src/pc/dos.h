// DOS file services on the host file system, in the program's current directory (`root`).
// Names compare without case like on DOS: opening a name that does not exist with that exact
// case falls back to the one directory entry that matches it without case, and wildcard searches
// match without case and return names in byte order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The byte a read past the end of a file gives (Ctrl-Z).
inline constexpr uint8_t kEndOfFileByte = 26;

// The attribute mask of a directory search. Plain files are always found; the directory bit
// adds subdirectories whose names match. The other bits have no host counterpart.
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAnyFile = 0x3F;  // read-only, hidden, system, volume label, directory, archive

// The files of a DOS held in memory (see Dos::in_memory).
struct MemoryFiles;

class Dos {
 public:
  explicit Dos(std::filesystem::path root);
  // A DOS whose files live in memory only, with no directory behind them: the readers run on
  // bytes without touching the disk (fuzzing, tests). Copies share the same files.
  static Dos in_memory();

  const std::filesystem::path& root() const { return root_; }
  // The host path of a DOS name: relative names resolve against root, an existing entry that
  // matches without case is preferred when the exact name does not exist.
  std::filesystem::path resolve(std::string_view name) const;
  bool exists(std::string_view name) const;
  // Regular files matching a DOS wildcard ("*.rc", "TRACK?.RC", "*.*"), without case, in byte order;
  // with kAttrDirectory in `attributes` (as in kAnyFile) matching directories too, but never "."
  // and "..".
  std::vector<std::string> find(std::string_view pattern, uint8_t attributes = 0) const;
  bool remove(std::string_view name) const;
  // A regular file (or a link to one) of that name exists: not a directory, a device or a pipe.
  bool is_plain_file(std::string_view name) const;

  // The in-memory files; nullptr for a DOS on the host file system.
  MemoryFiles* memory() const { return memory_.get(); }
  // On an in-memory DOS: stores a file / its bytes (nullopt when there is none). On the host
  // file system put() writes the file directly and get() reads it.
  void put(std::string_view name, std::span<const uint8_t> bytes) const;
  std::optional<std::vector<uint8_t>> get(std::string_view name) const;

 private:
  std::filesystem::path root_;
  std::shared_ptr<MemoryFiles> memory_;
};

// DOS wildcard match without case: '*' any run, '?' one character; "*.*" matches names without a dot.
bool wildcard_match(std::string_view pattern, std::string_view name);

// An open file (RAII). All reads past the end give kEndOfFileByte and set eof().
class File {
 public:
  static std::optional<File> open_read(const Dos& dos, std::string_view name);  // bytes or text
  static std::optional<File> create(const Dos& dos, std::string_view name);     // create/truncate
  // Existing files only. Bytes are added at the end, unbuffered; when a write fails, the file
  // is cut back to its old length, so a full disk never leaves part of a line behind.
  static std::optional<File> append(const Dos& dos, std::string_view name);

  File(File&&) noexcept;
  File& operator=(File&&) noexcept;
  ~File();

  uint8_t read_byte();                       // 26 past the end
  std::size_t read(std::span<uint8_t> out);  // bytes actually read (the rest is filled with 26)
  bool eof() const;                          // no more bytes to read
  uint32_t size() const;
  uint32_t position() const;
  void seek(uint32_t pos);
  // Next text line without its CR LF / LF; nullopt at the end of the file. A Ctrl-Z ends the text.
  std::optional<std::string> read_line();
  bool write(std::span<const uint8_t> bytes);
  bool write(std::string_view bytes);
  bool write_line(std::string_view line);  // line + CR LF
  bool ok() const;                         // no write failed so far
  bool close();                            // flushes; false when anything failed

  struct Impl;  // opaque

 private:
  explicit File(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Rewrites a file without ever leaving it half-written: the bytes go to a temporary file in the
// same directory, and commit() replaces the target only when every write succeeded and the new
// bytes are on the disk. Without a commit (or when it fails) the target is untouched and the
// temporary file is removed. The temporary name is hidden from DOS searches and carries the
// writer's host and process: ".NAME.kestrun-tmp-HOST-PID-XXXXXX". A writer killed before its
// commit leaves one behind; the next begin() for the same file removes those whose process is
// gone (same host), and any older than kStaleTempSeconds.
inline constexpr long kStaleTempSeconds = 3600;

// The path pattern of a new temporary file for `base` in `dir`, in the writers' naming (the
// trailing XXXXXX for mkstemp): for files that are written otherwise than through SafeWriter
// but must be cleaned up the same way.
std::string temporary_pattern(const std::filesystem::path& dir, std::string_view base);

// Removes from `dir` the temporary files (in the writers' naming above) of writers of this host
// whose process is gone, whatever file they were writing. Called at program start, so that a
// save killed half-way leaves nothing behind for longer than the next start. Other files, and
// the temporary files of live processes and of other hosts, are never touched.
void remove_dead_writers_temporaries(const std::filesystem::path& dir);

class SafeWriter {
 public:
  static std::optional<SafeWriter> begin(const Dos& dos, std::string_view name);
  SafeWriter(SafeWriter&&) noexcept;
  SafeWriter& operator=(SafeWriter&&) noexcept;
  ~SafeWriter();

  bool write(std::span<const uint8_t> bytes);
  bool write(std::string_view bytes);
  bool commit();

 private:
  struct Impl;
  explicit SafeWriter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc
