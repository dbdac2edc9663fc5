// The menu's track preview: where segments, start and finish land in the 100x100 box (columns
// 512 + (x - min_x) * 95 / span, rows likewise from 32), values above 9999 drawn at 0, the span-0
// case, the record line under the box and the record state it leaves, and files that are
// missing, cut short or garbage.
#include "kestrun/hud/minimap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "formats/records.h"
#include "formats/track.h"
#include "graph/graph.h"
#include "kestrun/game/game.h"
#include "kestrun/menu/preview.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/shell/shell.h"
#include "mouse/mouse.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace {

// Track file bytes field by field.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& b(uint8_t x) {
    v.push_back(x);
    return *this;
  }
  Bytes& w(uint16_t x) { return b(static_cast<uint8_t>(x & 0xFF)).b(static_cast<uint8_t>(x >> 8)); }
  Bytes& seg(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) { return w(x1).w(y1).w(x2).w(y2); }
  // Start, heading 0, finish rectangle.
  Bytes& start_finish(uint16_t sx, uint16_t sy, uint16_t fx1, uint16_t fy1, uint16_t fx2, uint16_t fy2) {
    return w(sx).w(sy).b(0).seg(fx1, fy1, fx2, fy2);
  }
  // Reserved byte, three colour triples, "S".
  Bytes& colours() {
    b(0);
    for (int i = 0; i < 9; ++i) b(static_cast<uint8_t>(10 + i));
    return b('S');
  }
  Bytes& append(const std::vector<uint8_t>& more) {
    v.insert(v.end(), more.begin(), more.end());
    return *this;
  }
};

constexpr int kFill = graph::LightBlue;  // what the screen holds before a preview

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.initgraph(graph::VgaHi);
    g.setfillstyle(graph::SolidFill, kFill);
    g.bar(0, 0, 639, 479);
  }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) { dir.write(name, bytes); }
  void preview(const std::string& name) { kestrun::createminimap(sh, name); }
  int px(int x, int y) const { return g.getpixel(x, y); }
  // The bounding box of all pixels of `colour` inside the region, or nullopt when there is none.
  struct Box {
    int x1, y1, x2, y2;
    bool operator==(const Box&) const = default;
  };
  std::optional<Box> extent(int colour, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) const {
    std::optional<Box> b;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (px(x, y) == colour) {
          if (!b) b = Box{x, y, x, y};
          b->x1 = std::min(b->x1, x), b->y1 = std::min(b->y1, y);
          b->x2 = std::max(b->x2, x), b->y2 = std::max(b->y2, y);
        }
    return b;
  }
  // Every pixel outside the preview box and the record area is still the fill.
  bool outside_untouched() const {
    const auto mem = pc->planar_page(0);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool in_box = x >= 510 && x <= 609 && y >= 30 && y <= 129;
        const bool in_record = x >= 482 && x <= 638 && y >= 132 && y <= 167;
        if (!in_box && !in_record && mem[static_cast<std::size_t>(y) * 640 + x] != kFill) return false;
      }
    return true;
  }
  bool record_area_blank() const {
    return !extent(kFill, 482, 132, 638, 167) && count_not(0, 482, 132, 638, 167) == 0;
  }
  int count_not(int colour, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += px(x, y) != colour;
    return n;
  }
  void expect_no_record() const {
    EXPECT_FALSE(game->isrec);
    EXPECT_EQ(game->rectime, 2000);
    EXPECT_EQ(game->recname, "Unknown");
    EXPECT_EQ(game->recbus, 0);
    EXPECT_TRUE(record_area_blank());
  }

  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  graph::Graph g{*pc};
  kestrun::ColGraph cg{*pc};
  mouse::Mouse m{*pc};
  std::unique_ptr<kestrun::Game> game = std::make_unique<kestrun::Game>();
  kestrun::Shell sh{*pc, g, cg, m, *game};
};

// The outline of 0..950 x 0..475 with start and finish inside: span 950, koo 0.1.
std::vector<uint8_t> box_track() {
  Bytes f;
  f.w(4).seg(0x4000, 0, 950, 0).seg(950, 0, 950, 475).seg(0x8000 | 950, 475, 0, 475).seg(0xC000, 475, 0, 0);
  f.start_finish(475, 200, 900, 400, 940, 470).colours();
  return f.v;
}

