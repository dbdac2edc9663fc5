// The whole game on a headless PC with a script, on the record fixture: the menu's preview shows
// the track and its record line, and the race that follows shows the overlay against that
// record (map with walls and ghost, dials, gap, clock, notice). Pixels are checked in the `shot`
// PNGs by their colours (the menu's 16 EGA colours; the race palette leaves entries 4, 10, 14 and
// 15 at the VGA defaults).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrun/startup.h"
#include "pc/headless/headless_backend.h"
#include "pc/pc.h"
#include "support/temp_dir.h"

namespace {

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2];
  }
  int count(uint32_t colour, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += at(x, y) == colour;
    return n;
  }
};

bool read_png(const std::filesystem::path& file, Png& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.string().c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// 6-bit DAC values as the screen shows them (v * 255 / 63).
constexpr uint32_t kWhite = 0xFFFFFF, kLightGreen = 0x55FF55, kYellow = 0xFFFF55, kGreen = 0x00AA00,
                   kRed = 0xAA0000;

int run_game(const std::filesystem::path& root, std::string script) {
  auto pc = pc::headless::make_test_pc(root, std::move(script));
  try {
    kestrun::kestrun_main(*pc);
  } catch (const pc::ProgramEnd& end) {
    return end.code;
  }
  return -1;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path data(KESTRUN_DATA_DIR);
    std::filesystem::copy_file(data / "fixtures" / "record.rc", dir.path() / "record.rc");
    std::filesystem::copy_file(data / "stand8x8.fnt", dir.path() / "stand8x8.fnt");
  }
  testing_support::TempDir dir;
};

TEST_F(GameTest, MenuPreviewShowsTheTrackAndItsRecord) {
  ASSERT_EQ(run_game(dir.path(), "wait 5\nshot menu.png\nkey Esc\n"), 0);
  Png png;
  ASSERT_TRUE(read_png(dir.path() / "menu.png", png));
  ASSERT_EQ(png.width, 640);
  // Walls at y 90 and 110 of a track spanning x 100..400 and y 88..112 (koo 95 / 300): rows
  // 32 + 0.63 -> 33 and 32 + 6.97 -> 39, columns 512..607, in yellow.
  EXPECT_EQ(png.at(560, 33), kYellow);
  EXPECT_EQ(png.at(560, 39), kYellow);
  // The finish bar (columns 575..577, rows 32..40, drawn last) covers three of its 96 pixels.
  EXPECT_EQ(png.count(kYellow, 512, 33, 607, 33), 96 - 3);
  // The record line: "Рекорд трассы:" in green, the name and "МАЗ 00.12" in white.
  EXPECT_GT(png.count(kGreen, 482, 132, 638, 140), 20);
  EXPECT_GT(png.count(kWhite, 482, 141, 638, 167), 30);
}

TEST_F(GameTest, RaceShowsTheOverlayAgainstTheRecord) {
  // Start the only track, the space bar, the count-in; the map on (F1), throttle for 60 ticks,
  // then a new view distance (F5: its notice shows for 40 frames) and the shot, about 3.7 s into
  // the race; Esc leaves the race, Esc the menu.
  const std::string script =
      "wait 5\nkey Enter\nwait 5\nkey Space\nwait 25\nkey F1\nhold e 60\nkey F5\nwait 5\n"
      "shot race.png\nkey Esc\nwait 5\nkey Esc\n";
  ASSERT_EQ(run_game(dir.path(), script), 0);
  Png png;
  ASSERT_TRUE(read_png(dir.path() / "race.png", png));
  ASSERT_EQ(png.width, 320);
  // The map: the bus (red circle around (160, 100)) between the corridor's walls 10 m to either
  // side, rows 100 -+ 10 div 4 = 98 and 102, white; the ghost a yellow circle on rows 97..103.
  EXPECT_EQ(png.at(162, 100), kRed);
  EXPECT_GT(png.count(kWhite, 150, 98, 200, 98), 40);
  EXPECT_GT(png.count(kWhite, 150, 102, 200, 102), 40);
  EXPECT_GT(png.count(kYellow, 150, 97, 230, 103), 4);
  // Dials, the gap (white, bottom left), the clock (light green, bottom right), the notice.
  EXPECT_EQ(png.at(180, 172), kWhite);
  EXPECT_GT(png.count(kWhite, 10, 189, 113, 196), 40);
  EXPECT_GT(png.count(kLightGreen, 280, 189, 319, 196), 20);
  EXPECT_GT(png.count(kWhite, 10, 10, 170, 17), 40);
}

}  // namespace
