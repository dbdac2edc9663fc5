// What the start menu draws: the outlines, the texts and the controls at their coordinates, the
// track list with its highlight, and the player name, read back from the screen.
#include <array>
#include <filesystem>
#include <string>

#include "kestrun/game/busobj.h"
#include "menu_fixture.h"
#include "text/cp866.h"

namespace menu_test {
namespace {

using namespace text::literals;

class MenuScreenTest : public MenuTest {
 protected:
  // Every pixel of a rectangle's outline has the colour.
  void outline(int x1, int y1, int x2, int y2, int colour, const std::string& what) {
    int wrong = 0;
    for (int x = x1; x <= x2; ++x) wrong += (at(x, y1) != colour) + (at(x, y2) != colour);
    for (int y = y1; y <= y2; ++y) wrong += (at(x1, y) != colour) + (at(x2, y) != colour);
    EXPECT_EQ(wrong, 0) << what << " (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") colour "
                        << colour;
  }
  // The pixels of `colour` in the text's neighbourhood are exactly the text drawn there.
  void text(int x, int y, std::string_view s, int size, int colour, bool centred = true) {
    const Pixels ref = reference_text(x, y, s, size, centred);
    ASSERT_FALSE(ref.empty()) << text::to_utf8(s);
    const int w = reference_width(s, size), h = size == 4 ? 8 : 13;
    const int top = centred ? y - (size == 4 ? 2 : 3) : y;
    EXPECT_EQ(colour_in(colour, x - 1, top - 1, x + w, top + h), ref) << text::to_utf8(s);
  }
};

TEST_F(MenuScreenTest, OutlinesTextsAndControlsAreAtTheirPlaces) {
  game_.nick = "Ivan";
  ASSERT_TRUE(run_menu("wait 3\nkey Enter\n"));
  EXPECT_EQ(game_.name, "long.rc");

  outline(0, 0, 120, 479, 15, "track list");
  outline(509, 29, 610, 130, 15, "minimap frame");
  outline(480, 0, 639, 179, 15, "minimap box");
  outline(480, 280, 639, 479, 15, "buttons box");
  outline(480, 190, 639, 270, 15, "name box");
  outline(130, 200, 470, 479, 15, "instructions");
  outline(130, 0, 470, 190, 15, "options");
  outline(490, 220, 629, 240, 15, "name field");

  // The texts are drawn left-justified and vertically centred (as the buttons leave it).
  text(230, 210, "Управление:"_cp, 7, 14);
  text(490, 205, "Введите имя:"_cp, 7, 14);
  text(200, 95, "Автопереключение передач:"_cp, 4, 14);
  text(250, 135, "Небо:"_cp, 4, 14);
  text(240, 35, "Выберите автобус:"_cp, 4, 14);
  text(230, 175, "Задержка команд:"_cp, 4, 14);
  text(510, 10, "Миникарта"_cp, 4, 14);
  text(10, 460, "Kestrun V 1.09"_cp, 4, 15);
  text(10, 470, "Вариант 320X200"_cp, 4, 15);
  text(142, 230, "E - D или соответствующие стрелочки - газ - тормоз."_cp, 4, 15);
  text(142, 260, "Кнопки A - Z (или G - B) предназначены для переключения"_cp, 4, 15);
  text(135, 270, "передач (A / G - передача вверх, Z / B - передача вниз)."_cp, 4, 15);
  text(142, 350, "F6 - показать / спрятать звёзды,"_cp, 4, 15);
  text(142, 400, "В последнем случае надо отпустиь и снова нажать газ."_cp, 4, 15);
  text(142, 450, "Удачи!"_cp, 4, 15);
  // The credit line starts at (220, 460) and stays inside the instructions' frame.
  const Pixels credit = colour_in(15, 219, 456, 469, 467);
  ASSERT_FALSE(credit.empty());
  EXPECT_GE(credit.begin()->y, 458);
  for (const auto& p : credit) EXPECT_GE(p.x, 220);

  // Buttons: green frames, the captions' lines 14 rows apart around the centre.
  outline(520, 400, 599, 459, 2, "exit button");
  outline(520, 300, 599, 359, 2, "start button");
  text((1119 - reference_width("Выйти"_cp)) / 2, 415, "Выйти"_cp, 4, 15);
  text((1119 - reference_width("систему"_cp)) / 2, 443, "систему"_cp, 4, 15);
  text((1119 - reference_width("Начать"_cp)) / 2, 322, "Начать"_cp, 4, 15);
  text((1119 - reference_width("игру"_cp)) / 2, 336, "игру"_cp, 4, 15);

  // Groups: the current settings selected (bus 1, gearbox on, night, hold 1).
  for (int i = 1; i <= 4; ++i) {
    outline(350, 15 * i - 8, 450, 15 * i + 6, i == 1 ? 14 : 2, "bus " + std::to_string(i));
    const auto bus = kestrun::namebus1[static_cast<size_t>(i)];
    text((800 - reference_width(bus)) / 2, 15 * i - 1, bus, 4, 15);
    outline(355 + 15 * i, 170, 369 + 15 * i, 184, i == 2 ? 14 : 2, "hold " + std::to_string(i - 1));
    const int x1 = 320 + 70 * ((i / 2) % 2), y1 = 125 + 15 * (i % 2);
    outline(x1, y1, x1 + 69, y1 + 14, i == 1 ? 14 : 2, "sky " + std::to_string(i));
  }
  outline(380, 80, 420, 94, 14, "gearbox on");
  outline(380, 95, 420, 109, 2, "gearbox off");
  text((800 - reference_width("Выкл"_cp)) / 2, 102, "Выкл"_cp, 4, 15);
  text((849 - reference_width("серый день"_cp)) / 2, 147, "серый день"_cp, 4, 15);

  // The player name at (500, 228).
  text(500, 228, "Ivan", 4, 15);
}

TEST_F(MenuScreenTest, TheListShowsTheSortedTracksAndHighlightsTheChosenOne) {
  game_.number = 2;
  ASSERT_TRUE(run_menu("wait 3\nkey Enter\n"));
  EXPECT_EQ(game_.name, "town.rc");
  const std::vector<std::string> shown = {"long.rc", "town.rc", "training.rc", std::string("Выход"_cp)};
  for (int i = 1; i <= 4; ++i) {
    const auto& s = shown[static_cast<size_t>(i - 1)];
    const int w = reference_width(s);
    EXPECT_EQ(colour_in(15, 1, 10 * i - 9, 119, 10 * i), reference_text(2, 10 * i - 6, s, 4)) << s;
    // The highlight (yellow) around entry 2 only, from (1, 10i - 9) to (width + 3, 10i).
    if (i == 2) {
      outline(1, 10 * i - 9, w + 3, 10 * i, 14, "highlight");
      EXPECT_EQ(colour_in(14, 1, 10 * i - 9, w + 3, 10 * i).size(), size_t(2 * (w + 3) + 2 * 8));
    } else {
      EXPECT_TRUE(colour_in(14, 1, 10 * i - 9, 119, 10 * i).empty()) << s;
    }
  }
  EXPECT_TRUE(colour_in(15, 1, 41, 119, 449).empty());  // nothing below "Выход"
}

TEST_F(MenuScreenTest, MovingTheHighlightRedrawsTheOutlines) {
  ASSERT_TRUE(run_menu("wait 2\nkey Down\nwait 2\nkey Down\nwait 2\nkey Up\nwait 2\nkey Enter\n"));
  EXPECT_EQ(game_.name, "town.rc");
  EXPECT_TRUE(colour_in(14, 1, 1, 119, 10).empty());
  EXPECT_FALSE(colour_in(14, 1, 11, 119, 20).empty());
  EXPECT_TRUE(colour_in(14, 1, 21, 119, 479).empty());
}

}  // namespace
}  // namespace menu_test