TEST_F(PreviewTest, TrackSpanningNineHundredFiftyIsDrawnWithKooOneTenth) {
  write("box.rc", box_track());
  preview("box.rc");
  // 950 * 0.1 = 95 columns and 475 * 0.1 = 47.5 rows (to the even 48): columns 512..607, rows
  // 32..80; every kind of segment in colour 14.
  EXPECT_EQ(extent(graph::Yellow), (Box{512, 32, 607, 80}));
  EXPECT_EQ(px(560, 32), graph::Yellow);  // top side
  EXPECT_EQ(px(560, 80), graph::Yellow);  // bottom side (a high wall)
  EXPECT_EQ(px(512, 56), graph::Yellow);  // left side (an arch)
  EXPECT_EQ(px(607, 56), graph::Yellow);  // right side (a ground line)
  // Start (475, 200) -> (559.5 -> 560, 52): a circle of radius 2 in colour 2.
  EXPECT_EQ(extent(graph::Green, 500, 20, 620, 140), (Box{558, 50, 562, 54}));
  EXPECT_EQ(px(560, 52), 0);  // inside the circle: the cleared box
  // Finish (900, 400)-(940, 470) -> columns 602..606, rows 72..79, a solid bar in colour 3.
  EXPECT_EQ(extent(graph::Cyan), (Box{602, 72, 606, 79}));
  EXPECT_EQ(count_not(graph::Cyan, 602, 72, 606, 79), 0);
  // The rest of the box is cleared; nothing outside it or the record area changes.
  EXPECT_EQ(px(520, 100), 0);
  EXPECT_EQ(px(510, 30), 0);
  EXPECT_EQ(px(609, 129), 0);
  EXPECT_TRUE(outside_untouched());
  expect_no_record();
}

TEST_F(PreviewTest, BoundsAndScaleFromSegmentsStartAndFinish) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int32_t min_x, max_x, min_y, max_y;
    double koo;
  };
  auto track = [](std::vector<std::array<uint16_t, 4>> segs, int16_t sx, int16_t sy,
                  std::array<uint16_t, 4> fin) {
    Bytes f;
    f.w(static_cast<uint16_t>(segs.size()));
    for (const auto& s : segs) f.seg(s[0], s[1], s[2], s[3]);
    f.start_finish(static_cast<uint16_t>(sx), static_cast<uint16_t>(sy), fin[0], fin[1], fin[2], fin[3])
        .colours();
    return f.v;
  };
  const Case cases[] = {
      {"box", box_track(), 0, 950, 0, 475, 0.1},
      // The first segment's first end sets the bounds, so (1000, 1000) is not a minimum of 0.
      {"first end sets the bounds", track({{1000, 1000, 1190, 1100}}, 1100, 1050, {1010, 1010, 1020, 1020}),
       1000, 1190, 1000, 1100, 95.0 / 190},
      // No segment: the start sets the bounds, the finish widens them.
      {"start only", track({}, 300, 400, {300, 400, 395, 400}), 300, 395, 400, 400, 1.0},
      // A negative start lowers the minimum (it is not taken as 65535).
      {"negative start", track({{0, 0, 100, 0}}, -100, 0, {0, 0, 0, 0}), -100, 100, 0, 0, 95.0 / 200},
      // A start above 9999 widens the bounds before it is replaced by 0.
      {"far start", track({{0, 0, 1000, 0}}, 12000, 0, {0, 0, 0, 0}), 0, 12000, 0, 0, 95.0 / 12000},
      // Segment and finish values above 9999 are 0 before they widen anything; the kind bits are
      // no part of X1.
      {"values above 9999", track({{0x2710, 500, 0xC000 | 800, 65535}}, 400, 400, {10000, 20000, 800, 800}),
       0, 800, 0, 800, 95.0 / 800},
      // Span 0: every coordinate the same point. Any scale draws it at (512, 32); 95 is used.
      {"span zero", track({{300, 300, 300, 300}}, 300, 300, {300, 300, 300, 300}), 300, 300, 300, 300, 95.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kestrun::PreviewScale s = kestrun::preview_scale(kestrun::decode_preview(c.file));
    EXPECT_EQ(s.min_x, c.min_x);
    EXPECT_EQ(s.max_x, c.max_x);
    EXPECT_EQ(s.min_y, c.min_y);
    EXPECT_EQ(s.max_y, c.max_y);
    EXPECT_DOUBLE_EQ(s.koo, c.koo);
  }
}

