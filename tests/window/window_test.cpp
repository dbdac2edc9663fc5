// The real window under Xvfb: each video mode shown with its 4:3 aspect at integer scale with
// black borders (after a resize and in full screen too), keys typed into the window arriving as
// DOS codes, the pointer mapped onto the mouse driver with the cursor drawn over the picture but
// not into video memory, and the two-step window close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "x_session.h"
#include "x_test.h"

namespace window_test {
namespace {

struct Rect {
  int x, y, w, h;
};

struct Sample {
  int x, y;
  uint32_t rgb;
  std::string what;
};

// A picture of four coloured quadrants (top left, top right, bottom left, bottom right) and,
// optionally, a marker block in the top left corner of the frame.
struct Quadrants {
  int frame_w, frame_h;
  uint32_t colour[4];
  int marker_w = 0, marker_h = 0;
  uint32_t marker = 0;
};

std::vector<Sample> quadrant_samples(const Rect& p, const Quadrants& q) {
  std::vector<Sample> s;
  const int bx = p.x + p.w / 2, by = p.y + p.h / 2;  // the quadrants meet at the picture's centre
  const int qx = p.x + p.w / 4, qy = p.y + p.h / 4;  // a quarter in
  const int rx = p.x + 3 * p.w / 4, ry = p.y + 3 * p.h / 4;
  s.push_back({qx, qy, q.colour[0], "top left quadrant"});
  s.push_back({rx, qy, q.colour[1], "top right quadrant"});
  s.push_back({qx, ry, q.colour[2], "bottom left quadrant"});
  s.push_back({rx, ry, q.colour[3], "bottom right quadrant"});
  s.push_back({bx - 2, qy, q.colour[0], "left of the vertical split"});
  s.push_back({bx + 1, qy, q.colour[1], "right of the vertical split"});
  s.push_back({qx, by - 2, q.colour[0], "above the horizontal split"});
  s.push_back({qx, by + 1, q.colour[2], "below the horizontal split"});
  s.push_back({p.x + p.w - 2, p.y + 1, q.colour[1], "top right corner"});
  s.push_back({p.x + 1, p.y + p.h - 2, q.colour[2], "bottom left corner"});
  s.push_back({p.x + p.w - 2, p.y + p.h - 2, q.colour[3], "bottom right corner"});
  if (q.marker_w > 0) {
    const int mx = p.x + q.marker_w * p.w / q.frame_w, my = p.y + q.marker_h * p.h / q.frame_h;
    s.push_back({p.x + 1, p.y + 1, q.marker, "marker at the top left corner"});
    s.push_back({mx - 3, my - 3, q.marker, "inside the marker's bottom right corner"});
    s.push_back({mx + 2, my - 3, q.colour[0], "right of the marker"});
    s.push_back({mx - 3, my + 2, q.colour[0], "below the marker"});
  } else {
    s.push_back({p.x + 1, p.y + 1, q.colour[0], "top left corner"});
  }
  if (p.x >= 2) {
    s.push_back({p.x - 2, by, 0, "left border"});
    s.push_back({p.x + p.w + 1, by, 0, "right border"});
  }
  if (p.y >= 2) {
    s.push_back({bx, p.y - 2, 0, "top border"});
    s.push_back({bx, p.y + p.h + 1, 0, "bottom border"});
  }
  return s;
}

std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

// Captures the window until every sample shows its colour (a change may take a moment to reach
// the screen), and reports the samples that never did.
void expect_picture(const Probe& probe, int win_w, int win_h, const std::vector<Sample>& samples,
                    const std::string& stage) {
  std::string failures;
  for (int attempt = 0; attempt < 15; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto c = probe.capture();
    if (!c) {
      failures = "no capture of the window";
      continue;
    }
    if (c->width != win_w || c->height != win_h) {
      failures = "capture is " + std::to_string(c->width) + "x" + std::to_string(c->height);
      continue;
    }
    failures.clear();
    for (const auto& s : samples) {
      const uint32_t got = c->at(s.x, s.y);
      if (got != s.rgb)
        failures += "  " + s.what + " at (" + std::to_string(s.x) + "," + std::to_string(s.y) +
                    "): " + hex(got) + ", expected " + hex(s.rgb) + "\n";
    }
    if (failures.empty()) return;
  }
  ADD_FAILURE() << stage << ":\n" << failures;
}

// Xvfb, a temporary directory and the probe in it; skips when Xvfb is not installed.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { start_x_or_skip(x_); }

