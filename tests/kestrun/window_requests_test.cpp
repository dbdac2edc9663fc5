// The game's answers to the window in a real window under Xvfb: one close of the window ends it
// from the menu as its exit button does (bare and under a window manager), the Left and Right
// arrows held steer the bus in a race, and the notices (the pause, F12's picture) are drawn over
// the picture near the top and go again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "game_window.h"
#include "pc/sdl/layout.h"
#include "support/temp_dir.h"
#include "text/cp866.h"
#include "x_test.h"

namespace {

using namespace window_test;
using namespace text::literals;
using Clock = std::chrono::steady_clock;

// The race screen is 320x200, shown in the 640x480 window.
const pc::sdl::Rect kPicture = pc::sdl::picture_rect(640, 480, 320, 4.0 / 3.0);

uint32_t frame_pixel(const Capture& c, int fx, int fy) {
  return c.at(kPicture.x + fx * kPicture.w / 320 + 1, kPicture.y + fy * kPicture.h / 200 + 1);
}

// How much of a notice of `chars` characters a capture shows where the window layer draws one:
// a box centred near the top of the frame, a grey edge round a dark inside, white text in it.
struct NoticeShown {
  double edge = 0, dark = 0, ink = 0;  // the parts of each that are the notice's colours

  bool whole() const { return edge > 0.9 && dark > 0.9 && ink > 0.1; }
  bool none() const { return dark < 0.1; }
};

NoticeShown notice_shown(const Capture& c, int chars) {
  const int w = chars * 8 + 10, h = 18, x = (320 - w) / 2, y = 4;
  int edge = 0, edges = 0, dark = 0, darks = 0, ink = 0, inks = 0;
  for (int fx = x; fx < x + w; ++fx) {
    edge += near_colour(frame_pixel(c, fx, y), 0x9A, 0x9A, 0x9A) +
            near_colour(frame_pixel(c, fx, y + h - 1), 0x9A, 0x9A, 0x9A);
    edges += 2;
  }
  // The dark rows above and below the text, and the text's own rows.
  for (int fy = y + 1; fy < y + h - 1; ++fy) {
    const bool text_row = fy >= y + 5 && fy < y + 13;
    for (int fx = x + 1; fx < x + w - 1; ++fx) {
      const uint32_t p = frame_pixel(c, fx, fy);
      if (text_row) {
        ink += near_colour(p, 255, 255, 255);
        ++inks;
      } else {
        dark += near_colour(p, 0x10, 0x10, 0x10, 3);
        ++darks;
      }
    }
  }
  return {double(edge) / edges, double(dark) / darks, double(ink) / inks};
}

std::string describe(const NoticeShown& n) {
  return "edge " + std::to_string(n.edge) + ", dark " + std::to_string(n.dark) + ", ink " +
         std::to_string(n.ink);
}

// Where the walls stand in the view: the lit pixels (neither the black ground and sky nor the
// white stars) left and right of the middle, between the notices' place and the dials.
struct WallSides {
  long left = 0, right = 0;
  bool more_left() const { return left > 2 * right; }
  bool more_right() const { return right > 2 * left; }
  bool even() const { return 3 * left > 2 * right && 3 * right > 2 * left; }  // within 1.5 times
};

WallSides wall_sides(const Capture& c) {
  WallSides sides;
  for (int fy = 25; fy < 140; ++fy)
    for (int fx = 0; fx < 320; ++fx) {
      const uint32_t p = frame_pixel(c, fx, fy);
      const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
      const bool lit = std::max({r, g, b}) > 40 && std::min({r, g, b}) < 240;
      if (lit) ++(fx < 160 ? sides.left : sides.right);
    }
  return sides;
}

std::string describe(const WallSides& s) {
  return "left " + std::to_string(s.left) + ", right " + std::to_string(s.right);
}

class GameRequests : public ::testing::Test {
 protected:
  void SetUp() override { start_x_or_skip(x_, {"xdotool", "import", "convert", "identify", "xprop"}); }

  // A fresh game in a fresh directory with only the training loop, so that Enter races it, and
  // the player's name "Ann" from the last session.
  void start_game() {
    game_.reset();
    dir_.emplace();
    for (const char* f : {"training.rc", "training.D3D", "training.RCM", "stand8x8.fnt"})
      std::filesystem::copy_file(std::filesystem::path(KESTRUN_DATA_DIR) / f, dir_->path() / f);
    dir_->write("Name.txt", "Ann\r\n");
    game_.emplace();
    std::string error;
    ASSERT_TRUE(game_->start(x_, dir_->path(), error)) << error;
  }

