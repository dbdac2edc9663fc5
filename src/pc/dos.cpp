// DOS file services on the host file system: name resolution without case, wildcard search,
// byte and text files with DOS end-of-file behaviour, and never-half-written rewrites.
//
// DOS names are CP866 bytes. A host name that is valid UTF-8 made only of CP866 characters is
// shown to the program in CP866 (so Cyrillic names read right in the game's lists); any other
// host name is passed through byte for byte. New files get the UTF-8 form of their name.
#include "pc/dos.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <system_error>

#include "text/cp866.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

// Upper case of a CP866 byte: Latin and Cyrillic letters.
uint8_t fold(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);          // а..п
  if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);          // р..я
  if (c >= 0xF0 && c <= 0xF7 && (c & 1)) return static_cast<uint8_t>(c - 1);  // ё є ї ў
  return c;
}

bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(static_cast<uint8_t>(a[i])) != fold(static_cast<uint8_t>(b[i]))) return false;
  return true;
}

bool has_high_bytes(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

// The DOS (CP866) form of a host file name.
std::string dos_form(const std::string& host) {
  if (!has_high_bytes(host)) return host;
  std::string out;
  for (std::size_t i = 0; i < host.size();) {
    const char32_t u = text::next_utf8(host, i);
    const auto code = text::cp866_from_unicode(u);
    if (u == 0xFFFD || !code) return host;  // not UTF-8 of CP866 text: keep the bytes
    out.push_back(static_cast<char>(*code));
  }
  return out;
}

// The UTF-8 form a new file with this DOS name gets on the host.
std::string host_form(std::string_view dos) {
  return has_high_bytes(dos) ? text::to_utf8(dos) : std::string(dos);
}

bool entry_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Splits "dir/name" into the directory part (may be empty) and the last component.
std::pair<std::string, std::string> split_last(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');  // DOS separators
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return {std::string(), name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

// '*' any run, '?' exactly one character, letters without case.
bool glob(std::string_view p, std::string_view s) {
  std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (pi < p.size() &&
               (p[pi] == '?' || fold(static_cast<uint8_t>(p[pi])) == fold(static_cast<uint8_t>(s[si])))) {
      ++pi;
      ++si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Files in memory

struct MemoryFiles : std::enable_shared_from_this<MemoryFiles> {
  std::map<std::string, std::vector<uint8_t>> files;

  // "Sub\\a.rc" and "./Sub/a.rc" are "Sub/a.rc".
  static std::string normal(std::string_view name) {
    std::string n(name);
    std::replace(n.begin(), n.end(), '\\', '/');
    while (n.size() >= 2 && n[0] == '.' && n[1] == '/') n.erase(0, 2);
    return n;
  }
  // The stored name a DOS name refers to: the exact one, else the first that matches without case.
  std::optional<std::string> lookup(std::string_view name) const {
    const std::string n = normal(name);
    if (files.count(n)) return n;
    for (const auto& [stored, bytes] : files)
      if (same_without_case(stored, n)) return stored;
    return std::nullopt;
  }
  // The name a new file of that DOS name is stored under (an existing one keeps its name).
  std::string target(std::string_view name) const {
    auto found = lookup(name);
    return found ? *found : normal(name);
  }
};

// ---------------------------------------------------------------------------------------------
// Names and directory search

Dos::Dos(fs::path root) : root_(std::move(root)) {}

Dos Dos::in_memory() {
  Dos dos{fs::path("/memory")};
  dos.memory_ = std::make_shared<MemoryFiles>();
  return dos;
}

void Dos::put(std::string_view name, std::span<const uint8_t> bytes) const {
  if (memory_) {
    memory_->files[memory_->target(name)].assign(bytes.begin(), bytes.end());
    return;
  }
  if (std::FILE* f = std::fopen(resolve(name).c_str(), "wb")) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

std::optional<std::vector<uint8_t>> Dos::get(std::string_view name) const {
  if (memory_) {
    const auto found = memory_->lookup(name);
    if (!found) return std::nullopt;
    return memory_->files.at(*found);
  }
  auto file = File::open_read(*this, name);
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes(file->size());
  bytes.resize(file->read(bytes));
  return bytes;
}

bool Dos::is_plain_file(std::string_view name) const {
  if (memory_) return memory_->lookup(name).has_value();
  std::error_code ec;
  return fs::is_regular_file(resolve(name), ec);
}

namespace {

fs::path resolve_name(const fs::path& root, const std::string& name);

// The directory part of a name ("", "/", "Sub/", "/dev/"), each component found without case.
fs::path resolve_dir(const fs::path& root, std::string dir_part) {
  if (dir_part.empty()) return root;
  const bool absolute = dir_part.front() == '/';
  while (!dir_part.empty() && dir_part.back() == '/') dir_part.pop_back();
  if (dir_part.empty()) return absolute ? fs::path("/") : root;
  return resolve_name(root, dir_part);
}

fs::path resolve_name(const fs::path& root, const std::string& name) {
  const auto [dir_part, last] = split_last(name);
  const fs::path dir = resolve_dir(root, dir_part);
  if (last.empty()) return dir;
  if (entry_exists(dir / last)) return dir / last;
  const std::string host = host_form(last);
  if (host != last && entry_exists(dir / host)) return dir / host;
  // The entry that matches without case; with several, the first in byte order.
  std::optional<std::string> best;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (same_without_case(dos_form(entry), last) && (!best || entry < *best)) best = entry;
  }
  return best ? dir / *best : dir / host;
}

}  // namespace

// Relative names (with or without a directory) resolve against root, absolute ones as given.
fs::path Dos::resolve(std::string_view name) const {
  if (memory_) return root_ / memory_->target(name);
  return resolve_name(root_, std::string(name));
}

bool Dos::exists(std::string_view name) const {
  if (memory_) return memory_->lookup(name).has_value();
  return entry_exists(resolve(name));
}

std::vector<std::string> Dos::find(std::string_view pattern, uint8_t attributes) const {
  const auto [dir_part, last] = split_last(std::string(pattern));
  if (memory_) {
    std::vector<std::string> names;
    const std::string want_dir = MemoryFiles::normal(dir_part);
    for (const auto& [stored, bytes] : memory_->files) {
      const auto [dir, name] = split_last(stored);
      if (same_without_case(dir, want_dir) && !name.empty() && name[0] != '.' && wildcard_match(last, name))
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  const fs::path dir = resolve_dir(root_, dir_part);
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    const fs::file_status status = it->status(sec);
    const bool wanted =
        fs::is_regular_file(status) || ((attributes & kAttrDirectory) != 0 && fs::is_directory(status));
    if (!wanted) continue;
    const std::string name = dos_form(it->path().filename().string());
    // DOS names never begin with a dot: such entries are host files (and our temporary files).
    if (name.empty() || name[0] == '.') continue;
    if (wildcard_match(last, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());  // char_traits<char> compares bytes unsigned
  return names;
}

bool Dos::remove(std::string_view name) const {
  if (memory_) {
    const auto found = memory_->lookup(name);
    return found && memory_->files.erase(*found) == 1;
  }
  const fs::path path = resolve(name);
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(path, ec))) return false;  // erases files, never directories
  return fs::remove(path, ec);
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  const bool name_has_dot = name.find('.') != std::string_view::npos;
  // "NAME.*" also matches a name without extension, as on DOS; so "*.*" matches every name.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && !name_has_dot)
    return glob(pattern.substr(0, pattern.size() - 2), name);
  // A pattern ending in a bare dot asks for names without extension ("*." ).
  if (!pattern.empty() && pattern.back() == '.')
    return !name_has_dot && glob(pattern.substr(0, pattern.size() - 1), name);
  return glob(pattern, name);
}

// ---------------------------------------------------------------------------------------------
// Files

struct File::Impl {
  std::FILE* f = nullptr;
  bool writer = false;
  bool ok = true;
  bool text_ended = false;  // a Ctrl-Z was read as text
  off_t append_start = -1;  // an appended file's length before this File wrote to it

  // In-memory files: the bytes being read (no stream: `pos` is the position), or the buffer being
  // written and where it goes.
  bool in_memory_read = false;
  std::vector<uint8_t> data;
  std::size_t pos = 0;
  char* buf = nullptr;
  std::size_t buf_size = 0;
  std::shared_ptr<MemoryFiles> memory;
  std::string name;

  // Closes the stream; an in-memory file written is stored under its name.
  bool finish() {
    if (!f) return true;
    bool good = true;
    if (writer && (std::fflush(f) != 0 || std::ferror(f))) good = false;
    if (std::fclose(f) != 0 && writer) good = false;
    f = nullptr;
    if (memory && writer) memory->files[name].assign(buf, buf + buf_size);
    std::free(buf);
    buf = nullptr;
    return good;
  }
  ~Impl() { finish(); }
};

File::File(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() {
  if (impl_) close();
}

namespace {

std::FILE* open_host(const fs::path& path, const char* mode) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (!f) return nullptr;
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// A file of an in-memory DOS opened for writing, starting with `initial`.
std::unique_ptr<File::Impl> memory_writer(const Dos& dos, std::string_view name,
                                          const std::vector<uint8_t>& initial);

}  // namespace

std::optional<File> File::open_read(const Dos& dos, std::string_view name) {
  if (MemoryFiles* memory = dos.memory()) {
    const auto found = memory->lookup(name);
    if (!found) return std::nullopt;
    auto impl = std::make_unique<Impl>();
    impl->data = memory->files.at(*found);
    impl->in_memory_read = true;
    return File(std::move(impl));
  }
  std::FILE* f = open_host(dos.resolve(name), "rb");
  if (!f) return std::nullopt;
  auto impl = std::make_unique<Impl>();
  impl->f = f;
  return File(std::move(impl));
}

std::optional<File> File::create(const Dos& dos, std::string_view name) {
  if (dos.memory()) {
    auto impl = memory_writer(dos, name, {});
    if (!impl) return std::nullopt;
    return File(std::move(impl));
  }
  std::FILE* f = open_host(dos.resolve(name), "wb");
  if (!f) return std::nullopt;
  auto impl = std::make_unique<Impl>();
  impl->f = f;
  impl->writer = true;
  return File(std::move(impl));
}

std::optional<File> File::append(const Dos& dos, std::string_view name) {
  if (MemoryFiles* memory = dos.memory()) {
    const auto found = memory->lookup(name);
    if (!found) return std::nullopt;
    auto impl = memory_writer(dos, name, memory->files.at(*found));
    if (!impl) return std::nullopt;
    return File(std::move(impl));
  }
  const fs::path path = dos.resolve(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) && !fs::is_character_file(path, ec)) return std::nullopt;
  std::FILE* f = open_host(path, "ab");
  if (!f) return std::nullopt;
  // Unbuffered, so that a failed write is seen at once and cut back before anything else goes in.
  std::setvbuf(f, nullptr, _IONBF, 0);
  auto impl = std::make_unique<Impl>();
  impl->f = f;
  impl->writer = true;
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) impl->append_start = st.st_size;
  return File(std::move(impl));
}

namespace {

std::unique_ptr<File::Impl> memory_writer(const Dos& dos, std::string_view name,
                                          const std::vector<uint8_t>& initial) {
  auto impl = std::make_unique<File::Impl>();
  impl->memory = dos.memory()->shared_from_this();
  impl->name = dos.memory()->target(name);
  impl->writer = true;
  impl->f = ::open_memstream(&impl->buf, &impl->buf_size);
  if (!impl->f) return nullptr;
  if (!initial.empty()) std::fwrite(initial.data(), 1, initial.size(), impl->f);
  return impl;
}

}  // namespace

uint8_t File::read_byte() {
  if (impl_ && impl_->in_memory_read)
    return impl_->pos < impl_->data.size() ? impl_->data[impl_->pos++] : kEndOfFileByte;
  if (!impl_ || !impl_->f || impl_->writer) return kEndOfFileByte;
  const int c = std::getc(impl_->f);
  return c == EOF ? kEndOfFileByte : static_cast<uint8_t>(c);
}

std::size_t File::read(std::span<uint8_t> out) {
  std::size_t got = 0;
  if (impl_ && impl_->in_memory_read) {
    got = impl_->pos < impl_->data.size() ? std::min(out.size(), impl_->data.size() - impl_->pos) : 0;
    std::copy_n(impl_->data.begin() + static_cast<std::ptrdiff_t>(impl_->pos), got, out.begin());
    impl_->pos += got;
  } else if (impl_ && impl_->f && !impl_->writer)
    got = std::fread(out.data(), 1, out.size(), impl_->f);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), kEndOfFileByte);
  return got;
}

bool File::eof() const {
  if (impl_ && impl_->in_memory_read) return impl_->pos >= impl_->data.size();
  if (!impl_ || !impl_->f || impl_->writer) return true;
  const int c = std::getc(impl_->f);
  if (c == EOF) return true;
  std::ungetc(c, impl_->f);
  return false;
}

uint32_t File::size() const {
  if (impl_ && impl_->in_memory_read)
    return static_cast<uint32_t>(std::min<std::size_t>(impl_->data.size(), UINT32_MAX));
  if (!impl_ || !impl_->f) return 0;
  if (impl_->writer) std::fflush(impl_->f);
  if (impl_->memory) return static_cast<uint32_t>(std::min<std::size_t>(impl_->buf_size, UINT32_MAX));
  struct stat st {};
  if (fstat(fileno(impl_->f), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), UINT32_MAX));
}

uint32_t File::position() const {
  if (impl_ && impl_->in_memory_read)
    return static_cast<uint32_t>(std::min<std::size_t>(impl_->pos, UINT32_MAX));
  if (!impl_ || !impl_->f) return 0;
  const long pos = std::ftell(impl_->f);
  return pos < 0 ? 0 : static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(pos), UINT32_MAX));
}

