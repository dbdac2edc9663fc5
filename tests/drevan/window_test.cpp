// The track editor in a real window under Xvfb: xdotool picks the low wall tool, draws a segment
// with two clicks, ends the chain with the right button, saves with F2 and leaves with "Выйти";
// the file holds the segment and the window shows it where the view puts it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "drevan/document.h"
#include "support/temp_dir.h"
#include "x_session.h"
#include "x_test.h"

namespace window_test {
namespace {

constexpr uint32_t kYellow = 0xFFFF55, kBlack = 0x000000, kGreen = 0x00AA00;

class DrevanWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    start_x_or_skip(x_);
    if (IsSkipped() || HasFatalFailure()) return;
    Process::Spec spec;
    spec.argv = {DREVAN_PATH, "WIN.rc"};
    spec.cwd = dir_.path();
    spec.env = {{"DISPLAY", x_.display()},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"ASAN_OPTIONS", "detect_leaks=0"}};
    spec.log = dir_.path() / "drevan.log";
    editor_.emplace(spec);
    window_ = wait_for_window(*editor_, {"--name", "^Drevan"});
    ASSERT_TRUE(editor_->running()) << "drevan ended before its window appeared: " << dir_.read("drevan.log");
    ASSERT_FALSE(window_.empty()) << "no window named 'Drevan' appeared";
    run_command({"xdotool", "windowfocus", window_});
  }

  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    run_command(args);
  }
  void pause(int ms = 250) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void move(int x, int y) {
    xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
    pause(150);
  }
  void click(int x, int y, const char* button = "1") {
    move(x, y);
    xdotool({"mousedown", button});
    pause(200);
    xdotool({"mouseup", button});
    pause(300);
  }
  // Every sample shows its colour, looked at for a few seconds while the editor catches up.
  void expect_pixels(const std::vector<std::tuple<int, int, uint32_t, const char*>>& samples) {
    std::string failures;
    for (int attempt = 0; attempt < 15; ++attempt) {
      if (attempt > 0) pause(200);
      const auto c = capture_window(window_, dir_.path());
      if (!c || c->width != 640 || c->height != 480) {
        failures = "no 640x480 capture of the window";
        continue;
      }
      failures.clear();
      for (const auto& [x, y, rgb, what] : samples)
        if (c->at(x, y) != rgb)
          failures += std::string("  ") + what + " at " + std::to_string(x) + "," + std::to_string(y) + "\n";
      if (failures.empty()) {
        std::filesystem::copy_file(dir_.path() / "capture.png", DREVAN_WINDOW_SHOT,
                                   std::filesystem::copy_options::overwrite_existing);
        return;
      }
    }
    ADD_FAILURE() << failures;
  }

  XServer x_;
  testing_support::TempDir dir_;
  std::optional<Process> editor_;
  std::string window_;
};

TEST_F(DrevanWindow, DrawALowWallSaveAndLeave) {
  click(60, 40);    // "Низкая стена"
  click(200, 100);  // (375, 2500) on the 500 m grid of the whole field: (500, 2500)
  click(300, 100);  // (2875, 2500): (3000, 2500)
  click(300, 100, "3");
  move(500, 300);
  // The wall from column 385 + (500 - 5000) / 25 = 205 to 305 in row 200 + (2500 - 5000) / 25 = 100.
  expect_pixels({{210, 100, kYellow, "the wall"},
                 {300, 100, kYellow, "its east end"},
                 {310, 100, kBlack, "beyond it"},
                 {4, 40, kYellow, "the active tool's frame"},
                 {4, 64, kGreen, "the next button's frame"}});
  xdotool({"key", "F2"});
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  std::optional<drevan::Document> doc;
  while (std::chrono::steady_clock::now() < end) {
    const std::string bytes = dir_.read("WIN.rc");
    std::string problem;
    doc = drevan::decode_document(std::vector<uint8_t>(bytes.begin(), bytes.end()), problem);
    if (doc && doc->segments.size() == 1) break;
    pause(100);
  }
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->segments.size(), 1u);
  EXPECT_EQ(doc->segments[0],
            (kestrun::Lines{kestrun::with_kind(500, kestrun::SegmentKind::LowWall), 2500, 3000, 2500}));
  click(60, 376);  // "Выйти": saved, so no question
  const auto code = editor_->wait_exit(std::chrono::seconds(5));
  ASSERT_TRUE(code.has_value()) << dir_.read("drevan.log");
  EXPECT_EQ(*code, 0) << dir_.read("drevan.log");
}

}  // namespace
}  // namespace window_test