TEST_F(PreviewTest, OutOfRangeValuesAreDrawnAtZero) {
  // Bounds 0..950 x 0..475 (koo 0.1). The second segment's X1 = 10000 and Y2 = 65535 become 0:
  // it runs from (0, 475) to (475, 0), i.e. (512, 80) to (560, 32). Finish X2 = 30000 becomes 0:
  // the bar spans columns 512..607 (x 950 to 0) on row 80.
  Bytes f;
  f.w(2).seg(0, 0, 950, 0).seg(0x2710, 475, 475, 65535);
  f.start_finish(475, 200, 950, 475, 30000, 475).colours();
  write("far.rc", f.v);
  preview("far.rc");
  EXPECT_EQ(px(512, 80), graph::Cyan);  // the finish bar covers the segment's first end
  EXPECT_EQ(px(560, 32), graph::Yellow);
  EXPECT_EQ(px(536, 56), graph::Yellow);  // on the way from (512, 80) to (560, 32)
  EXPECT_EQ(extent(graph::Cyan), (Box{512, 80, 607, 80}));
  // The track, as it is remembered for the menu, holds the replaced values.
  EXPECT_EQ(game->track.col, 2);
  EXPECT_EQ(game->track.lin[1], (kestrun::Lines{0, 475, 475, 0}));
  EXPECT_EQ(game->track.tpr, (kestrun::Lines{950, 475, 0, 475}));
  EXPECT_TRUE(outside_untouched());
}

TEST_F(PreviewTest, StartAboveTheFieldWidensTheBoundsThenIsDrawnAtZero) {
  // Start x 20000 widens the bounds to 0..20000 (koo 95 / 20000) before it becomes 0: the circle
  // is centred on (512, 32 + 475 * 95 / 20000 = 34.26 -> 34); the segment (0, 0)-(950, 0) shrinks
  // to columns 512..517 (4.51 -> 5).
  Bytes f;
  f.w(1).seg(0, 0, 950, 0);
  f.start_finish(20000, 475, 0, 0, 0, 0).colours();
  write("far.rc", f.v);
  preview("far.rc");
  EXPECT_EQ(px(514, 34), graph::Green);
  EXPECT_EQ(px(512, 36), graph::Green);
  EXPECT_EQ(px(510, 34), graph::Green);
  // (511..513, 32) are on the circle, drawn after the segments; (512, 32) is under the finish.
  EXPECT_EQ(extent(graph::Yellow), (Box{514, 32, 517, 32}));
  EXPECT_EQ(px(513, 32), graph::Green);
  EXPECT_EQ(px(512, 32), graph::Cyan);
  EXPECT_EQ(game->track.startx, 0);
  EXPECT_EQ(game->track.starty, 475);
  EXPECT_TRUE(outside_untouched());
}

TEST_F(PreviewTest, StartReplacedOutsideItsBoundsIsLeftOut) {
  // Segments at 5000..6000 and start x 12000: the start becomes 0, far left of the bounds
  // 5000..12000. Its circle would land at column 512 - 5000 * 95 / 7000 = 444, over the track
  // list; it is left out.
  Bytes f;
  f.w(1).seg(5000, 5000, 6000, 5000);
  f.start_finish(12000, 5000, 5000, 5000, 5000, 5000).colours();
  write("far.rc", f.v);
  preview("far.rc");
  EXPECT_FALSE(extent(graph::Green));
  EXPECT_TRUE(outside_untouched());
}

