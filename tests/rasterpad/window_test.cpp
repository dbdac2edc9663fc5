// The picture editor in a real window under Xvfb: xdotool picks a colour, drags the mouse to
// paint a trail, clicks F2; the file on disk holds the painted cells and the window shows them in
// their colour at the places the 80 x 50 cells take in the 4:3 picture of the window.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "support/temp_dir.h"
#include "window/x_session.h"
#include "window/x_test.h"

namespace rasterpad_window_test {
namespace {

using namespace std::chrono_literals;
using window_test::run_command;

using window_test::Capture;

// Where the 640 x 400 text screen lies in a window of w x h: shown at 4:3 (640 x 480 a unit), the
// largest whole multiple that fits, centred.
struct Place {
  int x = 0, y = 0, w = 0, h = 0;
  // The window pixel at the middle of a cell (1-based column and row), moved by (dx, dy) frame pixels.
  std::pair<int, int> cell(int column, int row, int dx = 4, int dy = 4) const {
    return {x + ((column - 1) * 8 + dx) * w / 640, y + ((row - 1) * 8 + dy) * h / 400};
  }
};

Place place_in(int w, int h) {
  const int k = std::max(1, std::min(w / 640, h / 480));
  return {(w - 640 * k) / 2, (h - 480 * k) / 2, 640 * k, 480 * k};
}

class RasterpadWindow : public ::testing::Test {
 protected:
  void SetUp() override { window_test::start_x_or_skip(x_); }

  void start(const std::vector<std::string>& args) {
    window_test::Process::Spec spec;
    spec.argv = {KESTRUN_RASTERPAD};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = dir_.path();
    spec.env = {{"DISPLAY", x_.display()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}};
    spec.log = dir_.path() / "rasterpad.log";
    program_.emplace(spec);
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (window_.empty() && std::chrono::steady_clock::now() < end && program_->running()) {
      std::istringstream found(
          run_command({"xdotool", "search", "--onlyvisible", "--name", "^rasterpad( — .*)?$"}, 5s).out);
      std::getline(found, window_);
      if (window_.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(window_.empty()) << "no rasterpad window";
    run_command({"xdotool", "windowfocus", window_});
    std::istringstream geometry(run_command({"xdotool", "getwindowgeometry", "--shell", window_}).out);
    int w = 0, h = 0;
    for (std::string line; std::getline(geometry, line);) {
      if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6);
      if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7);
    }
    ASSERT_GT(w, 0);
    place_ = place_in(w, h);
  }

  void move(int column, int row) {
    const auto [px, py] = place_.cell(column, row);
    run_command({"xdotool", "mousemove", "--window", window_, std::to_string(px), std::to_string(py)});
    // A pass of the editor takes a clock tick (55 ms): give each position two.
    std::this_thread::sleep_for(120ms);
  }
  void button(bool down) {
    run_command({"xdotool", down ? "mousedown" : "mouseup", "1"});
    std::this_thread::sleep_for(150ms);
  }
  void click(int column, int row) {
    move(column, row);
    button(true);
    button(false);
  }

  // Captures until every cell shows its colour (the screen may take a moment to follow).
  void expect_cells(const std::vector<std::tuple<int, int, uint32_t>>& cells) {
    std::string failures;
    for (int attempt = 0; attempt < 15; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(200ms);
      const auto c = window_test::capture_window(window_, dir_.path());
      if (!c) {
        failures = "no capture";
        continue;
      }
      failures.clear();
      for (const auto& [column, row, rgb] : cells)
        for (const auto& [dx, dy] : {std::pair{1, 1}, {4, 4}, {6, 6}}) {
          const auto [px, py] = place_.cell(column, row, dx, dy);
          if (px >= c->width || py >= c->height || c->at(px, py) != rgb) {
            char b[128];
            std::snprintf(b, sizeof b, "  cell (%d,%d) at (%d,%d): %06X, expected %06X\n", column, row, px,
                          py, px < c->width && py < c->height ? c->at(px, py) : 0u, rgb);
            failures += b;
          }
        }
      if (failures.empty()) return;
    }
    ADD_FAILURE() << failures;
  }

  window_test::XServer x_;
  testing_support::TempDir dir_;
  std::optional<window_test::Process> program_;
  std::string window_;
  Place place_;
};

TEST_F(RasterpadWindow, DraggingPaintsATrailAndF2SavesIt) {
  start({"win.im"});
  std::this_thread::sleep_for(1500ms);       // the run waits about a second before it takes input
  for (int i = 0; i < 4; ++i) click(80, 2);  // ">" four times: red
  move(3, 2);
  button(true);
  for (int c = 4; c <= 8; ++c) move(c, 2);
  move(8, 3);
  button(false);
  click(79, 48);  // F2
  move(60, 30);   // the mouse cursor (an inverted cell) away from the cells looked at

  std::string saved;
  for (int i = 0; i < 50 && saved.size() < 402; ++i) {
    std::this_thread::sleep_for(100ms);
    saved = dir_.read("win.im");
  }
  ASSERT_EQ(saved.size(), 402u) << dir_.read("rasterpad.log");
  EXPECT_EQ(saved[0], 20);
  EXPECT_EQ(saved[1], 20);
  std::string painted;
  for (int r = 1; r <= 20; ++r)
    for (int c = 1; c <= 20; ++c)
      if (saved[static_cast<std::size_t>(2 + (r - 1) * 20 + (c - 1))] != 0)
        painted += "(" + std::to_string(c) + "," + std::to_string(r) +
                   ")=" + std::to_string(saved[static_cast<std::size_t>(2 + (r - 1) * 20 + (c - 1))]) + " ";
  EXPECT_EQ(painted, "(3,2)=4 (4,2)=4 (5,2)=4 (6,2)=4 (7,2)=4 (8,2)=4 (8,3)=4 ");

  constexpr uint32_t kRed = 0xAA0000, kBlack = 0x000000, kDarkGrey = 0x555555, kWhite = 0xFFFFFF;
  // The mouse cursor is the text-mode block: the cell under the pointer inverted, so a blank
  // black cell shows white.
  expect_cells({{3, 2, kRed},
                {5, 2, kRed},
                {8, 2, kRed},
                {8, 3, kRed},
                {79, 1, kRed},
                {80, 1, kRed},
                {2, 2, kBlack},
                {9, 2, kBlack},
                {7, 3, kBlack},
                {60, 30, kWhite},
                {61, 30, kBlack}});
  // The corner handle at (21, 21): its crossing lines in dark grey.
  const auto c = window_test::capture_window(window_, dir_.path());
  ASSERT_TRUE(c);
  const auto [hx, hy] = place_.cell(21, 21, 0, 1);  // the handle glyph's second line is all dark grey
  EXPECT_EQ(c->at(hx, hy), kDarkGrey);

  // Esc: the picture is saved, so straight to the chooser; Esc and yes end the program.
  run_command({"xdotool", "key", "--window", window_, "Escape"});
  std::this_thread::sleep_for(500ms);
  run_command({"xdotool", "key", "--window", window_, "Escape"});
  std::this_thread::sleep_for(500ms);
  run_command({"xdotool", "key", "--window", window_, "y"});
  EXPECT_EQ(program_->wait_exit(10s), 0) << dir_.read("rasterpad.log");
}

}  // namespace
}  // namespace rasterpad_window_test
