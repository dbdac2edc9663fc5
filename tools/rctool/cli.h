// What every rctool command shares on its command line: the exit codes, the checks of the files
// it is given (said in words: "is a directory", "empty file", ...) and the quoting of what the
// user typed or a file holds, so no control byte reaches the terminal. Header-only, so a command
// compiled on its own (as the later edition's tests do with `results`) needs nothing else.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos.h"

namespace rctool {

// The exit codes of every command (the usage text lists them too).
inline constexpr int kExitOk = 0;       // done; for info: the game uses every file as it is
inline constexpr int kExitRefused = 1;  // a source with a mistake, an empty file, a file that is not of
                                        // its kind or that the game refuses
inline constexpr int kExitUsage = 2;    // the command line is wrong: unknown command or option, a
                                        // missing or extra argument, a bad option value
inline constexpr int kExitFile = 3;     // a file cannot be read or written: missing, a directory,
                                        // no permission, a full disk

inline constexpr const char* kExitCodesText =
    "exit codes: 0 done, 1 the input is refused (a mistake in a source, an empty file, not a file of\n"
    "that kind, or one the game refuses), 2 a wrong command line, 3 a file that cannot be read or\n"
    "written (missing, a directory, no permission)\n";

// The length of the well-formed UTF-8 sequence at s[i] (1 for ASCII), 0 when the bytes there are
// not UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
inline std::size_t utf8_sequence(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  }
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
  }
  return n;
}

// Text for the terminal: valid UTF-8 stays, control characters (C0, DEL and C1) and bytes that
// are not UTF-8 are shown as \xNN.
inline std::string shown(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = utf8_sequence(s, i);
    const bool control =
        c < 0x20 || c == 0x7F || (c == 0xC2 && n == 2 && static_cast<unsigned char>(s[i + 1]) < 0xA0);
    if (n == 0 || control) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

// True for UTF-8 text with no control characters (C0, DEL, C1) but tabs, line and page ends: what
// a source must be.
inline bool is_text(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = utf8_sequence(s, i);
    if (n == 0 || ((c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') || c == 0x7F)) return false;
    if (c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
    i += n;
  }
  return true;
}

// The host file a command-line path names: its directory's DOS services, the DOS name and the
// host path the name resolves to (DOS names match without case).
struct InputFile {
  pc::Dos dos;
  std::string name;
  std::filesystem::path host;
  explicit InputFile(const std::string& path)
      : dos(std::filesystem::path(path).has_parent_path() ? std::filesystem::path(path).parent_path()
                                                          : std::filesystem::path(".")),
        name(std::filesystem::path(path).filename().string()),
        host(name.empty() ? std::filesystem::path(path) : dos.resolve(name)) {}
};

// Why a file given to read cannot be used, with the exit code that says so; nothing when it can.
struct FileProblem {
  std::string what;
  int code = kExitFile;
};

inline std::optional<FileProblem> input_problem(const std::string& path) {
  const InputFile f(path);
  std::error_code ec;
  const auto status = std::filesystem::status(f.host, ec);
  if (std::filesystem::is_directory(status)) return FileProblem{"is a directory"};
  if (!std::filesystem::exists(status)) return FileProblem{"no such file"};
  if (!std::filesystem::is_regular_file(status)) return FileProblem{"not a regular file"};
  std::FILE* in = std::fopen(f.host.c_str(), "rb");
  if (in == nullptr) return FileProblem{std::string("cannot be read: ") + std::strerror(errno)};
  std::fclose(in);
  if (std::filesystem::file_size(f.host, ec) == 0 && !ec) return FileProblem{"empty file", kExitRefused};
  return std::nullopt;
}

// Why an output file could not be written, in words, for the message after a failed write.
inline std::string output_problem(const std::string& path) {
  const std::filesystem::path p(path);
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) return "is a directory";
  const std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(dir, ec)) return "no such directory " + shown(dir.string());
  return "cannot write there (no permission, or the disk is full)";
}

// Prints "rctool COMMAND: PATH: WHAT" for a file the command cannot use and returns its exit code.
inline int file_error(const char* command, const std::string& path, const FileProblem& p) {
  std::fprintf(stderr, "rctool %s: %s: %s\n", command, shown(path).c_str(), p.what.c_str());
  return p.code;
}

// Prints a command-line mistake, then where the usage is, and returns kExitUsage.
inline int usage_error(const char* command, const std::string& message) {
  std::fprintf(stderr, "rctool %s: %s (rctool %s --help shows the usage)\n", command, message.c_str(),
               command);
  return kExitUsage;
}

// True when the arguments ask for the command's help (-h or --help anywhere).
inline bool wants_help(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace rctool
