// imbuild: makes the demo pictures from their readable sources, and shows a picture as text.
//   imbuild build SOURCE.picture OUTPUT.im
//   imbuild text PICTURE.im
// The exit codes are rctool's: 0 done, 1 the input is refused, 2 a wrong command line, 3 a file
// that cannot be read or written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "pc/dos.h"
#include "picture_source.h"

namespace {

using rctool::shown;

constexpr const char* kUsage =
    "usage: imbuild build SOURCE.picture OUTPUT.im   a picture from its text source\n"
    "       imbuild text PICTURE.im                  a picture as that text\n"
    "  The source is one text row a picture row, one hex digit a cell (0..f, '.' black).\n";

std::optional<std::string> read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "imbuild: %s (imbuild --help shows the usage)\n", message.c_str());
  return rctool::kExitUsage;
}

// The file's bytes, or the exit code after a message saying why it cannot be used.
std::optional<std::string> input(const std::string& path, int& code) {
  if (const auto problem = rctool::input_problem(path)) {
    std::fprintf(stderr, "imbuild: %s: %s\n", shown(path).c_str(), problem->what.c_str());
    code = problem->code;
    return std::nullopt;
  }
  auto bytes = read_file(path);
  if (!bytes) {
    std::fprintf(stderr, "imbuild: %s: cannot be read\n", shown(path).c_str());
    code = rctool::kExitFile;
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (rctool::wants_help(args)) {
    std::fputs(kUsage, stdout);
    std::fputs(rctool::kExitCodesText, stdout);
    return rctool::kExitOk;
  }
  if (args.empty()) return usage_error("needs a command, build or text");
  for (const std::string& a : args)
    if (a.size() > 1 && a.starts_with("-")) return usage_error("unknown option '" + shown(a) + "'");
  const std::string& command = args[0];
  int code = rctool::kExitOk;
  if (command == "build") {
    if (args.size() != 3) return usage_error("build needs a SOURCE.picture and an OUTPUT.im");
    const auto source = input(args[1], code);
    if (!source) return code;
    std::string error;
    const auto bytes = imbuild::parse_picture(*source, error);
    if (!bytes) {
      std::fprintf(stderr, "%s: %s\n", shown(args[1]).c_str(), shown(error).c_str());
      return rctool::kExitRefused;
    }
    // Through a temporary file: a failed build never leaves half a picture behind.
    const pc::Dos dos(".");
    auto out = pc::SafeWriter::begin(dos, args[2]);
    if (!out || !out->write(*bytes) || !out->commit()) {
      std::fprintf(stderr, "imbuild: %s: %s\n", shown(args[2]).c_str(),
                   rctool::output_problem(args[2]).c_str());
      return rctool::kExitFile;
    }
    return rctool::kExitOk;
  }
  if (command == "text") {
    if (args.size() != 2) return usage_error("text needs one PICTURE.im");
    const auto bytes = input(args[1], code);
    if (!bytes) return code;
    const auto text = imbuild::picture_text(*bytes);
    if (!text) {
      std::fprintf(stderr, "imbuild: %s: not a picture (no size in 1..78 x 1..50)\n", shown(args[1]).c_str());
      return rctool::kExitRefused;
    }
    std::cout << *text;
    return rctool::kExitOk;
  }
  return usage_error("unknown command '" + shown(command) + "' (build or text)");
}
