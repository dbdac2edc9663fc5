// imbuild: makes the demo pictures from their readable sources, and shows a picture as text.
//   imbuild build SOURCE.picture OUTPUT.im
//   imbuild text PICTURE.im
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "pc/dos.h"
#include "picture_source.h"

namespace {

bool read_file(const std::string& name, std::string& out) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  out = all.str();
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: imbuild build SOURCE.picture OUTPUT.im\n       imbuild text PICTURE.im\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "build" && argc == 4) {
    std::string source, error;
    if (!read_file(argv[2], source)) {
      std::fprintf(stderr, "imbuild: cannot read %s\n", argv[2]);
      return 1;
    }
    const auto bytes = imbuild::parse_picture(source, error);
    if (!bytes) {
      std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
      return 1;
    }
    // Through a temporary file: a failed build never leaves half a picture behind.
    const pc::Dos dos(".");
    auto out = pc::SafeWriter::begin(dos, argv[3]);
    if (!out || !out->write(*bytes) || !out->commit()) {
      std::fprintf(stderr, "imbuild: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  if (command == "text" && argc == 3) {
    std::string bytes;
    if (!read_file(argv[2], bytes)) {
      std::fprintf(stderr, "imbuild: cannot read %s\n", argv[2]);
      return 1;
    }
    const auto text = imbuild::picture_text(bytes);
    if (!text) {
      std::fprintf(stderr, "imbuild: %s has no picture size in 1..78 x 1..50\n", argv[2]);
      return 1;
    }
    std::cout << *text;
    return 0;
  }
  return usage();
}
