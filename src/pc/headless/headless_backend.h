// The headless PC: a virtual clock that moves to the next tick at every idle(), input read from a
// script (one event a line), and `shot` files written as PNG. Tests and tools construct it
// directly; programs get it through pc::host with --headless.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "pc/pc.h"
#include "pc/picture_file.h"

namespace pc::headless {

struct HeadlessOptions {
  std::optional<std::string> script_text;            // the script itself (tests)
  std::optional<std::filesystem::path> script_file;  // or a file holding it
  std::filesystem::path shots_dir = ".";             // where `shot NAME.png` writes
  // Ticks the program may keep idling after the last event before the run fails.
  uint32_t grace_ticks = 91;
};

// Exit code of a headless run whose `shot` file could not be written.
inline constexpr int kShotFailedExit = 4;

// The script is parsed whole first. On a mistake in it (or an unreadable script file) returns
// nullptr and sets `error` to a message naming the line ("script line 4: unknown key 'Entr'").
std::unique_ptr<Backend> make_headless_backend(HeadlessOptions options, std::string& error);
// The same, printing the message to stderr.
std::unique_ptr<Backend> make_headless_backend(HeadlessOptions options);

// The PNG writer lives in the PC itself (picture_file.h); the tests and tools that save their
// pictures through the headless PC keep this name for it.
using pc::save_png;

// A ready headless PC for tests: the given script (or none), fixed seed 1, the given current
// directory; shots go to `root`. nullptr (after printing the message) when the script is wrong.
std::unique_ptr<Pc> make_test_pc(const std::filesystem::path& root, std::optional<std::string> script = {});

}  // namespace pc::headless