TEST_F(PreviewTest, SpanZeroDrawsEverythingOnTheTopLeftPoint) {
  Bytes f;
  f.w(1).seg(300, 300, 300, 300).start_finish(300, 300, 300, 300, 300, 300).colours();
  write("dot.rc", f.v);
  preview("dot.rc");
  EXPECT_EQ(px(512, 32), graph::Cyan);  // the finish bar, drawn last, over the one-point segment
  EXPECT_EQ(extent(graph::Green), (Box{510, 30, 514, 34}));
  EXPECT_EQ(px(514, 32), graph::Green);
  EXPECT_FALSE(extent(graph::Yellow));  // covered by the bar
  EXPECT_TRUE(outside_untouched());
}

// The record line drawn by the menu's own text calls: what the preview must show.
std::vector<uint8_t> expected_record_area(std::string_view name, std::string_view bus_and_time) {
  auto pc = pc::headless::make_test_pc(".");
  graph::Graph g(*pc);
  g.initgraph(graph::VgaHi);
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::CenterText);
  g.setcolor(graph::Green);
  g.outtextxy(485, 135, "Рекорд трассы:"_cp);
  g.setcolor(graph::White);
  g.outtextxy(485, 145, name);
  g.outtextxy(485, 155, bus_and_time);
  std::vector<uint8_t> area;
  for (int y = 132; y <= 167; ++y)
    for (int x = 482; x <= 638; ++x) area.push_back(static_cast<uint8_t>(g.getpixel(x, y)));
  return area;
}