  void start_probe(const std::vector<std::string>& args = {},
                   const std::vector<std::pair<std::string, std::string>>& env = {}) {
    std::string error;
    ASSERT_TRUE(probe_.start(x_, dir_.path(), args, error, env)) << error;
  }

  // Waits for the probe to end and returns its exit code (-1 if it did not end).
  int exit_code(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto code = probe_.process().wait_exit(timeout);
    return code ? *code : -1;
  }

  XServer x_;
  testing_support::TempDir dir_;
  Probe probe_;
};

constexpr Quadrants kMode13{320, 200, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00}, 32, 20, 0xFF00FF};
constexpr Quadrants kVga640x480{640, 480, {0x0000AA, 0x00AA00, 0xAA0000, 0xFFFF55}, 64, 48, 0xFFFFFF};
constexpr Quadrants kEga640x350{640, 350, {0x0000AA, 0x00AA00, 0xAA0000, 0xFFFF55}, 64, 48, 0xFFFFFF};
constexpr Quadrants kText80x50{640, 400, {0xAA0000, 0x00AA00, 0xAA5500, 0x00AAAA}};

TEST_F(WindowTest, EachModeIsShownWithItsAspectAtIntegerScaleWithBlackBorders) {
  start_probe({"--no-cursor"});
  // The title in UTF-8 although the probe runs in the bare "C" locale.
  const auto name = run_command({"xprop", "-id", probe_.window(), "_NET_WM_NAME"});
  EXPECT_NE(name.out.find("\"Kestrun window probe — проба\""), std::string::npos) << name.out;
  FullScreenGranter wm(x_.display());

  // 640x480 window on a 1280x1024 screen: mode 13h at twice 320x240 fills it.
  ASSERT_TRUE(probe_.wait_geometry(640, 480));
  expect_picture(probe_, 640, 480, quadrant_samples({0, 0, 640, 480}, kMode13), "mode 13h in 640x480");

  // 1000x700: three times 320x240 is too tall, so twice it is, centred. (Moved to the screen's
  // corner first, so that all of it is on the screen and in the capture.)
  probe_.xdotool({"windowmove", probe_.window(), "0", "0"});
  probe_.xdotool({"windowsize", probe_.window(), "1000", "700"});
  ASSERT_TRUE(probe_.wait_geometry(1000, 700));
  expect_picture(probe_, 1000, 700, quadrant_samples({180, 110, 640, 480}, kMode13), "mode 13h in 1000x700");

  probe_.key({"space"});
  ASSERT_TRUE(probe_.wait_stage(2));
  expect_picture(probe_, 1000, 700, quadrant_samples({180, 110, 640, 480}, kVga640x480),
                 "640x480 in 1000x700");

  // Alt+Enter asks for full screen; there 640x480 shows twice, with 32-pixel bars above and below.
  probe_.key({"alt+Return"});
  ASSERT_EQ(wm.serve(probe_.window()), std::optional<bool>(true)) << "Alt+Enter did not ask for full screen";
  ASSERT_TRUE(probe_.wait_geometry(1280, 1024));
  expect_picture(probe_, 1280, 1024, quadrant_samples({0, 32, 1280, 960}, kVga640x480),
                 "640x480 full screen");

  // 640x350 shows page 1 (page 0 is blank) stretched to 4:3 like the 640x480 picture.
  probe_.key({"space"});
  ASSERT_TRUE(probe_.wait_stage(3));
  expect_picture(probe_, 1280, 1024, quadrant_samples({0, 32, 1280, 960}, kEga640x350),
                 "640x350 full screen");

  // 80x50 text: 16 window pixels a column, 19.2 a row; a yellow full block at column 60, row 40.
  probe_.key({"space"});
  ASSERT_TRUE(probe_.wait_stage(4));
  auto text = quadrant_samples({0, 32, 1280, 960}, kText80x50);
  text.push_back({968, 809, 0xFFFF55, "full block at column 60, row 40"});
  text.push_back({952, 809, 0x00AAAA, "column 59, row 40"});
  text.push_back({968, 790, 0x00AAAA, "column 60, row 39"});
  expect_picture(probe_, 1280, 1024, text, "80x50 text full screen");

  // Alt+Enter again leaves full screen: back to 1000x700, the text picture once, centred.
  probe_.key({"alt+Return"});
  ASSERT_EQ(wm.serve(probe_.window()), std::optional<bool>(false)) << "Alt+Enter did not leave full screen";
  ASSERT_TRUE(probe_.wait_geometry(1000, 700));
  expect_picture(probe_, 1000, 700, quadrant_samples({180, 110, 640, 480}, kText80x50),
                 "80x50 text in 1000x700");

  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
  // The three Spaces and the Esc reached the program; Alt+Enter did not.
  EXPECT_EQ(probe_.read("keys.bin"), "   \x1b");
}

