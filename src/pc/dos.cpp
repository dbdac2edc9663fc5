// DOS file services on the host file system: name resolution without case, wildcard search,
// byte and text files with DOS end-of-file behaviour, and never-half-written rewrites.
//
// DOS names are CP866 bytes. A host name that is valid UTF-8 made only of CP866 characters is
// shown to the program in CP866 (so Cyrillic names read right in the game's lists); any other
// host name is passed through byte for byte. New files get the UTF-8 form of their name.
#include "pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
// Names and directory search

Dos::Dos(fs::path root) : root_(std::move(root)) {}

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
  return resolve_name(root_, std::string(name));
}

bool Dos::exists(std::string_view name) const {
  return entry_exists(resolve(name));
}

std::vector<std::string> Dos::find(std::string_view pattern, uint8_t attributes) const {
  const auto [dir_part, last] = split_last(std::string(pattern));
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

  ~Impl() {
    if (f) std::fclose(f);
  }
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

}  // namespace

std::optional<File> File::open_read(const Dos& dos, std::string_view name) {
  std::FILE* f = open_host(dos.resolve(name), "rb");
  if (!f) return std::nullopt;
  auto impl = std::make_unique<Impl>();
  impl->f = f;
  return File(std::move(impl));
}

std::optional<File> File::create(const Dos& dos, std::string_view name) {
  std::FILE* f = open_host(dos.resolve(name), "wb");
  if (!f) return std::nullopt;
  auto impl = std::make_unique<Impl>();
  impl->f = f;
  impl->writer = true;
  return File(std::move(impl));
}

std::optional<File> File::append(const Dos& dos, std::string_view name) {
  const fs::path path = dos.resolve(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) && !fs::is_character_file(path, ec)) return std::nullopt;
  std::FILE* f = open_host(path, "ab");
  if (!f) return std::nullopt;
  auto impl = std::make_unique<Impl>();
  impl->f = f;
  impl->writer = true;
  return File(std::move(impl));
}

uint8_t File::read_byte() {
  if (!impl_ || !impl_->f || impl_->writer) return kEndOfFileByte;
  const int c = std::getc(impl_->f);
  return c == EOF ? kEndOfFileByte : static_cast<uint8_t>(c);
}

std::size_t File::read(std::span<uint8_t> out) {
  std::size_t got = 0;
  if (impl_ && impl_->f && !impl_->writer) got = std::fread(out.data(), 1, out.size(), impl_->f);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), kEndOfFileByte);
  return got;
}

bool File::eof() const {
  if (!impl_ || !impl_->f || impl_->writer) return true;
  const int c = std::getc(impl_->f);
  if (c == EOF) return true;
  std::ungetc(c, impl_->f);
  return false;
}

uint32_t File::size() const {
  if (!impl_ || !impl_->f) return 0;
  if (impl_->writer) std::fflush(impl_->f);
  struct stat st {};
  if (fstat(fileno(impl_->f), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), UINT32_MAX));
}

uint32_t File::position() const {
  if (!impl_ || !impl_->f) return 0;
  const long pos = std::ftell(impl_->f);
  return pos < 0 ? 0 : static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(pos), UINT32_MAX));
}

void File::seek(uint32_t pos) {
  if (!impl_ || !impl_->f) return;
  std::fseek(impl_->f, static_cast<long>(pos), SEEK_SET);
  impl_->text_ended = false;
}

std::optional<std::string> File::read_line() {
  if (!impl_ || !impl_->f || impl_->writer || impl_->text_ended) return std::nullopt;
  // Longer lines keep their first 64 KiB; the rest of the line is skipped, so a file without
  // line ends cannot make one line grow without bound.
  constexpr std::size_t kMaxLine = 65536;
  std::string line;
  for (;;) {
    const int c = std::getc(impl_->f);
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
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), impl_->f) != bytes.size())
    impl_->ok = false;
  if (std::ferror(impl_->f)) impl_->ok = false;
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
  if (impl_->f) {
    if (impl_->writer && (std::fflush(impl_->f) != 0 || std::ferror(impl_->f))) impl_->ok = false;
    if (std::fclose(impl_->f) != 0 && impl_->writer) impl_->ok = false;
    impl_->f = nullptr;
  }
  return impl_->ok;
}

// ---------------------------------------------------------------------------------------------
// Rewrites through a temporary file

struct SafeWriter::Impl {
  fs::path target, temp;
  std::FILE* f = nullptr;
  bool ok = true;
  bool done = false;  // committed, or given up after a failed commit

  ~Impl() {
    if (f) std::fclose(f);
    if (!done) ::unlink(temp.c_str());
  }
};

SafeWriter::SafeWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SafeWriter::SafeWriter(SafeWriter&&) noexcept = default;
SafeWriter& SafeWriter::operator=(SafeWriter&&) noexcept = default;
SafeWriter::~SafeWriter() = default;

std::optional<SafeWriter> SafeWriter::begin(const Dos& dos, std::string_view name) {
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
  // Hidden beside the target so the rename stays on one file system; the name is cut so that
  // the temporary name stays within the host's name length.
  const std::string base = target.filename().string().substr(0, 200);
  std::string pattern = (dir / ("." + base + ".tmp-XXXXXX")).string();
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