  // White pixels of the frame's rows 80-87, where the start screens write their lines ("press
  // the space bar", "it begins now") over the scene; the race's own frames have only stars there.
  static int start_line_ink(const Capture& c) {
    int ink = 0;
    for (int fy = 80; fy < 88; ++fy)
      for (int fx = 0; fx < 320; ++fx) ink += near_colour(frame_pixel(c, fx, fy), 255, 255, 255);
    return ink;
  }

  // Captures until `done` says yes of one; false if none did within `timeout`.
  bool wait_shot(const std::function<bool(const Capture&)>& done, std::chrono::milliseconds timeout = 15s) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      const auto shot = game_->capture();
      if (shot && shot->width == 640 && done(*shot)) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // From the menu into the race: Enter, the space bar once the game waits for it, then the end
  // of the count-in, each seen on the screen, so that a slow machine only takes longer.
  void race() {
    game_->key("Return");
    ASSERT_TRUE(wait_shot([](const Capture& c) { return start_line_ink(c) > 150; })) << "no start screen";
    game_->key("space");
    ASSERT_TRUE(wait_shot([](const Capture& c) { return start_line_ink(c) < 100; })) << "no race";
  }

  // One `close` ends the game at once from the menu, and from its name field while a name is
  // typed; "Name.txt" is written as the exit button leaves it: the name taken with Enter, not the
  // one still being typed.
  void expect_one_close_ends_the_menu(const std::function<void()>& close) {
    for (const bool typing : {false, true}) {
      const char* what = typing ? "in the name field" : "in the menu";
      start_game();
      if (HasFatalFailure()) return;
      game_->click(560, 230);
      for (int i = 0; i < 7; ++i) game_->key("BackSpace");
      for (const char* letter : {"B", "o", "b"}) game_->key(letter);
      if (!typing) game_->key("Return");
      std::this_thread::sleep_for(300ms);
      ASSERT_TRUE(game_->process().running()) << what << "\n" << dir_->read("kestrun.log");
      close();
      // Well within the two seconds after which a second close would be a new first one.
      const auto code = game_->process().wait_exit(5s);
      ASSERT_TRUE(code) << what << ": one close did not end the game\n" << dir_->read("kestrun.log");
      EXPECT_EQ(*code, 0) << what << "\n" << dir_->read("kestrun.log");
      EXPECT_EQ(dir_->read("Name.txt"), typing ? "Ann" : "Bob") << what;
      EXPECT_FALSE(dir_->exists("Log.txt")) << what;  // no race was run
    }
  }