TEST_F(WindowTest, TypedKeysArriveAsDosCodes) {
  start_probe();
  probe_.type("aZ1.");
  probe_.key({"Return", "Tab", "BackSpace", "Up",     "Down",   "Left",    "Right",
              "Home",   "End", "Prior",     "Next",   "Insert", "Delete",  "F1",
              "F10",    "F11", "ctrl+c",    "ctrl+z", "alt+x",  "shift+F1"});
  probe_.type("жЖё");
  const std::string expected = std::string("aZ1.\r\t\b") +
                               std::string("\0H\0P\0K\0M\0G\0O\0I\0Q\0R\0S", 20) +  // Up..Delete
                               std::string("\0;\0D\0\x85", 6) +                     // F1 F10 F11
                               "\x03\x1a" + std::string("\0-\0T", 4) +              // ^C ^Z Alt+X Shift+F1
                               "\xa6\x86\xf1";                                      // жЖё in code page 866
  ASSERT_TRUE(probe_.wait_size("keys.bin", expected.size()))
      << "keys so far: " << probe_.read("keys.bin").size();
  EXPECT_EQ(probe_.read("keys.bin"), expected);

  // Held for 1.5 s: the PC's own typematic repeat, after about 0.5 s about 10 times a second,
  // whatever the host's repeat settings are.
  const size_t before = probe_.read("keys.bin").size();
  probe_.xdotool({"keydown", "b"});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  probe_.xdotool({"keyup", "b"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string held = probe_.read("keys.bin").substr(before);
  EXPECT_EQ(held.find_first_not_of('b'), std::string::npos) << held;
  EXPECT_GE(held.size(), 6u);
  EXPECT_LE(held.size(), 16u);

  // Alt+F4 from the keyboard is the program's to handle: the probe ends on it.
  probe_.key({"alt+F4"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
  const std::string all = probe_.read("keys.bin");
  EXPECT_EQ(all.substr(all.size() - 2), std::string("\0k", 2));
}

// The lines the probe wrote for each 'm': "x y buttons memory".
std::vector<std::string> mouse_lines(const Probe& probe) {
  std::vector<std::string> out;
  std::istringstream in(probe.read("mouse.txt"));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST_F(WindowTest, PointerFeedsTheMouseDriverAndTheCursorIsDrawnOverThePicture) {
  start_probe();
  ASSERT_TRUE(probe_.wait_geometry(640, 480));
  const std::string& w = probe_.window();
  // Mode 13h filling 640x480: window (200, 100) is driver x 200 (640 across), y 100*200/480 = 41;
  // the video byte there (pixel 100, 41) stays the red quadrant's 1 under the cursor.
  probe_.xdotool({"mousemove", "--window", w, "200", "100"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  probe_.key({"m"});
  probe_.xdotool({"mousedown", "1"});
  probe_.key({"m"});
  probe_.xdotool({"mouseup", "1"});
  probe_.key({"m"});
  probe_.xdotool({"mousedown", "3"});
  probe_.key({"m"});
  probe_.xdotool({"mouseup", "3"});
  ASSERT_TRUE(probe_.wait_size("mouse.txt", 4 * 11));
  EXPECT_EQ(mouse_lines(probe_),
            (std::vector<std::string>{"200 41 0 1", "200 41 1 1", "200 41 0 1", "200 41 2 1"}));

  // The arrow's tip at pixel (100, 41), its white inside three rows down; red around it. One
  // pixel is 2 window pixels across and 2.4 down.
  expect_picture(probe_, 640, 480,
                 {{201, 99, 0x000000, "arrow tip at pixel (100, 41)"},
                  {203, 106, 0xFFFFFF, "inside the arrow at pixel (101, 44)"},
                  {221, 106, 0xFF0000, "red right of the arrow at pixel (110, 44)"},
                  {197, 99, 0xFF0000, "red left of the tip at pixel (98, 41)"}},
                 "cursor in mode 13h");

  // 1000x700: the picture is 640x480 at (180, 110). Its centre is driver (320, 100) over the
  // bottom right quadrant; the border clamps to (0, 0), over the marker.
  probe_.xdotool({"windowsize", w, "1000", "700"});
  ASSERT_TRUE(probe_.wait_geometry(1000, 700));
  probe_.xdotool({"mousemove", "--window", w, "500", "350"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  probe_.key({"m"});
  probe_.xdotool({"mousemove", "--window", w, "50", "20"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  probe_.key({"m"});
  ASSERT_TRUE(probe_.wait_size("mouse.txt", 4 * 11 + 12 + 8));
  const auto lines = mouse_lines(probe_);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], "320 100 0 4");
  EXPECT_EQ(lines[5], "0 0 0 5");

  // A range of 0..2399 across is more than the pointer can cover: the motion is relative then,
  // one window pixel a driver unit as in the 640 wide picture. From x 1200, 50 pixels right and
  // 24 down (10 driver rows at 2.4 window rows each) reach (1250, 110), off the screen.
  probe_.key({"r", "m"});
  probe_.xdotool({"mousemove_relative", "--", "50", "24"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  probe_.key({"m"});
  ASSERT_TRUE(probe_.wait_size("mouse.txt", 4 * 11 + 12 + 8 + 2 * 14));
  const auto relative = mouse_lines(probe_);
  ASSERT_EQ(relative.size(), 8u);
  EXPECT_EQ(relative[6], "1200 100 0 -1");
  EXPECT_EQ(relative[7], "1250 110 0 -1");

  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
}

TEST_F(WindowTest, ClosingTheWindowSendsAltF4AndASecondCloseSoonAfterEndsTheProgram) {
  start_probe({"--keep-on-alt-f4"});
  const std::string alt_f4("\0k", 2);
  request_close(x_.display(), probe_.window());
  ASSERT_TRUE(probe_.wait_size("keys.bin", 2));
  EXPECT_EQ(probe_.read("keys.bin"), alt_f4);

  // More than 2 s later a close request is a new first one.
  std::this_thread::sleep_for(std::chrono::milliseconds(2300));
  EXPECT_TRUE(probe_.process().running());
  request_close(x_.display(), probe_.window());
  ASSERT_TRUE(probe_.wait_size("keys.bin", 4));
  EXPECT_EQ(probe_.read("keys.bin"), alt_f4 + alt_f4);
  EXPECT_TRUE(probe_.process().running());

  // And one right after it ends the program with exit code 0.
  request_close(x_.display(), probe_.window());
  EXPECT_EQ(exit_code(), 0) << probe_.log();
  EXPECT_EQ(probe_.read("keys.bin"), alt_f4 + alt_f4);
}

// The window's title: _NET_WM_NAME as UTF-8 text.
std::string window_title(const Probe& probe) {
  return run_command({"xprop", "-id", probe.window(), "_NET_WM_NAME"}).out;
}

bool wait_title(const Probe& probe, const std::string& part, std::chrono::milliseconds timeout = 5s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (window_title(probe).find(part) != std::string::npos) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

TEST_F(WindowTest, TheTitleNamesTheOpenFileInUtf8) {
  start_probe();
  probe_.key({"f"});
  EXPECT_TRUE(wait_title(probe_, "\"Kestrun window probe — проба — ФАЙЛ.D3D\"")) << window_title(probe_);
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
}

// Without a window manager nobody grants a full screen request: the window covers the screen
// itself, the picture laid out for it at once, and goes back to its place and size.
TEST_F(WindowTest, FullScreenWithoutAWindowManagerAndBack) {
  start_probe({"--no-cursor"});
  ASSERT_TRUE(probe_.wait_geometry(640, 480));
  probe_.key({"alt+Return"});
  ASSERT_TRUE(probe_.wait_geometry(1280, 1024));
  // 1280x1024: four times 320x240 is 1280x960, 32 rows of border above and below.
  expect_picture(probe_, 1280, 1024, quadrant_samples({0, 32, 1280, 960}, kMode13), "mode 13h full screen");
  probe_.key({"alt+Return"});
  ASSERT_TRUE(probe_.wait_geometry(640, 480));
  expect_picture(probe_, 640, 480, quadrant_samples({0, 0, 640, 480}, kMode13), "mode 13h back in 640x480");
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
}

// SDL's software renderer (no graphics card): the picture scaled by rows on the processor, laid
// out the same way.
TEST_F(WindowTest, TheSoftwareRendererShowsTheSamePicture) {
  start_probe({"--no-cursor"}, {{"SDL_RENDER_DRIVER", "software"}});
  ASSERT_TRUE(probe_.wait_geometry(640, 480));
  expect_picture(probe_, 640, 480, quadrant_samples({0, 0, 640, 480}, kMode13), "mode 13h in 640x480");
  probe_.xdotool({"windowmove", probe_.window(), "0", "0"});  // all of it on the screen
  probe_.xdotool({"windowsize", probe_.window(), "1000", "700"});
  ASSERT_TRUE(probe_.wait_geometry(1000, 700));
  expect_picture(probe_, 1000, 700, quadrant_samples({180, 110, 640, 480}, kMode13), "mode 13h in 1000x700");
  probe_.key({"alt+Return"});
  ASSERT_TRUE(probe_.wait_geometry(1280, 1024));
  expect_picture(probe_, 1280, 1024, quadrant_samples({0, 32, 1280, 960}, kMode13), "mode 13h full screen");
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
}

TEST_F(WindowTest, ScaleAndFullScreenFromTheCommandLine) {
  start_probe({"--no-cursor", "--scale", "2"});
  EXPECT_TRUE(probe_.wait_geometry(1280, 960));
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
  start_probe({"--no-cursor", "--fullscreen"});
  ASSERT_TRUE(probe_.wait_geometry(1280, 1024));
  expect_picture(probe_, 1280, 1024, quadrant_samples({0, 32, 1280, 960}, kMode13), "mode 13h full screen");
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
}

bool wait_grab(const std::string& display, bool grabbed) {
  for (int i = 0; i < 50; ++i) {
    if (pointer_grabbed_by_another(display) == grabbed) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// The pointer is kept in the window while the program asks for it and the window has the focus.
TEST_F(WindowTest, ThePointerIsKeptInTheWindowOnRequestUntilTheFocusGoes) {
  start_probe();
  EXPECT_TRUE(wait_grab(x_.display(), false));
  probe_.key({"g"});
  EXPECT_TRUE(wait_grab(x_.display(), true)) << "not grabbed on request";
  probe_.key({"g"});
  EXPECT_TRUE(wait_grab(x_.display(), false)) << "not let go when the request ended";
  probe_.key({"g"});
  EXPECT_TRUE(wait_grab(x_.display(), true));
  // The focus goes elsewhere: the pointer is free; it comes back: kept again.
  focus_root(x_.display());
  EXPECT_TRUE(wait_grab(x_.display(), false)) << "still grabbed without the focus";
  run_command({"xdotool", "windowfocus", probe_.window()});
  EXPECT_TRUE(wait_grab(x_.display(), true)) << "not grabbed again with the focus back";
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
  EXPECT_TRUE(wait_grab(x_.display(), false)) << "still grabbed after the program ended";
}

// The same under a real window manager (evilwm, a tiny one, when installed).
TEST_F(WindowTest, FullScreenUnderAWindowManagerAndBack) {
  if (!on_path("evilwm")) GTEST_SKIP() << "evilwm is not installed (Debian package evilwm)";
  std::string error;
  const auto wm = start_evilwm(x_.display(), error);
  ASSERT_TRUE(wm) << error;
  start_probe({"--no-cursor"});
  probe_.key({"alt+Return"});
  ASSERT_TRUE(probe_.wait_geometry(1280, 1024));
  expect_picture(probe_, 1280, 1024, quadrant_samples({0, 32, 1280, 960}, kMode13), "mode 13h full screen");
  probe_.key({"alt+Return"});
  ASSERT_TRUE(probe_.wait_geometry(640, 480));
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
}

// F12 saves the screen as a 640x480 PNG under the first free number, never over an older
// picture, says so in a notice over the picture and in the title, and never reaches the program.
TEST_F(WindowTest, F12SavesANumberedPictureAndSaysSo) {
  {
    std::ofstream older(dir_.path() / "screen-0001.png");
    older << "an older picture";
  }
  start_probe({"--no-cursor"});
  probe_.key({"F12"});
  EXPECT_TRUE(wait_title(probe_, "screen-0002.png сохранён")) << window_title(probe_);
  // The notice over the picture: a dark box near the top, gone after about two seconds; the
  // picture saved is the program's own (red in the box's place).
  expect_picture(probe_, 640, 480,
                 {{123, 18, 0x101010, "inside the notice's box"}, {123, 60, 0xFF0000, "below the box"}},
                 "F12's notice");
  std::this_thread::sleep_for(2500ms);
  expect_picture(probe_, 640, 480, {{123, 18, 0xFF0000, "where the notice was"}}, "after the notice");
  probe_.key({"F12"});
  EXPECT_TRUE(wait_title(probe_, "screen-0003.png сохранён")) << window_title(probe_);
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
  EXPECT_EQ(probe_.read("screen-0001.png"), "an older picture");
  EXPECT_EQ(probe_.read("keys.bin"), "\x1b");
  const auto size = run_command({"identify", "-format", "%w %h", (dir_.path() / "screen-0002.png").string()});
  EXPECT_EQ(size.out, "640 480");
  // The quadrants of mode 13h at 2 x 2.4: red at the top left, yellow at the bottom right.
  const auto pixel = [&](int x, int y) {
    return run_command({"convert",
                        (dir_.path() / "screen-0002.png").string() + "[1x1+" + std::to_string(x) + "+" +
                            std::to_string(y) + "]",
                        "-format", "%[hex:p{0,0}]", "info:"})
        .out;
  };
  EXPECT_EQ(pixel(160, 120).substr(0, 6), "FF0000");
  EXPECT_EQ(pixel(480, 360).substr(0, 6), "FFFF00");
  EXPECT_EQ(pixel(10, 10).substr(0, 6), "FF00FF");   // the marker
  EXPECT_EQ(pixel(123, 18).substr(0, 6), "FF0000");  // no notice in the picture
}

// Where the driver's arrow is drawn in a capture: its tip, found from the first white pixel of its
// inside (row 2, column 1 of the arrow) within `area`, or nullopt when no arrow is there.
// `unit_w` and `unit_h` are the window pixels of one frame pixel.
std::optional<std::pair<double, double>> arrow_tip(const Capture& c, const Rect& area, double unit_w,
                                                   double unit_h) {
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, c.height); ++y)
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, c.width); ++x)
      if (c.at(x, y) == 0xFFFFFF) return std::pair{x - unit_w, y - 2 * unit_h};
  return std::nullopt;
}

// The driver's position the probe logged last: "x y buttons memory".
std::pair<int, int> last_mouse(const Probe& probe) {
  const auto lines = mouse_lines(probe);
  if (lines.empty()) return {-1, -1};
  std::istringstream in(lines.back());
  int x = -1, y = -1;
  in >> x >> y;
  return {x, y};
}

// The 640x350 pages at three window sizes and in full screen: the pointer's place gives the
// driver's unit under it, and the arrow is drawn within one driver unit of the pointer.
TEST_F(WindowTest, TheDrawnCursorFollowsThePointerAtEveryWindowSize) {
  start_probe();
  ASSERT_TRUE(probe_.wait_geometry(640, 480));
  const std::string& w = probe_.window();
  probe_.key({"space", "space"});
  ASSERT_TRUE(probe_.wait_stage(3));
  probe_.xdotool({"windowmove", w, "0", "0"});
  struct Size {
    int w, h;
    bool fullscreen;
  };
  size_t logged = 0;
  for (const Size size :
       {Size{640, 480, false}, Size{1000, 700, false}, Size{777, 555, false}, Size{1280, 1024, true}}) {
    if (size.fullscreen) {
      probe_.key({"alt+Return"});
    } else {
      probe_.xdotool({"windowsize", w, std::to_string(size.w), std::to_string(size.h)});
    }
    ASSERT_TRUE(probe_.wait_geometry(size.w, size.h));
    // Whole multiples: 640x480 times the largest k that fits, centred (640x350 shows 4:3).
    const int k = std::max(1, std::min(size.w / 640, size.h / 480));
    const Rect pic{(size.w - 640 * k) / 2, (size.h - 480 * k) / 2, 640 * k, 480 * k};
    const double unit_w = pic.w / 640.0, unit_h = pic.h / 350.0;
    for (const auto& [px, py] : {std::pair{pic.x + pic.w * 3 / 4, pic.y + pic.h * 3 / 4},
                                 std::pair{pic.x + 100 * k + 7, pic.y + 300 * k + 5}}) {
      probe_.xdotool({"mousemove", "--window", w, std::to_string(px), std::to_string(py)});
      std::this_thread::sleep_for(300ms);
      probe_.key({"m"});
      ASSERT_TRUE(probe_.wait_size("mouse.txt", logged + 8)) << "no log of the mouse";
      std::this_thread::sleep_for(200ms);
      logged = probe_.read("mouse.txt").size();
      const auto [dx, dy] = last_mouse(probe_);
      const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h) + " at " +
                                std::to_string(px) + "," + std::to_string(py);
      EXPECT_NEAR(dx, (px - pic.x) / unit_w, 1.0) << where;
      EXPECT_NEAR(dy, (py - pic.y) / unit_h, 1.0) << where;
      const auto c = probe_.capture();
      ASSERT_TRUE(c) << where;
      const auto tip = arrow_tip(*c, Rect{px - 20, py - 20, 60, 60}, unit_w, unit_h);
      ASSERT_TRUE(tip) << "no arrow near the pointer, " << where;
      EXPECT_NEAR(tip->first, px, unit_w + 1) << where;
      EXPECT_NEAR(tip->second, py, unit_h + 1) << where;
    }
  }
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
}

// The pointer gone from the window leaves no arrow behind at the edge; back over the window, the
// arrow is under it again.
TEST_F(WindowTest, NoArrowIsLeftBehindWhenThePointerLeavesTheWindow) {
  start_probe();
  ASSERT_TRUE(probe_.wait_geometry(640, 480));
  const std::string& w = probe_.window();
  probe_.key({"space"});  // 640x480: driver units are window pixels
  ASSERT_TRUE(probe_.wait_stage(2));
  probe_.xdotool({"windowmove", w, "300", "300"});
  std::this_thread::sleep_for(300ms);
  const Rect whole{0, 0, 640, 480};
  const Rect marker{0, 0, 64 + 2, 48 + 2};
  const auto arrow_outside_marker = [&](const Capture& c) {
    for (int y = 0; y < 480; y += 1)
      for (int x = 0; x < 640; ++x)
        if (c.at(x, y) == 0xFFFFFF && !(x < marker.w && y < marker.h)) return true;
    return false;
  };
  probe_.xdotool({"mousemove", "--window", w, "30", "200"});
  std::this_thread::sleep_for(300ms);
  auto c = probe_.capture();
  ASSERT_TRUE(c);
  EXPECT_TRUE(arrow_tip(*c, Rect{10, 180, 60, 60}, 1, 1)) << "no arrow under the pointer";
  // Out past the left edge, then far away.
  probe_.xdotool({"mousemove", "5", "500"});
  std::this_thread::sleep_for(500ms);
  c = probe_.capture();
  ASSERT_TRUE(c);
  EXPECT_FALSE(arrow_outside_marker(*c)) << "an arrow was left in the window";
  probe_.key({"m"});
  ASSERT_TRUE(probe_.wait_size("mouse.txt", 4));
  EXPECT_EQ(last_mouse(probe_).first, 0);  // the driver stays where the pointer went out
  probe_.xdotool({"mousemove", "--window", w, "400", "300"});
  std::this_thread::sleep_for(400ms);
  c = probe_.capture();
  ASSERT_TRUE(c);
  EXPECT_TRUE(arrow_tip(*c, Rect{380, 280, 60, 60}, 1, 1)) << "no arrow when the pointer came back";
  (void)whole;
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
}

// --scale fit: the largest 4:3 picture (smooth at the last fraction), kept in window.cfg so the
// next start without --scale shows it the same way.
TEST_F(WindowTest, ScaleFitFillsTheWindowAndIsKeptForTheNextStart) {
  for (const bool given : {true, false}) {
    start_probe(given ? std::vector<std::string>{"--no-cursor", "--scale", "fit"}
                      : std::vector<std::string>{"--no-cursor"});
    ASSERT_TRUE(probe_.wait_geometry(640, 480));
    probe_.xdotool({"windowmove", probe_.window(), "0", "0"});
    probe_.xdotool({"windowsize", probe_.window(), "1000", "700"});
    ASSERT_TRUE(probe_.wait_geometry(1000, 700));
    // 933x700 at x 33 (not 640x480 with borders): each quadrant well inside, black beside.
    expect_picture(probe_, 1000, 700,
                   {{33 + 233, 175, 0xFF0000, "top left quadrant"},
                    {33 + 700, 175, 0x00FF00, "top right quadrant"},
                    {33 + 233, 525, 0x0000FF, "bottom left quadrant"},
                    {33 + 700, 525, 0xFFFF00, "bottom right quadrant"},
                    {33 + 150, 5, 0xFF0000, "near the top: no border"},
                    {33 + 700, 694, 0xFFFF00, "near the bottom: no border"},
                    {20, 350, 0x000000, "left border"},
                    {985, 350, 0x000000, "right border"}},
                   given ? "--scale fit" : "kept from the last start");
    probe_.key({"Escape"});
    EXPECT_EQ(exit_code(), 0) << probe_.log();
    EXPECT_NE(probe_.read("window.cfg").find("scale=fit\n"), std::string::npos) << probe_.read("window.cfg");
  }
}

// A key the layout has no place for (xdotool binds Cyrillic_u to a spare key code for the moment
// on a US layout) is held and repeats until released, like the key the user sees it on.
TEST_F(WindowTest, AKeyTheLayoutLacksIsHeldWhileItIsDown) {
  // The key map changing under it trips SDL's own X11 keyboard code in the sanitizer build.
  start_probe({}, {{"ASAN_OPTIONS", "detect_leaks=0:suppressions=" KESTRUN_ASAN_SUPPRESSIONS}});
  probe_.xdotool({"keydown", "Cyrillic_u"});
  std::this_thread::sleep_for(1200ms);
  probe_.xdotool({"keyup", "Cyrillic_u"});
  std::this_thread::sleep_for(400ms);
  probe_.key({"Escape"});
  EXPECT_EQ(exit_code(), 0) << probe_.log();
  const std::string keys = probe_.read("keys.bin");
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), '\x1b');
  const std::string held = keys.substr(0, keys.size() - 1);
  EXPECT_GE(held.size(), 5u) << "not repeated while held";
  EXPECT_LE(held.size(), 12u) << "repeated after its release";
  EXPECT_EQ(held.find_first_not_of('\xE3'), std::string::npos);  // у in code page 866
}

// SDL's disk audio driver writes what would be played into a file: 16-bit mono at 48000 Hz here.
TEST_F(WindowTest, SpeakerPlaysASquareWaveAtTheRequestedFrequency) {
  start_probe({}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (dir_.path() / "audio.raw").string()}});
  probe_.key({"s"});  // 440 Hz on
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  probe_.key({"s"});  // and off
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  probe_.key({"Escape"});
  ASSERT_EQ(exit_code(), 0) << probe_.log();

  const std::string raw = probe_.read("audio.raw");
  std::vector<int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  size_t first = samples.size(), last = 0;
  int rises = 0, peak = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    first = std::min(first, i);
    last = i;
    peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    if (i > 0 && samples[i - 1] <= 0 && samples[i] > 0) ++rises;
  }
  ASSERT_LT(first, last) << "no tone in " << samples.size() << " samples";
  const double seconds = static_cast<double>(last - first + 1) / 48000;
  EXPECT_GT(seconds, 0.3);
  EXPECT_NEAR(rises / seconds, 440, 10);
  // A modest volume: a tenth of full scale, not a blast.
  EXPECT_GT(peak, 1000);
  EXPECT_LT(peak, 8000);
  // Silent again after the second 's': the file goes on with zeros.
  EXPECT_LT(last + 1024, samples.size());
}

}  // namespace
}  // namespace window_test