namespace menu_test {
namespace {

// 45 track files: the first 39 are listed, "Выход" is entry 40 on rows 391..400, nothing below.
TEST_F(MenuScreenTest, TheListHoldsThirtyNineTracksAndTheExitEntry) {
  for (const auto& t : kDemoTracks) std::filesystem::remove(dir_.path() / t);
  for (int i = 44; i >= 0; --i)
    dir_.write("t" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".rc", "x");
  game_.number = 39;
  ASSERT_TRUE(run_menu("wait 2\nkey Enter\n"));
  EXPECT_EQ(game_.name, "t38.rc");
  EXPECT_EQ(colour_in(15, 1, 381, 119, 390), reference_text(2, 384, "t38.rc", 4));
  EXPECT_EQ(colour_in(15, 1, 391, 119, 400), reference_text(2, 394, "Выход"_cp, 4));
  EXPECT_TRUE(colour_in(15, 1, 401, 119, 455).empty());
  outline(1, 381, reference_width("t38.rc") + 3, 390, 14, "highlight of entry 39");
  game_.number = 1;
  EXPECT_FALSE(run_menu("wait 2\nkey Up\nwait 2\nkey Enter\n"));
  EXPECT_EQ(game_.number, 40);
}

}  // namespace
}  // namespace menu_test