  XServer x_;
  std::optional<testing_support::TempDir> dir_;
  std::optional<GameWindow> game_;
};

TEST_F(GameRequests, OneCloseOfTheWindowEndsTheGameFromItsMenu) {
  expect_one_close_ends_the_menu([&] { request_close(x_.display(), game_->window()); });
}

// evilwm's own close (Ctrl+Alt+Escape over the window) asks the window to close; the game ends
// as it does for its exit button, not killed. (Were the keys the game's, the Esc would only
// leave the name field.)
TEST_F(GameRequests, OneCloseByTheWindowManagerEndsTheGameFromItsMenu) {
  if (!on_path("evilwm")) GTEST_SKIP() << "evilwm is not installed (Debian package evilwm)";
  std::string error;
  const auto wm = start_evilwm(x_.display(), error);
  ASSERT_TRUE(wm) << error;
  expect_one_close_ends_the_menu([&] {
    // The focus follows the pointer: evilwm's current window is the one the pointer is in.
    game_->xdotool({"mousemove", "--window", game_->window(), "320", "240"});
    std::this_thread::sleep_for(300ms);
    game_->xdotool({"key", "ctrl+alt+Escape"});
  });
}

// With the throttle held the bus leaves the start along the middle of the road, both walls seen
// alike; the Left arrow held turns it towards the left wall, the Right towards the right one.
// Captures are taken while the arrow is held until the view has clearly turned, so a slow
// machine only takes longer.
TEST_F(GameRequests, TheArrowsHeldSteerTheBusInARace) {
  struct Run {
    const char* arrow;  // nullptr: none held
    bool (WallSides::*turned)() const;
  };
  for (const Run run : {Run{nullptr, &WallSides::even}, Run{"Left", &WallSides::more_left},
                        Run{"Right", &WallSides::more_right}}) {
    const std::string what = run.arrow ? run.arrow : "no arrow";
    start_game();
    if (HasFatalFailure()) return;
    race();
    if (HasFatalFailure()) return;
    game_->xdotool({"keydown", "--window", game_->window(), "e"});
    std::this_thread::sleep_for(1500ms);
    if (run.arrow) game_->xdotool({"keydown", "--window", game_->window(), run.arrow});
    std::vector<WallSides> seen;
    const auto end = Clock::now() + (run.arrow ? 5s : 1500ms);
    while (Clock::now() < end) {
      const auto shot = game_->capture();
      ASSERT_TRUE(shot) << what;
      seen.push_back(wall_sides(*shot));
      if (run.arrow && (seen.back().*run.turned)()) break;
      std::this_thread::sleep_for(100ms);
    }
    if (run.arrow) game_->xdotool({"keyup", "--window", game_->window(), run.arrow});
    game_->xdotool({"keyup", "--window", game_->window(), "e"});
    ASSERT_FALSE(seen.empty()) << what;
    if (run.arrow) {
      EXPECT_TRUE((seen.back().*run.turned)()) << what << ": " << describe(seen.back());
    } else {
      for (const auto& s : seen) EXPECT_TRUE(s.even()) << what << ": " << describe(s);
    }
    // The race went on all the while: Esc ends it as a driven one, logged.
    game_->key("Escape");
    std::this_thread::sleep_for(800ms);
    request_close(x_.display(), game_->window());
    const auto code = game_->process().wait_exit(10s);
    ASSERT_TRUE(code) << what << "\n" << dir_->read("kestrun.log");
    EXPECT_EQ(*code, 0) << what;
    const std::string log = dir_->read("Log.txt");
    EXPECT_NE(log.find(std::string("  Вышел на "_cp)), std::string::npos)
        << what << ": " << text::to_utf8(log);
    // The bus did drive, with the arrow or without it.
    EXPECT_EQ(log.find(std::string("  Проехал 0 метров."_cp)), std::string::npos)
        << what << ": " << text::to_utf8(log);
  }
}

// Space in the race pauses it and says so over the picture for about two seconds; F12 then saves
// the window's picture as kestrun-0001.png and says that in a wider notice and in the title.
TEST_F(GameRequests, ThePauseAndF12AreToldOverThePictureForAboutTwoSeconds) {
  start_game();
  if (HasFatalFailure()) return;
  race();
  if (HasFatalFailure()) return;
  const int pause_chars = 5;  // "Пауза"
  const auto before = game_->capture();
  ASSERT_TRUE(before);
  EXPECT_TRUE(notice_shown(*before, pause_chars).none()) << describe(notice_shown(*before, pause_chars));

  game_->xdotool({"key", "--window", game_->window(), "space"});
  const auto pressed = Clock::now();
  // The notice lasts from the frame that read the key, after `pressed`, for about two seconds.
  // Shots until well after it has gone: from the first that shows it, each one ended well within
  // those two seconds shows it whole, one of them late in them; each one begun well after the
  // first sighting plus two seconds shows none of it.
  std::optional<Clock::duration> first_seen;
  bool late = false, gone = false;
  while (Clock::now() - pressed < (first_seen ? *first_seen + 4s : 5s)) {
    const auto began = Clock::now() - pressed;
    const auto shot = game_->capture();
    const auto ended = Clock::now() - pressed;
    ASSERT_TRUE(shot);
    const NoticeShown n = notice_shown(*shot, pause_chars);
    const auto ms = [](Clock::duration d) {
      return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms: ";
    };
    if (!first_seen && n.whole()) first_seen = ended;
    if (first_seen && ended < 1800ms) {
      EXPECT_TRUE(n.whole()) << "at " << ms(ended) << describe(n);
      late |= n.whole() && ended >= 1000ms;
    }
    if (first_seen && began > *first_seen + 2500ms) {
      EXPECT_TRUE(n.none()) << "at " << ms(began) << describe(n);
      gone |= n.none();
    }
    std::this_thread::sleep_for(150ms);
  }
  ASSERT_TRUE(first_seen) << "the pause showed no notice";
  EXPECT_TRUE(late) << "no shot late in its two seconds showed the notice";
  EXPECT_TRUE(gone);

  game_->key("F12");
  const int saved_chars = 25;  // "kestrun-0001.png сохранён"
  EXPECT_TRUE(wait_shot([&](const Capture& c) { return notice_shown(c, saved_chars).whole(); }, 2s))
      << "F12 showed no notice";
  const auto end = Clock::now() + 5s;
  while (game_->title().find("kestrun-0001.png сохранён") == std::string::npos && Clock::now() < end)
    std::this_thread::sleep_for(100ms);
  EXPECT_NE(game_->title().find("kestrun-0001.png сохранён"), std::string::npos) << game_->title();
  EXPECT_EQ(run_command({"identify", "-format", "%w %h", (dir_->path() / "kestrun-0001.png").string()}).out,
            "640 480");

  game_->key("Escape");
  std::this_thread::sleep_for(800ms);
  request_close(x_.display(), game_->window());
  const auto code = game_->process().wait_exit(10s);
  ASSERT_TRUE(code) << dir_->read("kestrun.log");
  EXPECT_EQ(*code, 0);
}

}  // namespace
