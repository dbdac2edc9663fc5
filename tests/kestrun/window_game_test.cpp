// The game in a real window under Xvfb: a name typed (Cyrillic too), a sky and a track picked,
// a few seconds driven with keys and mouse buttons, Esc back to the menu and the exit button;
// the screen is checked at places worked out from the menu layout and the race palette, and the
// files the game leaves are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "game_window.h"
#include "pc/sdl/layout.h"
#include "race_fixture.h"
#include "support/temp_dir.h"
#include "text/cp866.h"
#include "x_test.h"

namespace {

using namespace window_test;
using namespace text::literals;

TEST(GameWindow, NameTrackDriveEscAndExitInARealWindow) {
  XServer x;
  start_x_or_skip(x, {"xdotool", "import", "convert", "identify"});
  if (IsSkipped() || HasFatalFailure()) return;
  std::string error;
  testing_support::TempDir dir;
  race_test::copy_demo_data(dir.path());
  GameWindow game;
  ASSERT_TRUE(game.start(x, dir.path(), error)) << error;

  // The menu fills the 640x480 window one to one: the track list's white outline on column 0,
  // black inside it below the list.
  const auto menu = game.capture();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->width, 640);
  EXPECT_TRUE(near_colour(menu->at(0, 300), 255, 255, 255, 8)) << hex(menu->at(0, 300));
  EXPECT_TRUE(near_colour(menu->at(60, 300), 0, 0, 0)) << hex(menu->at(60, 300));
  EXPECT_TRUE(near_colour(menu->at(130, 100), 255, 255, 255, 8)) << hex(menu->at(130, 100));

  // The name: over "Unknown", in Cyrillic.
  game.click(560, 230);
  for (int i = 0; i < 7; ++i) game.key("BackSpace");
  // One character at a time: xdotool lends a spare key each Cyrillic letter, and a program slowed
  // down (a sanitizer build) may read the key after it was lent to the next one.
  for (const char* letter : {"И", "в", "а", "н"}) {
    game.xdotool({"type", "--window", game.window(), letter});
    std::this_thread::sleep_for(250ms);
  }
  game.key("Return");
  // The day sky, then the training loop (third in the list) with Enter.
  game.click(420, 132);
  game.key("Down");
  game.key("Down");
  game.key("Return");
  std::this_thread::sleep_for(1s);

  // The race screen: 320x200 shown as 640x480; the day sky (10, 48, 63) above the horizon.
  const pc::sdl::Rect pic = pc::sdl::picture_rect(640, 480, 320, 4.0 / 3.0);
  const auto at_frame = [&](const Capture& c, int fx, int fy) {
    return c.at(pic.x + fx * pic.w / 320 + 1, pic.y + fy * pic.h / 200 + 1);
  };
  const auto still = game.capture();
  ASSERT_TRUE(still);
  EXPECT_TRUE(near_colour(at_frame(*still, 20, 30), eight_bit(10), eight_bit(48), eight_bit(63)))
      << hex(at_frame(*still, 20, 30));
  // The ground below the band is the background colour 0 (black).
  EXPECT_TRUE(near_colour(at_frame(*still, 20, 150), 0, 0, 0)) << hex(at_frame(*still, 20, 150));

  // Space, then a few seconds of throttle with a turn of the wheel each way.
  game.key("space");
  std::this_thread::sleep_for(1500ms);
  game.xdotool({"keydown", "--window", game.window(), "e"});
  std::this_thread::sleep_for(1500ms);
  game.xdotool({"mousedown", "3"});
  std::this_thread::sleep_for(300ms);
  game.xdotool({"mouseup", "3"});
  game.xdotool({"mousedown", "1"});
  std::this_thread::sleep_for(300ms);
  game.xdotool({"mouseup", "1"});
  std::this_thread::sleep_for(1000ms);
  game.xdotool({"keyup", "--window", game.window(), "e"});
  const auto driving = game.capture();
  ASSERT_TRUE(driving);
  game.key("Escape");
  std::this_thread::sleep_for(800ms);

  // Back on the menu, then its exit button.
  const auto again = game.capture();
  ASSERT_TRUE(again);
  EXPECT_TRUE(near_colour(again->at(0, 300), 255, 255, 255, 8)) << hex(again->at(0, 300));
  game.click(560, 430);
  const auto code = game.process().wait_exit(10s);
  ASSERT_TRUE(code) << dir.read("kestrun.log");
  EXPECT_EQ(*code, 0) << dir.read("kestrun.log");

  EXPECT_EQ(dir.read("Name.txt"), std::string("Иван"_cp));
  const std::string log = dir.read("Log.txt");
  EXPECT_TRUE(
      log.starts_with(std::string("Игра на training.rc, игрок Иван, автобус ЛАЗ, коробка - автомат.\r\n"_cp)))
      << text::to_utf8(log);
  EXPECT_NE(log.find(std::string("  Вышел на "_cp)), std::string::npos) << text::to_utf8(log);
  // It moved: the distance line names more than 0 metres.
  EXPECT_EQ(log.find(std::string("  Проехал 0 метров."_cp)), std::string::npos) << text::to_utf8(log);
}

TEST(GameWindow, ARussianLayoutDrivesWithTheKeysMarkedEAndD) {
  if (!on_path("setxkbmap")) GTEST_SKIP() << "setxkbmap is not installed";
  XServer x;
  start_x_or_skip(x);
  if (IsSkipped() || HasFatalFailure()) return;
  std::string error;
  ASSERT_EQ(run_command({"setxkbmap", "-display", x.display(), "-layout", "ru"}).code, 0);
  testing_support::TempDir dir;
  race_test::copy_demo_data(dir.path());
  GameWindow game;
  ASSERT_TRUE(game.start(x, dir.path(), error)) << error;

  game.key("Down");
  game.key("Down");
  game.key("Return");
  std::this_thread::sleep_for(1s);
  game.key("space");
  std::this_thread::sleep_for(1500ms);
  // On this layout the keys marked E and D type "у" and "в": xdotool finds them on those keys.
  game.xdotool({"keydown", "--window", game.window(), "Cyrillic_u"});
  std::this_thread::sleep_for(2500ms);
  game.xdotool({"keyup", "--window", game.window(), "Cyrillic_u"});
  game.xdotool({"keydown", "--window", game.window(), "Cyrillic_ve"});
  std::this_thread::sleep_for(1500ms);
  game.xdotool({"keyup", "--window", game.window(), "Cyrillic_ve"});
  game.key("Escape");
  std::this_thread::sleep_for(800ms);
  game.click(560, 430);
  const auto code = game.process().wait_exit(10s);
  ASSERT_TRUE(code) << dir.read("kestrun.log");
  EXPECT_EQ(*code, 0);
  const std::string log = dir.read("Log.txt");
  const auto at = log.find(std::string("  Проехал "_cp));
  ASSERT_NE(at, std::string::npos) << text::to_utf8(log);
  const int metres = std::atoi(log.c_str() + at + std::string("  Проехал "_cp).size());
  // About 2.5 s of throttle from a standing start: several metres, then the brake stops the bus.
  EXPECT_GT(metres, 3) << text::to_utf8(log);
}

}  // namespace
