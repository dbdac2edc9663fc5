// What the top view shows: a track fitted into it on opening and with Home (the closest zoom step
// that holds the segments, start, finish and objects, centred on them), Home again for the whole
// field, and the editor still under the colours box after its sky preview.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drevan/map_view.h"
#include "session.h"
#include "support/png_pixels.h"

namespace {

using drevan_test::run_editor;
using testing_support::Pixels;

constexpr uint32_t kLightGreen = 0x55FF55, kGreen = 0x00AA00;

struct FitCase {
  const char* what;
  std::vector<kestrun::Lines> segments;
  std::vector<drevan::Placed> objects;
  double scale, cx, cy;
};

// The start and finish sit on the first segment's first point, so the segments and objects
// alone decide the view.
drevan::Work work_of(const FitCase& c) {
  drevan::Work w;
  w.doc.segments = c.segments;
  w.objects.objects = c.objects;
  const kestrun::Lines& first = c.segments.empty() ? kestrun::Lines{1000, 1000, 1000, 1000} : c.segments[0];
  const auto x = static_cast<int16_t>(kestrun::x1_of(first)), y = static_cast<int16_t>(first.Y1);
  w.doc.startx = x;
  w.doc.starty = y;
  w.doc.finish = {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(x),
                  static_cast<uint16_t>(y)};
  return w;
}

TEST(TrackView, TheClosestZoomStepThatHoldsTheTrackCentredOnIt) {
  using kestrun::SegmentKind;
  const auto low = [](uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    return kestrun::Lines{kestrun::with_kind(x1, SegmentKind::LowWall), y1, x2, y2};
  };
  // The view is 510 x 400 pixels; 20 of them stay free on every side.
  const std::vector<FitCase> cases = {
      {"400 m across", {low(1300, 1450, 1700, 1550)}, {}, 1, 1500, 1500},
      {"470 m: just inside at a metre a pixel", {low(1000, 2000, 1470, 2000)}, {}, 1, 1235, 2000},
      {"471 m: the next step out", {low(1000, 2000, 1471, 2000)}, {}, 2, 1235.5, 2000},
      {"360 m high: just inside", {low(3000, 3000, 3000, 3360)}, {}, 1, 3000, 3180},
      {"an object far off widens it", {low(1000, 1000, 1100, 1000)}, {{1, 3000, 1000, 0}}, 5, 2000, 1000},
      {"a short wall", {low(500, 500, 510, 500)}, {}, 0.05, 505, 500},
      {"corner to corner of the field", {low(0, 0, 9999, 9999)}, {}, 25, 4999.5, 4999.5},
      {"objects alone", {}, {{1, 1000, 1000, 0}, {1, 1200, 1000, 0}}, 0.5, 1100, 1000},
  };
  for (const FitCase& c : cases) {
    const drevan::MapView v = drevan::track_view(work_of(c));
    EXPECT_EQ(v.scale(), c.scale) << c.what;
    EXPECT_EQ(v.cx, c.cx) << c.what;
    EXPECT_EQ(v.cy, c.cy) << c.what;
  }
}

TEST(TrackView, ANewTrackKeepsTheWholeField) {
  drevan::Work w;
  w.doc = drevan::new_document();
  EXPECT_EQ(drevan::track_view(w), drevan::MapView{});
}

// The shots of a session on TOWN.rc beside its model set (town's roads are ground lines, drawn
// light green).
std::vector<Pixels> town_shots(const testing_support::TempDir& dir, const std::string& script,
                               const std::vector<std::string>& shots) {
  drevan_test::copy_data(dir, "town.rc", "TOWN.rc");
  drevan_test::copy_data(dir, "town.D3D", "TOWN.D3D");
  EXPECT_EQ(run_editor(dir, "wait 2\n" + script + "\nkey Alt+F4\nwait 3\n", {"TOWN.rc"}), 0);
  std::vector<Pixels> read;
  for (const std::string& s : shots) {
    auto p = testing_support::read_png(dir.path() / s);
    EXPECT_TRUE(p) << s;
    read.push_back(p.value_or(Pixels{640, 480, std::vector<uint32_t>(640 * 480)}));
  }
  return read;
}

// The track's pixels around the top view's centre (385, 200), and in the corner where the whole
// field shows town (it lies about x, y 1000..2000).
int near_centre(const Pixels& p) {
  return p.count(285, 110, 485, 290, kLightGreen);
}
int in_field_corner(const Pixels& p) {
  return p.count(205, 20, 295, 110, kLightGreen);
}

TEST(TrackView, AnOpenedTrackFillsTheViewAndHomeBringsItBack) {
  testing_support::TempDir dir;
  // Opened; panned off it; Home; Home again.
  const auto shots =
      town_shots(dir,
                 "shot open.png\nkey Right\nkey Right\nkey Down\nkey Down\nwait 1\nshot panned.png\n"
                 "key Home\nwait 1\nshot home.png\nkey Home\nwait 1\nshot field.png",
                 {"open.png", "panned.png", "home.png", "field.png"});
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_GT(near_centre(shots[0]), 150);
  EXPECT_LT(near_centre(shots[1]), near_centre(shots[0]) / 2);
  EXPECT_EQ(shots[2].pixels, shots[0].pixels);
  EXPECT_EQ(near_centre(shots[3]), 0);
  EXPECT_GT(in_field_corner(shots[3]), 100);
}

TEST(ColoursBox, TheEditorIsUnderTheBoxAgainAfterTheSkyPreview) {
  testing_support::TempDir dir;
  // "Цвета", then "Небо", the grey day's sky, back, and the box once more.
  const auto shots = town_shots(dir,
                                "click left 60 280\nwait 2\nclick left 435 258\nwait 3\nkey 3\nwait 2\n"
                                "key Esc\nwait 3\nshot box.png\nclick left 540 258\nwait 2",
                                {"box.png"});
  ASSERT_EQ(shots.size(), 1u);
  const Pixels& p = shots[0];
  // The buttons' green frames on the left, the track below the box, the status lines.
  EXPECT_GT(p.count(0, 0, 127, 399, kGreen), 1000);
  EXPECT_GT(p.count(131, 282, 639, 399, kLightGreen), 50);
  EXPECT_GT(p.count(0, 440, 639, 479, kGreen), 100);
  // And the box itself: its "Готово" button's frame.
  EXPECT_EQ(p.at(490, 258), kGreen);
}

}  // namespace