void File::seek(uint32_t pos) {
  if (impl_ && impl_->in_memory_read) {
    impl_->pos = pos;  // past the end reads give 26, as on the disk
    impl_->text_ended = false;
    return;
  }
  if (!impl_ || !impl_->f) return;
  std::fseek(impl_->f, static_cast<long>(pos), SEEK_SET);
  impl_->text_ended = false;
}

std::optional<std::string> File::read_line() {
  if (!impl_ || (!impl_->f && !impl_->in_memory_read) || impl_->writer || impl_->text_ended)
    return std::nullopt;
  // Longer lines keep their first 64 KiB; the rest of the line is skipped, so a file without
  // line ends cannot make one line grow without bound.
  constexpr std::size_t kMaxLine = 65536;
  std::string line;
  for (;;) {
    int c = EOF;
    if (!impl_->in_memory_read)
      c = std::getc(impl_->f);
    else if (impl_->pos < impl_->data.size())
      c = impl_->data[impl_->pos++];
    if (c == EOF) break;
    if (c == kEndOfFileByte) {
      impl_->text_ended = true;
      break;
    }
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(c));
  }
  // End of text: the last line without a line end, or nothing when none was left.
  if (!line.empty()) return line;
  return std::nullopt;
}

bool File::write(std::span<const uint8_t> bytes) {
  if (!impl_ || !impl_->f || !impl_->writer) return false;
  // After a failed append nothing more is added: the file is back at its old length.
  if (!impl_->ok && impl_->append_start >= 0) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), impl_->f) != bytes.size())
    impl_->ok = false;
  if (std::ferror(impl_->f)) impl_->ok = false;
  if (!impl_->ok && impl_->append_start >= 0 && ::ftruncate(fileno(impl_->f), impl_->append_start) != 0)
    impl_->append_start = -1;  // could not cut back; later writes are refused all the same
  return impl_->ok;
}

