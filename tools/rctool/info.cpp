// rctool info FILE...: a readable dump of track files (.rc), model sets (.D3D) and object lists
// (.RCM), chosen by the file's extension, with the game's verdict on each.
#include "info.h"

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "files.h"
#include "text/cp866.h"

namespace rctool {

std::string printable(const std::string& cp866) {
  std::string out;
  for (const char c : cp866) {
    const auto u = static_cast<uint8_t>(c);
    if (u < 32 || u == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += text::to_utf8(std::string(1, c));
    }
  }
  return out;
}

int cmd_info(const std::vector<std::string>& args) {
  InfoOptions options;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "--brief")
      options.brief = true;
    else
      files.push_back(a);
  }
  if (files.empty()) {
    std::fputs("usage: rctool info [--brief] FILE...   (FILE: .rc track, .D3D model set, .RCM object list)\n",
               stderr);
    return 2;
  }
  int worst = 0;
  for (const std::string& f : files) {
    const std::string ext = extension_of(f);
    if (ext != ".rc" && ext != ".d3d" && ext != ".rcm") {
      std::fprintf(stderr, "rctool info: %s: unknown kind of file (expected .rc, .D3D or .RCM)\n", f.c_str());
      worst = std::max(worst, 2);
      continue;
    }
    const auto bytes = read_host_file(f);
    if (!bytes) {
      std::fprintf(stderr, "rctool info: %s: cannot open the file\n", f.c_str());
      worst = std::max(worst, 2);
      continue;
    }
    int code = 0;
    if (ext == ".rc")
      code = info_track(f, *bytes, options);
    else if (ext == ".d3d")
      code = info_models(f, *bytes, options);
    else
      code = info_objects(f, *bytes, options);
    worst = std::max(worst, code);
    if (files.size() > 1) std::puts("");
  }
  return worst;
}

}  // namespace rctool
