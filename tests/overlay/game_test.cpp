// The whole game on a headless PC with a script, on the record fixture: the menu's preview shows
// the track and its record line, and the race that follows shows the overlay against that
// record (map with walls and ghost, dials, gap, clock, notice); a finished race shows as the
// record in the next preview. Pixels are checked in the `shot`
// PNGs by their colours (the menu's 16 EGA colours; the race palette leaves entries 4, 10, 14 and
// 15 at the VGA defaults).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/records.h"
#include "formats/track.h"
#include "graph/graph.h"
#include "kestrun/app/startup.h"
#include "kestrun/game/number_text.h"
#include "kestrun/shell/shell.h"
#include "pc/headless/headless_backend.h"
#include "pc/pc.h"
#include "support/program_end.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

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
  return testing_support::exit_code_of([&] { kestrun::kestrun_main(*pc); }).value_or(-1);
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

TEST_F(GameTest, AFinishedRaceShowsAsTheRecordInTheNextPreview) {
  // A corridor whose finish lies 40 m ahead of the start, without a record; the player "Пётр".
  kestrun::Track t;
  t.lin[0] = {kestrun::with_kind(100, kestrun::SegmentKind::LowWall), 110, 400, 110};
  t.lin[1] = {kestrun::with_kind(100, kestrun::SegmentKind::LowWall), 90, 400, 90};
  t.col = 2;
  t.startx = 110, t.starty = 100;
  t.tpr = {150, 88, 156, 112};
  t.fin = kestrun::finish_sides(t.tpr);
  t.r = {10, 20, 30, 0}, t.g = {10, 20, 30, 0}, t.b = {10, 20, 30, 0};
  t.iscolor = t.qcolors = true;
  const auto bytes = kestrun::encode_track(t);
  std::filesystem::remove(dir.path() / "record.rc");
  dir.write("run.rc", bytes);
  dir.write("Name.txt", std::string("Пётр"_cp));
  // Full throttle to the finish, Enter on the finish screen, the menu's preview, Esc.
  ASSERT_EQ(run_game(dir.path(),
                     "wait 5\nkey Enter\nwait 5\nkey Space\nwait 25\nhold e 400\nwait 10\nkey Enter\n"
                     "wait 10\nshot menu.png\nkey Esc\n"),
            0);
  // The file now holds the run as its record, and the menu shows it under the preview exactly as
  // the menu's own text calls draw "Рекорд трассы:", the name and "ЛАЗ mm.ss".
  const std::string file = dir.read("run.rc");
  const auto preview = kestrun::decode_preview(std::vector<uint8_t>(file.begin(), file.end()));
  ASSERT_TRUE(preview.record);
  const kestrun::Record& rec = *preview.record;
  EXPECT_EQ(rec.name, std::string("Пётр"_cp));
  EXPECT_EQ(rec.bus, 1);
  EXPECT_GT(rec.time, 3);
  EXPECT_LT(rec.time, 20);

  auto ref = pc::headless::make_test_pc(dir.path());
  graph::Graph g(*ref);
  g.initgraph(graph::VgaHi);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::CenterText);
  g.setcolor(graph::Green);
  g.outtextxy(485, 135, "Рекорд трассы:"_cp);
  g.setcolor(graph::White);
  g.outtextxy(485, 145, rec.name);
  g.outtextxy(485, 155, std::string("ЛАЗ 00."_cp) + kestrun::instr(rec.time));  // under a minute
  const pc::RgbFrame expected = ref->render();
  Png png;
  ASSERT_TRUE(read_png(dir.path() / "menu.png", png));
  int differing = 0;
  for (int y = 132; y <= 167; ++y)
    for (int x = 482; x <= 638; ++x)
      differing +=
          png.at(x, y) != expected.pixels[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
  EXPECT_EQ(differing, 0);
  EXPECT_GT(png.count(kGreen, 482, 132, 638, 140), 20);
}

}  // namespace
