// rctool info FILE...: a readable dump of track files (.rc), model sets (.D3D) and object lists
// (.RCM), chosen by the file's extension, with the game's verdict on each.
#include "info.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "files.h"
#include "text/cp866.h"

namespace rctool {

// Dumps the named files in turn and returns the worst exit code. Options are gathered before a
// file is opened, so --brief counts wherever it stands and an unknown option stops the run before
// any dump. Each file is then checked, read and handed to the dump for its extension; one that
// cannot be used is reported and skipped, and the run goes on. Text held in the files is made fit
// for the terminal by printable.
std::string printable(const std::string& cp866) {
  std::string out;
  for (const char c : cp866) {
    const auto u = static_cast<uint8_t>(c);
    if (u < 32 || u == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      // Code page 866 has one byte a character, so each can be converted on its own.
      out += text::to_utf8(std::string(1, c));
    }
  }
  return out;
}

namespace {

constexpr const char* kUsage =
    "usage: rctool info [--brief] FILE...\n"
    "  Shows each file readably and says what the game makes of it. The kind goes by the\n"
    "  extension: .rc a track, .D3D a model set, .RCM an object list (judged with the model set\n"
    "  beside it). --brief leaves out the lists of segments and objects.\n"
    "  The exit code is the worst of the files': 0 when the game uses each as it is.\n";

}  // namespace

int cmd_info(const std::vector<std::string>& args) {
  if (wants_help(args)) {
    std::fputs(kUsage, stdout);
    std::fputs(kExitCodesText, stdout);
    return kExitOk;
  }
  InfoOptions options;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "--brief")
      options.brief = true;
    else if (a.size() > 1 && a.starts_with("-"))
      return usage_error("info", "unknown option '" + shown(a) + "'");
    else
      files.push_back(a);
  }
  if (files.empty()) return usage_error("info", "needs one or more files (.rc, .D3D or .RCM)");
  int worst = kExitOk;
  for (const std::string& f : files) {
    const std::string ext = extension_of(f);
    // Checked before the extension, so a missing notes.txt gives code 3, not the 1 of an unknown
    // kind.
    if (const auto problem = input_problem(f)) {
      worst = std::max(worst, file_error("info", f, *problem));
      continue;
    }
    if (ext != ".rc" && ext != ".d3d" && ext != ".rcm") {
      std::fprintf(stderr, "rctool info: %s: unknown kind of file (expected .rc, .D3D or .RCM)\n",
                   shown(f).c_str());
      worst = std::max(worst, kExitRefused);
      continue;
    }
    const auto bytes = read_host_file(f);
    if (!bytes) {
      worst = std::max(worst, file_error("info", f, {"cannot be read"}));
      continue;
    }
    int code = 0;
    if (ext == ".rc")
      code = info_track(f, *bytes, options);
    else if (ext == ".d3d")
      code = info_models(f, *bytes, options);
    else
      code = info_objects(f, *bytes, options);
    // Codes 1, 3 and 0 from three files give 3.
    worst = std::max(worst, code);
    // Separates the dumps; a file skipped above gets no blank line.
    if (files.size() > 1) std::puts("");
  }
  return worst;
}

}  // namespace rctool