bool File::write(std::string_view bytes) {
  return write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool File::write_line(std::string_view line) {
  const bool a = write(line);
  const bool b = write(std::string_view("\r\n"));
  return a && b;
}

bool File::ok() const {
  return impl_ && impl_->ok;
}

bool File::close() {
  if (!impl_) return false;
  if (!impl_->finish()) impl_->ok = false;
  return impl_->ok;
}

// ---------------------------------------------------------------------------------------------
// Rewrites through a temporary file

struct SafeWriter::Impl {
  fs::path target, temp;
  std::FILE* f = nullptr;
  bool ok = true;
  bool done = false;  // committed, or given up after a failed commit
  // An in-memory DOS: the buffer being written and where it goes.
  std::shared_ptr<MemoryFiles> memory;
  std::string name;
  char* buf = nullptr;
  std::size_t buf_size = 0;

  ~Impl() {
    if (f) std::fclose(f);
    std::free(buf);
    if (!done && !memory) ::unlink(temp.c_str());
  }
};

SafeWriter::SafeWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SafeWriter::SafeWriter(SafeWriter&&) noexcept = default;
SafeWriter& SafeWriter::operator=(SafeWriter&&) noexcept = default;
SafeWriter::~SafeWriter() = default;

namespace {

constexpr std::string_view kTempTag = ".kestrun-tmp-";

// This machine's name as it goes into temporary names: letters and digits only, at most 24.
std::string host_tag() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = 0;
  std::string tag;
  for (const char* c = name; *c && tag.size() < 24; ++c)
    if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) tag.push_back(*c);
  return tag.empty() ? std::string("host") : tag;
}

