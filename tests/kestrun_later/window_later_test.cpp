// kestrun-later in a real window under Xvfb: a name typed, a race started, the pointer grabbed
// and moved by relative motion (xdotool) over the 2400 x 480 control field, the panel's field
// showing the pointer's cell, Esc's question with the pointer let go, back to the menu and out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"
#include "x_session.h"
#include "x_test.h"

namespace {

using namespace window_test;
namespace fs = std::filesystem;

class LaterWindow {
 public:
  bool start(const XServer& x, const fs::path& dir, std::string& error) {
    dir_ = dir;
    Process::Spec spec;
    spec.argv = {KESTRUN_LATER_BINARY};
    spec.cwd = dir;
    spec.env = {{"DISPLAY", x.display()},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"ASAN_OPTIONS", "detect_leaks=0"}};
    spec.log = dir / "later.log";
    process_.emplace(spec);
    window_ = wait_for_window(*process_, {"--name", "later edition"});
    if (window_.empty()) {
      error = "no kestrun-later window appeared";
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
    std::this_thread::sleep_for(200ms);
  }
  // Relative motion in small steps, as a hand moves a mouse.
  void move_by(int dx, int dy) const {
    for (int i = 0; i < 10; ++i) {
      xdotool({"mousemove_relative", "--", std::to_string(dx / 10), std::to_string(dy / 10)});
      std::this_thread::sleep_for(30ms);
    }
    std::this_thread::sleep_for(300ms);
  }
  std::optional<Capture> shot(const std::string& name) const {
    auto c = capture_window(window_, dir_);
    if (c)
      std::filesystem::copy_file(dir_ / "capture.png", dir_ / name, fs::copy_options::overwrite_existing);
    return c;
  }
  Process& process() { return *process_; }

 private:
  fs::path dir_;
  std::optional<Process> process_;
  std::string window_;
};

// The cell of the panel's control field (column, row 0..2) is filled: the pointer is in it.
bool cell_filled(const Capture& c, int col, int row) {
  const int x = 10 + col * 40 + 20, y = 352 + 30 + row * 24 + 6;
  return c.at(x, y) != 0x000000;
}

class LaterWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { start_x_or_skip(x, {"xdotool", "import", "convert"}); }
  XServer x;
};

TEST_F(LaterWindowTest, RelativeMotionDrivesTheControlField) {
  testing_support::TempDir dir;
  for (const char* ext : {".rc", ".D3D", ".RCM"})
    fs::copy_file(fs::path(KESTRUN_DATA_DIR) / "later" / (std::string("training") + ext),
                  dir.path() / (std::string("training") + ext));
  LaterWindow w;
  std::string error;
  ASSERT_TRUE(w.start(x, dir.path(), error)) << error;
  w.xdotool({"type", "--delay", "120", "Nina"});
  std::this_thread::sleep_for(300ms);
  w.key("Return");
  std::this_thread::sleep_for(500ms);
  const auto start = w.shot("race_start.png");
  ASSERT_TRUE(start);
  EXPECT_TRUE(cell_filled(*start, 1, 1));  // the race begins in the centre cell
  EXPECT_TRUE(pointer_grabbed_by_another(x.display()));
  // Up a third of the field's height: the throttle row; then far to the right: steering right.
  w.move_by(0, -200);
  const auto up = w.shot("race_throttle.png");
  ASSERT_TRUE(up);
  EXPECT_TRUE(cell_filled(*up, 1, 0));
  w.move_by(400, 0);
  const auto right = w.shot("race_right.png");
  ASSERT_TRUE(right);
  EXPECT_TRUE(cell_filled(*right, 2, 0));
  // Esc asks; while it asks the pointer is free.
  w.key("Escape");
  std::this_thread::sleep_for(300ms);
  const auto asked = w.shot("race_question.png");
  ASSERT_TRUE(asked);
  EXPECT_FALSE(pointer_grabbed_by_another(x.display()));
  w.key("Return");  // yes: the race ends
  std::this_thread::sleep_for(400ms);
  EXPECT_FALSE(pointer_grabbed_by_another(x.display()));
  w.shot("menu_after.png");
  w.key("Escape");  // leave
  const auto code = w.process().wait_exit(10s);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  // KESTRUN_SHOTS_DIR keeps the captures for a look.
  if (const char* keep = std::getenv("KESTRUN_SHOTS_DIR"))
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().extension() == ".png")
        fs::copy_file(e.path(), fs::path(keep) / e.path().filename(), fs::copy_options::overwrite_existing);
  std::ifstream names(dir.path() / "names.txt");
  std::string name;
  names >> name;
  EXPECT_EQ(name, "Nina");
}

}  // namespace
