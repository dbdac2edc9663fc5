// What the window tests need around a real window: an Xvfb server on a free display, child
// processes that are always reaped, the probe program with its window found by title, input sent
// with xdotool, and captures of the window read back as RGB pixels.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/png_pixels.h"

namespace window_test {

using namespace std::chrono_literals;

// A child process; the destructor ends it (SIGTERM, then SIGKILL) if it still runs.
class Process {
 public:
  struct Spec {
    std::vector<std::string> argv;
    std::filesystem::path cwd = ".";
    std::vector<std::pair<std::string, std::string>> env;  // set on top of ours
    std::filesystem::path log = "/dev/null";               // its stdout and stderr
    int keep_fd = -1;                                      // a descriptor it inherits
  };
  Process() = default;
  explicit Process(const Spec& spec);
  ~Process();
  Process(Process&& other) noexcept : pid_(std::exchange(other.pid_, -1)), code_(other.code_) {}
  Process& operator=(Process&&) = delete;
  Process(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  bool running();
  // The exit code once it has ended within `timeout` (128 + signal for a signal), else nullopt.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout);

 private:
  bool reap(bool block);
  pid_t pid_ = -1;
  std::optional<int> code_;
};

struct CommandResult {
  int code = -1;    // -1: could not run or timed out
  std::string out;  // its standard output
};
// Runs a command to its end (or kills it after `timeout`).
CommandResult run_command(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 20s);

bool on_path(const std::string& program);

// The first visible window that `xdotool search --onlyvisible SEARCH...` finds while `process`
// runs, looked for until `limit`; empty when the process ended first or none appeared.
std::string wait_for_window(Process& process, const std::vector<std::string>& search,
                            std::chrono::milliseconds limit = 15s);

// Xvfb on the first free display (it picks one itself), 1280x1024 at 24 bits. Sets DISPLAY for
// this process, so the commands it runs talk to that server.
class XServer {
 public:
  bool start(std::string& error);
  const std::string& display() const { return display_; }

 private:
  std::optional<Process> process_;
  std::string display_;
};

// Stands in for a window manager's full screen handling, which a bare Xvfb lacks: it watches the
// root window for a window's request to enter or leave full screen (_NET_WM_STATE) and grants it
// by resizing the window to the screen and back, as a window manager would.
class FullScreenGranter {
 public:
  explicit FullScreenGranter(const std::string& display);
  ~FullScreenGranter();
  FullScreenGranter(const FullScreenGranter&) = delete;
  FullScreenGranter& operator=(const FullScreenGranter&) = delete;

  // Serves the next request of `window`: true if it asked for full screen, false if it asked to
  // leave it, nullopt if none came within `timeout`.
  std::optional<bool> serve(const std::string& window, std::chrono::milliseconds timeout = 5s);

 private:
  void* display_ = nullptr;  // Display*, kept out of this header
  int saved_x_ = 0, saved_y_ = 0;
  unsigned saved_w_ = 0, saved_h_ = 0;
};

// Whether some client holds the pointer grabbed: a grab of our own is refused then (and is let
// go at once when it is granted).
bool pointer_grabbed_by_another(const std::string& display);

// Gives the keyboard focus to the root window, as when another program is clicked.
void focus_root(const std::string& display);

// Asks `window` to close the way a window manager's close button does (WM_DELETE_WINDOW).
void request_close(const std::string& display, const std::string& window);

// evilwm, a tiny window manager, managing the screen of `display` once this returns; nullopt with
// `error` set when it did not take over. Its keys and buttons are its defaults: no user's file.
std::optional<Process> start_evilwm(const std::string& display, std::string& error);

using Capture = testing_support::Pixels;

// What `window` shows now, read back through ImageMagick's import (a scratch PNG in `dir`).
std::optional<Capture> capture_window(const std::string& window, const std::filesystem::path& dir);

struct Geometry {
  int width = 0, height = 0;
};

// The probe program in its own directory, on the server, with its window.
class Probe {
 public:
  // `env` goes on top of the probe's defaults (SDL's X11 video and dummy audio drivers).
  bool start(const XServer& x, const std::filesystem::path& dir, const std::vector<std::string>& args,
             std::string& error, const std::vector<std::pair<std::string, std::string>>& env = {});

  const std::string& window() const { return window_; }
  Process& process() { return *process_; }
  std::string log() const;  // what the probe printed

  std::optional<Geometry> geometry() const;
  bool wait_geometry(int w, int h, std::chrono::milliseconds timeout = 5s) const;
  std::optional<Capture> capture() const;

  // xdotool input; keys go to the probe's window, which has the focus.
  void key(const std::vector<std::string>& keys) const;
  void type(const std::string& utf8) const;
  void xdotool(std::vector<std::string> args) const;

  std::string read(const std::string& name) const;
  // Waits until the file holds at least `size` bytes; false on timeout.
  bool wait_size(const std::string& name, size_t size, std::chrono::milliseconds timeout = 8s) const;
  bool wait_stage(int stage, std::chrono::milliseconds timeout = 8s) const;

 private:
  std::filesystem::path dir_;
  std::optional<Process> process_;
  std::string window_;
};

}  // namespace window_test
