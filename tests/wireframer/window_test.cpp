// The editor in a real window under Xvfb: xdotool picks "Новый", types a file name and a model
// name, draws a segment with a press and a drag, saves and leaves; the file holds the segment, and
// the window shows the segment, the buttons and the picker at the places the layout gives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "formats/models.h"
#include "support/temp_dir.h"
#include "x_session.h"
#include "x_test.h"

namespace window_test {
namespace {

// The 640x350 screen fills the 640x480 window: columns one to one, rows 480 / 350 window rows each.
int window_row(int screen_row) {
  return static_cast<int>((screen_row + 0.5) * 480 / 350);
}

std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    start_x_or_skip(x_);
    if (IsSkipped() || HasFatalFailure()) return;
    Process::Spec spec;
    spec.argv = {WIREFRAMER_PATH};
    spec.cwd = dir_.path();
    // In a sanitizer build the X and D-Bus libraries' own leaks at exit are not the editor's.
    spec.env = {{"DISPLAY", x_.display()},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"ASAN_OPTIONS", "detect_leaks=0"}};
    spec.log = dir_.path() / "editor.log";
    editor_.emplace(spec);
    window_ = wait_for_window(*editor_, {"--name", "^wireframer"});
    ASSERT_TRUE(editor_->running()) << "the editor ended before its window appeared: "
                                    << dir_.read("editor.log");
    ASSERT_FALSE(window_.empty()) << "no window named 'wireframer' appeared";
    run_command({"xdotool", "windowfocus", window_});
  }

  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    run_command(args);
  }
  void pause(int ms = 250) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // The pointer onto screen pixel (x, y).
  void move(int x, int y) {
    xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(window_row(y))});
    pause(150);
  }
  void click(int x, int y) {
    move(x, y);
    xdotool({"mousedown", "1"});
    pause(200);
    xdotool({"mouseup", "1"});
    pause(300);
  }
  void keys(const std::vector<std::string>& k) {
    std::vector<std::string> args = {"key", "--delay", "80"};
    args.insert(args.end(), k.begin(), k.end());
    xdotool(args);
    pause();
  }
  void type(const std::string& utf8) {
    xdotool({"type", "--delay", "80", utf8});
    pause();
  }
  std::optional<Capture> capture() { return window_test::capture_window(window_, dir_.path()); }
  // Screen pixel (x, y) has `rgb` in one of the window rows that show it.
  struct Sample {
    int x, y;
    uint32_t rgb;
    std::string what;
  };
  void expect_samples(const std::vector<Sample>& samples, const std::string& stage) {
    std::string failures;
    for (int attempt = 0; attempt < 15; ++attempt) {
      if (attempt > 0) pause(200);
      const auto c = capture();
      if (!c || c->width != 640 || c->height != 480) {
        failures = "no 640x480 capture of the window";
        continue;
      }
      failures.clear();
      for (const auto& s : samples) {
        bool seen = false;
        uint32_t got = 0;
        for (int wy = s.y * 480 / 350; wy <= (s.y + 1) * 480 / 350 && wy < 480; ++wy) {
          got = c->at(s.x, wy);
          seen = seen || got == s.rgb;
        }
        if (!seen)
          failures += "  " + s.what + " at (" + std::to_string(s.x) + "," + std::to_string(s.y) +
                      "): " + hex(got) + ", expected " + hex(s.rgb) + "\n";
      }
      if (failures.empty()) return;
    }
    ADD_FAILURE() << stage << ":\n" << failures;
  }

  XServer x_;
  testing_support::TempDir dir_;
  std::optional<Process> editor_;
  std::string window_;
};

constexpr uint32_t kWhite = 0xFFFFFF, kGreen = 0x00AA00, kBlack = 0x000000;

TEST_F(EditorWindow, DrawASegmentNameItSaveAndLeave) {
  // The picker of an empty directory: "Новый" in row 1, "Выйти" in its green frame.
  expect_samples({{500, 320, kGreen, "picker's Выйти frame"}, {620, 320, kGreen, "its right side"}},
                 "picker");
  click(6, 5);
  type("WIN");
  keys({"Return"});
  pause(500);
  // The new model's name: "Новая модель" replaced by "Okno 2" (Latin: xdotool types letters outside
  // the X keymap by remapping a key on the fly, which a slow program can see remapped again).
  std::vector<std::string> backspaces(12, "BackSpace");
  keys(backspaces);
  type("Okno 2");
  keys({"Return"});
  pause(400);
  // A press at grid cell (2, 3), dragged to (10, 3): the segment (2, 8, 3)-(10, 8, 3).
  move(160 + 30 * 2 + 15, 22 * 3 + 11);
  xdotool({"mousedown", "1"});
  pause(400);
  move(160 + 30 * 10 + 15, 22 * 3 + 11);
  pause(400);
  xdotool({"mouseup", "1"});
  pause(300);
  move(400, 320);  // out of the way of the line
  // The line at row 174 * (1 - 4.5 / 10.5) = 99 from column 160 + 239 * (1 - 5.5 / 10.5) = 274 to
  // 160 + 239 * (1 + 2.5 / 10.5) = 456; the buttons' frames at x = 10; the view left of it black.
  expect_samples({{300, 99, kWhite, "segment"},
                  {365, 99, kWhite, "segment's middle"},
                  {450, 99, kWhite, "segment's end"},
                  {270, 99, kBlack, "left of the segment"},
                  {10, 205, kGreen, "Сохранить's frame"},
                  {10, 325, kGreen, "Выйти's frame"},
                  {140, 245, kGreen, "Импортировать's frame"},
                  {4, 8, kWhite, "the active marker"}},
                 "editor");
  click(75, 205);  // "Сохранить"
  std::string want = "\x01\x06";
  for (const char c : std::string("Okno 2"))
    want.push_back(static_cast<char>(static_cast<uint8_t>(c) ^ models::NameMask));
  want += "\x01\xA2\x88\x33";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (dir_.read("WIN.D3D") != want && std::chrono::steady_clock::now() < end) pause(100);
  EXPECT_EQ(dir_.read("WIN.D3D"), want);
  click(75, 325);  // "Выйти": saved, so no question
  expect_samples({{500, 320, kGreen, "picker's Выйти frame"}}, "back in the picker");
  click(560, 320);
  const auto code = editor_->wait_exit(std::chrono::seconds(5));
  ASSERT_TRUE(code.has_value()) << dir_.read("editor.log");
  EXPECT_EQ(*code, 0) << dir_.read("editor.log");
}

}  // namespace
}  // namespace window_test