// The writer of a temporary file, from the end of its name ("...kestrun-tmp-HOST-PID-XXXXXX"
// after `prefix`); nullopt for a name that does not end so.
struct TempOwner {
  std::string host;
  long pid = 0;
};
std::optional<TempOwner> temp_owner(const std::string& rest) {
  const auto last_dash = rest.rfind('-');
  if (last_dash == std::string::npos || last_dash == 0) return std::nullopt;
  const auto pid_dash = rest.rfind('-', last_dash - 1);
  if (pid_dash == std::string::npos) return std::nullopt;
  TempOwner owner{rest.substr(0, pid_dash), 0};
  const char* first = rest.data() + pid_dash + 1;
  const char* last = rest.data() + last_dash;
  if (std::from_chars(first, last, owner.pid).ptr != last || owner.pid <= 0) return std::nullopt;
  return owner;
}

bool process_gone(const TempOwner& owner, const std::string& host) {
  return owner.host == host && owner.pid != static_cast<long>(::getpid()) &&
         ::kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporary files earlier writers of the same file left behind: those of this host
// whose process no longer exists, and any older than kStaleTempSeconds. A live writer's file is
// never touched (its process exists, and it is young).
void remove_stale_temps(const fs::path& dir, const std::string& prefix, const std::string& host) {
  std::error_code ec;
  const std::time_t now = std::time(nullptr);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
    const auto owner = temp_owner(entry.substr(prefix.size()));
    if (!owner) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const bool old = now - st.st_mtime > kStaleTempSeconds;
    if (process_gone(*owner, host) || old) ::unlink(it->path().c_str());
  }
}

}  // namespace

