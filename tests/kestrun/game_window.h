// The game run in a real window for the window tests: kestrun started in a directory of its own
// on the test's X server, its window found by title and placed, input sent with xdotool, and
// what the window shows read back as RGB pixels.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "x_session.h"

namespace window_test {

// The game's window, found by its title, moved to the corner and sized 640x480.
class GameWindow {
 public:
  bool start(const XServer& x, const std::filesystem::path& dir, std::string& error) {
    dir_ = dir;
    Process::Spec spec;
    spec.argv = {KESTRUN_BINARY};
    spec.cwd = dir;
    // In a sanitizer build the X and D-Bus libraries' own leaks at exit are not the game's, nor
    // SDL's own over-read in its X11 keyboard code on some layouts (see the suppressions file).
    spec.env = {{"DISPLAY", x.display()},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"ASAN_OPTIONS", "detect_leaks=0:suppressions=" KESTRUN_ASAN_SUPPRESSIONS}};
    spec.log = dir / "kestrun.log";
    process_.emplace(spec);
    window_ = wait_for_window(*process_, {"--name", "^Kestrun$"});
    if (window_.empty()) {
      error = "no Kestrun window appeared";
      return false;
    }
    xdotool({"windowmove", window_, "0", "0"});
    xdotool({"windowsize", window_, "640", "480"});
    xdotool({"windowfocus", window_});
    std::this_thread::sleep_for(500ms);
    return true;
  }

  void xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    run_command(args);
  }
  void key(const std::string& k) const {
    xdotool({"key", "--window", window_, k});
    std::this_thread::sleep_for(150ms);
  }
  void click(int x, int y) const {
    xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(100ms);
    xdotool({"mousedown", "1"});
    std::this_thread::sleep_for(150ms);
    xdotool({"mouseup", "1"});
    std::this_thread::sleep_for(150ms);
  }

  std::optional<Capture> capture() const {
    const auto file = dir_ / "capture.png";
    std::filesystem::remove(file);
    if (run_command({"import", "-window", window_, "png:" + file.string()}).code != 0) return std::nullopt;
    // Read back through the headless PC's own PNG reader would be circular; ImageMagick gives
    // the raw RGB bytes instead.
    const auto raw = run_command({"convert", file.string(), "rgb:-"});
    if (raw.code != 0) return std::nullopt;
    const auto geo = run_command({"identify", "-format", "%w %h", file.string()});
    Capture c;
    std::istringstream(geo.out) >> c.width >> c.height;
    if (c.width <= 0 || raw.out.size() < static_cast<size_t>(c.width) * c.height * 3) return std::nullopt;
    c.pixels.resize(static_cast<size_t>(c.width) * c.height);
    for (size_t i = 0; i < c.pixels.size(); ++i)
      c.pixels[i] = static_cast<uint32_t>(static_cast<uint8_t>(raw.out[3 * i])) << 16 |
                    static_cast<uint32_t>(static_cast<uint8_t>(raw.out[3 * i + 1])) << 8 |
                    static_cast<uint8_t>(raw.out[3 * i + 2]);
    return c;
  }

  // The window's title (_NET_WM_NAME, UTF-8) as xprop prints it.
  std::string title() const { return run_command({"xprop", "-id", window_, "_NET_WM_NAME"}).out; }

  Process& process() { return *process_; }
  const std::string& window() const { return window_; }

 private:
  std::filesystem::path dir_;
  std::optional<Process> process_;
  std::string window_;
};

// A 6-bit DAC intensity as the window shows it.
inline int eight_bit(int six) {
  return (six * 255 + 31) / 63;
}

inline bool near_colour(uint32_t got, int r, int g, int b, int tolerance = 4) {
  return std::abs(static_cast<int>(got >> 16 & 255) - r) <= tolerance &&
         std::abs(static_cast<int>(got >> 8 & 255) - g) <= tolerance &&
         std::abs(static_cast<int>(got & 255) - b) <= tolerance;
}

inline std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", v);
  return buf;
}

}  // namespace window_test
