// Builds the PC a program runs on from its command line. Every program takes the same options:
// `--help`, `--version`, `--lang ru|en`, `--fullscreen`, `--scale N|fit` for the window, and
// `--headless [--script FILE] [--shots DIR] [--seed N] [--mem N]` for runs without one. The PC's
// options are removed from `args`, which keeps the program's own arguments; the language chosen
// is Pc::language(). At every start the temporary files of writers killed before their commit
// are removed from the current directory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/pc.h"

namespace pc::host {

inline constexpr const char* kSuiteVersion = "1.0";

// Exit codes of a start that does not run the program.
inline constexpr int kExitBadCommandLine = 2;
inline constexpr int kExitNoWindow = 1;

struct Program {
  std::string name;               // as typed: "wireframer"; also names F12's pictures
  std::string title;              // the window's title, UTF-8
  std::string usage;              // the program's own arguments and what it does, one line
  std::size_t max_arguments = 0;  // how many of its own arguments it takes at most
  // The version line the original program shows on its own screen ("Kestrun V 1.09"), which
  // --version names beside ours; empty when it shows none.
  std::string screen_version = {};
};

// Null when the program is not to run; `exit_code` then says how main ends: 0 after --help or
// --version, kExitBadCommandLine after a bad option (with a message), kExitNoWindow when no
// window could be opened (the message names --headless).
std::unique_ptr<Pc> make_pc(std::vector<std::string>& args, const Program& program, int& exit_code);

// The same for test programs with options of their own: unknown options stay in `args`.
std::unique_ptr<Pc> make_pc(std::vector<std::string>& args, const std::string& window_title);

// Runs `program` on the PC and turns a halt() into the exit code.
int run(Pc& pc, const std::function<void(Pc&)>& program);

}  // namespace pc::host
