// Runs the whole picture editor in-process on a headless PC in a test's directory, with an input
// script built from cells of the 80x50 screen (8 mouse units a cell), and reads its shots back.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pc/headless/headless_backend.h"
#include "pc/host/host.h"
#include "rasterpad/rasterpad.h"
#include "screen.h"
#include "support/temp_dir.h"

namespace rasterpad_test {

// Script lines addressed by screen cells; the mouse goes to the middle of a cell.
class Script {
 public:
  Script& line(const std::string& l) {
    text_ += l + "\n";
    return *this;
  }
  Script& wait(int ticks) { return line("wait " + std::to_string(ticks)); }
  Script& move(int column, int row) { return line("mouse " + units(column, row)); }
  Script& press(const char* button = "left") { return line(std::string("press ") + button); }
  Script& release(const char* button = "left") { return line(std::string("release ") + button); }
  // Move, press, hold, release, then one tick with the button up: the next click acts again.
  Script& click(int column, int row, const char* button = "left") {
    line(std::string("click ") + button + " " + units(column, row));
    return wait(1);
  }
  Script& key(const std::string& name) { return line("key " + name); }
  Script& type(const std::string& text) { return line("type \"" + text + "\""); }
  Script& shot(const std::string& name) { return line("shot " + name); }
  // The editing run waits about a second before it takes input.
  Script& settle() { return wait(20); }
  // Escape in the chooser, then yes: the program ends with exit code 0.
  Script& quit() { return key("Esc").wait(3).key("y"); }

  const std::string& text() const { return text_; }

 private:
  static std::string units(int column, int row) {
    return std::to_string((column - 1) * 8 + 4) + " " + std::to_string((row - 1) * 8 + 4);
  }
  std::string text_;
};

// The exit code of the program run with `args` in `dir` (shots land there too).
inline int run_rasterpad(const testing_support::TempDir& dir, const Script& script,
                         const std::vector<std::string>& args = {}) {
  auto pc = pc::headless::make_test_pc(dir.path(), script.text());
  if (!pc) return -1;
  return pc::host::run(*pc, [&](pc::Pc& machine) {
    rasterpad::Rasterpad program(machine);
    program.main_program(args);
  });
}

inline Screen shot(const testing_support::TempDir& dir, const std::string& name) {
  auto s = read_screen(dir.path() / name);
  if (!s) {
    ADD_FAILURE() << "no readable shot " << name;
    return Screen{640, 400, std::vector<uint32_t>(640 * 400, 0)};
  }
  return *s;
}

inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// A picture file: width, height, then the cells row by row.
inline std::string picture(int w, int h, const std::vector<int>& cells) {
  std::string out = {static_cast<char>(w), static_cast<char>(h)};
  for (int c : cells) out.push_back(static_cast<char>(c));
  return out;
}

inline std::string filled(int w, int h, int colour) {
  return picture(w, h, std::vector<int>(static_cast<std::size_t>(w * h), colour));
}

}  // namespace rasterpad_test