std::vector<uint8_t> fixture(const char* name) {
  std::ifstream in(std::filesystem::path(KESTRUN_DATA_DIR) / "fixtures" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PreviewTest, RecordLineAndRecordState) {
  const auto bytes = fixture("record.rc");
  ASSERT_FALSE(bytes.empty());
  write("record.rc", bytes);
  preview("record.rc");
  // 12 s by "Иван" in bus 2 ("МАЗ"): the time as 00.12.
  EXPECT_TRUE(game->isrec);
  EXPECT_EQ(game->rectime, 12);
  EXPECT_EQ(game->recname, std::string("Иван"_cp));
  EXPECT_EQ(game->recbus, 2);
  std::vector<uint8_t> area;
  for (int y = 132; y <= 167; ++y)
    for (int x = 482; x <= 638; ++x) area.push_back(static_cast<uint8_t>(px(x, y)));
  EXPECT_EQ(area, expected_record_area("Иван"_cp, "МАЗ 00.12"_cp));
  EXPECT_GT(std::ranges::count(area, graph::Green), 20);  // the texts are really there
  EXPECT_GT(std::ranges::count(area, graph::White), 20);
  // The path of seconds 1..11 in sixths of a metre; entry 0 and entries from 12 on stay (0, 0).
  EXPECT_EQ(game->koord[0], (kestrun::Lines{}));
  EXPECT_EQ(game->koord[1].X2, 114 * 6);
  EXPECT_EQ(game->koord[1].Y2, 100 * 6);
  EXPECT_EQ(game->koord[9].X2, 190 * 6);
  EXPECT_EQ(game->koord[10].X2, 204 * 6);
  EXPECT_EQ(game->koord[10].Y2, 603);  // 100.5 * 6
  EXPECT_EQ(game->koord[11].X2, 219 * 6);
  EXPECT_EQ(game->koord[12].X2, 0);
  // The geometry went into the track the menu remembers: four walls, start (110, 100).
  EXPECT_EQ(game->track.col, 4);
  EXPECT_EQ(game->track.startx, 110);
  EXPECT_EQ(game->track.tpr, (kestrun::Lines{300, 88, 306, 112}));
  EXPECT_TRUE(outside_untouched());

  // The next preview, of a track without a record, replaces the state and clears the line.
  write("box.rc", box_track());
  preview("box.rc");
  expect_no_record();
  EXPECT_EQ(game->koord[1].X2, 0);
}

TEST_F(PreviewTest, RecordTimeTexts) {
  struct Case {
    uint16_t bus, time;
    std::string_view text;
  };
  const Case cases[] = {
      {2, 12, "МАЗ 00.12"_cp},    {3, 125, "Икарус 02.05"_cp}, {0, 600, "Неоп.Авт. 10.00"_cp},
      {4, 2000, "ЛИАЗ 33.20"_cp}, {1, 59, "ЛАЗ 00.59"_cp},
  };
  for (const Case& c : cases) EXPECT_EQ(kestrun::record_bus_and_time(c.bus, c.time), c.text) << c.time;
}

TEST_F(PreviewTest, NoRecordLineForBadBlocksAndUnreadableFiles) {
  const auto good = fixture("record.rc");
  ASSERT_GT(good.size(), 60u);
  // Four segments, start, heading and finish (13), reserved, colours and "S" (11), then "R" and
  // the block: T (2), the two check bytes, the name length.
  const std::size_t block = 2 + 4 * 8 + 13 + 11 + 1;
  ASSERT_EQ(good[block - 1], 'R');
  auto with = [&](std::size_t at, uint8_t v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> file;  // nullopt: no such file
  };
  const Case cases[] = {
      {"first check byte", with(block + 2, static_cast<uint8_t>(good[block + 2] + 1))},
      {"second check byte", with(block + 3, static_cast<uint8_t>(good[block + 3] + 1))},
      {"name of 16", with(block + 4, 16)},
      {"no marker", with(block - 1, 'X')},
      {"block cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(block) + 20)},
      {"bus 5", fixture("badbus.rc")},
      {"old format", fixture("oldformat.rc")},
      {"empty file", std::vector<uint8_t>{}},
      {"missing file", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // First a good record, so that each case has something to replace.
    write("good.rc", good);
    preview("good.rc");
    ASSERT_TRUE(game->isrec);
    std::filesystem::remove(dir.path() / "case.rc");
    if (c.file) write("case.rc", *c.file);
    preview("case.rc");
    expect_no_record();
    EXPECT_TRUE(outside_untouched());
    if (!c.file) {
      EXPECT_EQ(count_not(0, 510, 30, 609, 129), 0);  // an empty box
    }
  }
}

TEST_F(PreviewTest, DirectoryInPlaceOfTheFile) {
  std::filesystem::create_directory(dir.path() / "dir.rc");
  preview("dir.rc");
  expect_no_record();
  EXPECT_EQ(count_not(0, 510, 30, 609, 129), 0);
  EXPECT_TRUE(outside_untouched());
}

TEST_F(PreviewTest, HidesTheMouse) {
  m.ShowMouse();
  write("box.rc", box_track());
  preview("box.rc");
  EXPECT_FALSE(m.visible());
}

// Random files and mutations of a good one: the preview never draws outside its box and record
// area, and leaves a record state within its limits.
TEST_F(PreviewTest, GarbageFilesStayInsideTheBox) {
  std::mt19937 rng(20261222);
  const auto good = fixture("record.rc");
  ASSERT_FALSE(good.empty());
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> file;
    switch (round % 4) {
      case 0: {  // random bytes of random length
        file.resize(rng() % 700);
        for (auto& b : file) b = static_cast<uint8_t>(rng());
        break;
      }
      case 1: {  // the good file with a few bytes changed
        file = good;
        for (int k = 0; k < 4; ++k) file[rng() % file.size()] = static_cast<uint8_t>(rng());
        break;
      }
      case 2:  // the good file cut anywhere
        file.assign(good.begin(), good.begin() + static_cast<long>(rng() % good.size()));
        break;
      default: {  // a large segment count with random words after it
        file.resize(2 + rng() % 2000);
        for (auto& b : file) b = static_cast<uint8_t>(rng());
        file[0] = 0xFF;
        file[1] = static_cast<uint8_t>(rng() % 2 ? 0x0B : 0xFF);  // 3071 or 65535 segments
        break;
      }
    }
    write("fuzz.rc", file);
    preview("fuzz.rc");
    SCOPED_TRACE(round);
    ASSERT_GE(game->rectime, 1);
    ASSERT_LE(game->rectime, 2000);
    ASSERT_LE(game->recname.size(), 15u);
    ASSERT_LE(game->recbus, 4);
    ASSERT_LE(game->track.col, 3000);
    if (round % 50 == 0) {
      ASSERT_TRUE(outside_untouched());
    }
  }
  EXPECT_TRUE(outside_untouched());
}

}  // namespace
