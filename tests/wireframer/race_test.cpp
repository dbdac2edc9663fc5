// A set made in the editor is raced: the editor draws a model into RACE.D3D, rctool builds a track
// RACE.rc and its object list RACE.RCM placing that model, and the game's view of the track shows
// the model in the scenery colour exactly where the projection puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor_fixture.h"
#include "support/run_command.h"

namespace wireframer_test {
namespace {

using testing_support::TempDir;

bool scenery_colour(uint32_t rgb) {  // the object list's colour 63 0 63, shaded or not
  const int r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
  return r > 100 && b > 100 && 2 * g < r;
}

TEST(RaceWithEditedSet, TheModelDrawnInTheEditorStandsInTheGamesView) {
  TempDir dir;
  // A gate: the top bar (0..15, 8, 0), the post (7, 8, 0..15) and the foot (0..15, 8, 15).
  const std::string script =
      "wait 3\nkey Enter\nwait 3\n" + drag(cell_x(0), cell_y(0), cell_x(15), cell_y(0)) +
      drag(cell_x(7), cell_y(0), cell_x(7), cell_y(15)) +
      drag(cell_x(0), cell_y(15), cell_x(15), cell_y(15)) +
      "click left 75 205\nwait 3\nclick left 75 325\nwait 3\nclick left 560 320\nwait 3\n";
  ASSERT_EQ(run_editor(dir, script, {"RACE.D3D"}), 0);
  const auto set = read_set(dir, "RACE.D3D");
  ASSERT_TRUE(set);
  ASSERT_EQ(set->Models[0].Count, 3);

  dir.write("RACE.track",
            "track\nstart 5000 4980 0\nfinish 5100 5100 5120 5120\nlow 4900 5200 5100 5200\n"
            "colour ground 20 50 20\ncolour walls 50 50 56\ncolour arches 60 40 10\n");
  dir.write("RACE.objects", "objects\nmodels RACE.D3D\ncolour 63 0 63\nobject 1 5000 5000 0\n");
  const std::string rctool = RCTOOL_PATH;
  const std::string d = "'" + dir.str() + "/";
  for (const std::string& cmd :
       {rctool + " build " + d + "RACE.track' " + d + "RACE.rc'",
        rctool + " build " + d + "RACE.objects' " + d + "RACE.RCM'",
        rctool + " view " + d + "RACE.rc' --sky 2 --x 5000 --y 4980 --rotation 0 -o " + d + "with.png'",
        rctool + " view " + d + "RACE.rc' --sky 2 --x 5000 --y 4980 --rotation 0 --no-objects -o " + d +
            "without.png'"}) {
    const auto run = testing_support::run_command(cmd);
    ASSERT_TRUE(run.exited && run.exit_code == 0) << cmd << "\n" << run.output;
  }
  const auto with = read_shot(dir.path() / "with.png");
  const auto without = read_shot(dir.path() / "without.png");
  ASSERT_TRUE(with && without);
  ASSERT_EQ(with->width, 320);

  // The eye is 0.5 ahead of the bus: at (5000, 4980.5), looking along +y. Grid (gx, 8) of a model
  // at (5000, 5000) with heading 0 stands at (5000 + 0.28 (gx - 7.5), 5000 - 0.28 * 0.5), so at
  // depth 19.36; z = 0 is 0.3 above the ground, z = 15 on it, the eye 0.1 up. Columns
  // 160 - 175 * dx / depth (world x runs to the left of the view along +y), rows
  // 100 - 2000 * (height - 0.1) / depth.
  const double depth = 5000 - 0.14 - 4980.5;
  const auto column = [&](int gx) { return 160 - 175 * 0.28 * (gx - 7.5) / depth; };
  const auto row = [&](double height) { return 100 - 2000 * (height - 0.1) / depth; };
  const int left = static_cast<int>(std::lround(column(15))),
            right = static_cast<int>(std::lround(column(0)));
  const int top = static_cast<int>(std::lround(row(0.3))), foot = static_cast<int>(std::lround(row(0)));
  const int post = static_cast<int>(std::lround(column(7)));
  ASSERT_EQ(left, 141);
  ASSERT_EQ(right, 179);
  ASSERT_EQ(top, 79);
  ASSERT_EQ(foot, 110);
  ASSERT_EQ(post, 161);
  int inside = 0, outside = 0;
  for (int y = 0; y < with->height; ++y)
    for (int x = 0; x < with->width; ++x) {
      if (!scenery_colour(with->at(x, y))) continue;
      const bool near_model = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= foot + 1;
      (near_model ? inside : outside) += 1;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 2 * (right - left) + (foot - top) - 6);
  for (int x = left + 1; x < right; ++x) {
    EXPECT_TRUE(scenery_colour(with->at(x, top)) || scenery_colour(with->at(x, top + 1))) << x;
    EXPECT_TRUE(scenery_colour(with->at(x, foot)) || scenery_colour(with->at(x, foot - 1))) << x;
  }
  for (int y = top + 1; y < foot; ++y)
    EXPECT_TRUE(scenery_colour(with->at(post, y)) || scenery_colour(with->at(post - 1, y))) << y;
  // Without the scenery, none of it.
  int none = 0;
  for (const uint32_t p : without->pixels) none += scenery_colour(p);
  EXPECT_EQ(none, 0);
}

}  // namespace
}  // namespace wireframer_test