std::string temporary_pattern(const fs::path& dir, std::string_view base) {
  // Cut so that the temporary name stays within the host's name length.
  const std::string cut(base.substr(0, 160));
  return (dir /
          ("." + cut + std::string(kTempTag) + host_tag() + "-" + std::to_string(::getpid()) + "-XXXXXX"))
      .string();
}

void remove_dead_writers_temporaries(const fs::path& dir) {
  const std::string host = host_tag();
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    const auto tag = entry.rfind(kTempTag);
    if (entry.empty() || entry[0] != '.' || tag == std::string::npos || tag == 0) continue;
    // The six characters mkstemp puts at the end.
    const std::string rest = entry.substr(tag + kTempTag.size());
    const auto owner = temp_owner(rest);
    if (!owner || rest.size() - rest.rfind('-') != 7) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (process_gone(*owner, host)) ::unlink(it->path().c_str());
  }
}

std::optional<SafeWriter> SafeWriter::begin(const Dos& dos, std::string_view name) {
  if (MemoryFiles* memory = dos.memory()) {
    auto impl = std::make_unique<Impl>();
    impl->memory = memory->shared_from_this();
    impl->name = memory->target(name);
    impl->f = ::open_memstream(&impl->buf, &impl->buf_size);
    if (!impl->f) return std::nullopt;
    return SafeWriter(std::move(impl));
  }
  fs::path target = dos.resolve(name);
  std::error_code ec;
  // Rewriting through a symbolic link rewrites the file it points to and keeps the link.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path real = fs::weakly_canonical(target, ec);
    if (!ec) target = real;
  }
  if (fs::is_directory(target, ec)) return std::nullopt;
  // A write-protected file stays protected: it is not replaced behind its back.
  struct stat old_st {};
  if (::stat(target.c_str(), &old_st) == 0 &&
      ((old_st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
    return std::nullopt;
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // Hidden beside the target so the rename stays on one file system.
  const std::string base = target.filename().string().substr(0, 160);
  remove_stale_temps(dir, "." + base + std::string(kTempTag), host_tag());
  std::string pattern = temporary_pattern(dir, base);
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::nullopt;
  // The new file gets the old one's permissions, or what a newly created file would get.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    ::unlink(pattern.c_str());
    return std::nullopt;
  }
  auto impl = std::make_unique<Impl>();
  impl->target = target;
  impl->temp = pattern;
  impl->f = f;
  return SafeWriter(std::move(impl));
}

bool SafeWriter::write(std::span<const uint8_t> bytes) {
  if (!impl_ || !impl_->f) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), impl_->f) != bytes.size())
    impl_->ok = false;
  if (std::ferror(impl_->f)) impl_->ok = false;
  return impl_->ok;
}

bool SafeWriter::write(std::string_view bytes) {
  return write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool SafeWriter::commit() {
  if (!impl_ || !impl_->f || impl_->done) return false;
  Impl& w = *impl_;
  if (w.memory) {
    const bool good = std::fclose(w.f) == 0 && w.ok;
    w.f = nullptr;
    w.done = true;
    if (good) w.memory->files[w.name].assign(w.buf, w.buf + w.buf_size);
    return good;
  }
  if (std::fflush(w.f) != 0 || std::ferror(w.f) || ::fsync(fileno(w.f)) != 0) w.ok = false;
  if (std::fclose(w.f) != 0) w.ok = false;
  w.f = nullptr;
  if (!w.ok || std::rename(w.temp.c_str(), w.target.c_str()) != 0) {
    ::unlink(w.temp.c_str());
    w.done = true;
    return false;
  }
  w.done = true;
  // Make the rename itself durable; a failure here no longer risks the old or the new content.
  fs::path dir = w.target.parent_path();
  if (dir.empty()) dir = ".";
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace pc
