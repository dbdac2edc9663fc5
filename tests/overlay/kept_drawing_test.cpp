// Drawings kept to be stored again: a record holds what drawing gives over any frame, and the
// parts of the overlay kept while the bus stands (the map's segments, start and finish, the trail,
// the dial faces) give the frames that drawing them afresh gives, whatever input changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kestrun/hud/overlay.h"
#include "kestrun/render/colgraph.h"
#include "overlay_fixture.h"

namespace {

using overlay_test::OverlayTest;

// One call of a primitive.
struct Op {
  enum Kind { Line, Bar, Circle, Ellipse, Pixel } kind;
  // Operands keep the order of the primitive's own arguments: Line and Bar take two points, Circle
  // a centre and the radius in `c`, Ellipse a centre and two half-axes, Pixel a point. Unused
  // operands are written as 0.
  int a, b, c, d;
  uint8_t colour;
};

// One list of Ops goes through here to both the frame and the recorder, so the two runs differ
// only in the canvas. A new kind needs its case here: without one it would draw nothing on either
// canvas and the comparison would still pass.
template <class Canvas>
void apply(Canvas& canvas, const Op& op) {
  switch (op.kind) {
    case Op::Line:
      return canvas.bLine(op.a, op.b, op.c, op.d, op.colour);
    case Op::Bar:
      return canvas.bBar(op.a, op.b, op.c, op.d, op.colour);
    case Op::Circle:
      return canvas.bCircle(op.a, op.b, op.c, op.colour);
    case Op::Ellipse:
      return canvas.bEllipse(op.a, op.b, op.c, op.d, op.colour);
    case Op::Pixel:
      return canvas.bPutPixel(op.a, op.b, op.colour);
  }
}

// 64000 bytes are one frame of 320 x 200. Over random pixels a stray or missing write shows, where
// a plain background could hide it; each call advances `rng`, so successive frames differ.
std::vector<uint8_t> noise(std::mt19937& rng) {
  std::vector<uint8_t> v(64000);
  for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// The frame must hold at least as many bytes as are put in, since the copy checks no length.
void put_frame(kestrun::ColGraph& cg, const std::vector<uint8_t>& bytes) {
  std::ranges::copy(bytes, cg.frame_span().begin());
}

// A copy, not a view: the tests overwrite the same frame before they compare.
std::vector<uint8_t> frame_of(kestrun::ColGraph& cg) {
  const auto f = cg.frame_span();
  return {f.begin(), f.end()};
}

TEST_F(OverlayTest, ARecordStoredOverAnyFrameGivesWhatDrawingGives) {
  // Overlapping shapes of different colours (the last drawn wins), shapes cut by every edge,
  // shapes wholly outside, and nothing at all.
  const std::vector<std::vector<Op>> drawings = {
      {},
      {{Op::Line, 10, 10, 300, 190, 7}, {Op::Line, 300, 10, 10, 190, 9}, {Op::Bar, 100, 80, 220, 120, 3}},
      {{Op::Bar, 100, 80, 220, 120, 3}, {Op::Line, 10, 10, 300, 190, 7}, {Op::Circle, 160, 100, 30, 0, 3}},
      {{Op::Circle, 2, 2, 5, 0, 1},
       {Op::Circle, 318, 198, 3, 0, 2},
       {Op::Ellipse, 300, 20, 30, 25, 4},
       {Op::Ellipse, 10, 190, 30, 5, 5},
       {Op::Line, -40, 50, 400, 60, 6},
       {Op::Line, 160, -500, 170, 900, 8}},
      {{Op::Pixel, -1, 0, 0, 0, 1},
       {Op::Pixel, 320, 0, 0, 0, 1},
       {Op::Line, -10, -10, -1, -1, 2},
       {Op::Bar, 400, 0, 500, 9, 3},
       {Op::Circle, -20, 100, 5, 0, 4},
       {Op::Pixel, 0, 0, 0, 0, 250},
       {Op::Pixel, 319, 199, 0, 0, 251}},
      {{Op::Ellipse, 210, 172, 30, 25, 15},
       {Op::Ellipse, 275, 172, 30, 25, 15},
       {Op::Pixel, 210, 172, 0, 0, 0},
       {Op::Bar, 0, 0, 319, 5, 12},
       {Op::Bar, 319, 199, 0, 195, 13}},
  };
  std::mt19937 rng(3);
  for (std::size_t n = 0; n < drawings.size(); ++n) {
    SCOPED_TRACE(n);
    // The record is made over `first` and stored over `second`. Had it taken up background pixels
    // along with the drawn ones, they would stand out in the second frame.
    const std::vector<uint8_t> first = noise(rng), second = noise(rng);
    put_frame(cg, first);
    for (const Op& op : drawings[n]) apply(cg, op);
    const std::vector<uint8_t> drawn_first = frame_of(cg);

    // Back to the untouched background, so that the recorder starts from the same pixels as the
    // plain drawing did.
    put_frame(cg, first);
    kestrun::PixelRecorder recorder(cg);
    for (const Op& op : drawings[n]) apply(recorder, op);
    kestrun::PixelRecord record;
    recorder.finish(record);
    EXPECT_EQ(frame_of(cg), drawn_first) << "the recorder draws as the frame's primitives do";

    put_frame(cg, second);
    for (const Op& op : drawings[n]) apply(cg, op);
    const std::vector<uint8_t> drawn_second = frame_of(cg);
    put_frame(cg, second);
    record.draw(cg);
    EXPECT_EQ(frame_of(cg), drawn_second) << "stored over another frame";
  }
}

// A bus standing among segments, start, finish, a record with its ghost, and a trail that moved
// and stood; map with trail and the dials on.
void standing_race(kestrun::Game& g) {
  // The fixed seed makes each call build the same race, so a frame that differs after a change
  // differs because of that change.
  std::mt19937 rng(5);
  kestrun::Track& t = g.track;
  t.col = 300;
  for (int i = 0; i < t.col; ++i) {
    const auto at = [&](int spread) {
      // Values run from 5000 - spread to 5000 + spread - 1, here 4550 to 5449. The two axis
      // distances can add up to well over 400 m, so ends fall on both sides of the map's limit.
      return static_cast<uint16_t>(5000 - spread + static_cast<int>(rng() % (2 * spread)));
    };
    t.lin[i] = {at(450), at(450), at(450), at(450)};
  }
  // Its end at 5040 is 39.75 m from the bus, rounded to 40, thus column 160 + 10 = 170. The four
  // metres added below make it 44 and column 171, so that change is visible.
  t.lin[17] = {4950, 4960, 5040, 5030};  // one certainly on the map
  t.startx = 5010;
  t.starty = 4990;
  t.tpr = {5020, 5030, 5030, 5036};
  g.isrec = true;
  g.rectime = 100;
  for (int s = 0; s <= 100; ++s) {
    // Positions in `koord` are sixths of a metre; the largest here, 5100 * 6 = 30600, fits 16
    // bits.
    g.koord[s].X2 = static_cast<uint16_t>((5000 + s) * 6);
    g.koord[s].Y2 = static_cast<uint16_t>((4980 + s / 2) * 6);
  }
  // Filled beyond the clock's 30.5 s, so that adding a second finds a position ready.
  for (int s = 0; s <= 40; ++s) {  // standing from second 20 on
    g.koord[s].X1 = static_cast<uint16_t>((4900 + 5 * std::min(s, 20)) * 6);
    // The remainder shifts the standing bus by at most a third of a metre. Its offsets of 10.25 to
    // 10.58 m round to 10 or 11, and both give map row 102.
    g.koord[s].Y1 = static_cast<uint16_t>((5050 - 2 * std::min(s, 20)) * 6 + s % 3);
  }
  // Half a second is past the frames that renew the gap, so `second` keeps the 0 it is given, and
  // it puts the ghost between seconds 30 and 31.
  g.time = 30.5;
  g.tekbus.x = 5000.25;
  // A point at 5003 is 3.25 m away, rounded to 3: row 100. With the bus at 4999.5 it is 3.5 m,
  // rounded to 4: row 101.
  g.tekbus.y = 4999.75;
  g.tekbus.speed = 12;
  g.tekbus.oborot = 900;
  g.ismap = 2;
  g.ispribor = true;
}

TEST_F(OverlayTest, KeptPartsOfAStandingBusGiveTheFramesDrawnAfresh) {
  const struct {
    const char* what;
    std::function<void(kestrun::Game&)> change;
    // The heading is an argument of the drawing and not part of the game, so the entry that varies
    // it overrides this value and leaves its function empty.
    double heading = 0.3;
  } changes[] = {
      {"nothing", [](kestrun::Game&) {}},
      {"a segment moves four metres", [](kestrun::Game& g) { g.track.lin[17].X2 += 4; }},
      {"a segment's kind", [](kestrun::Game& g) { g.track.lin[3].X1 ^= 0x4000; }},
      {"one segment fewer", [](kestrun::Game& g) { --g.track.col; }},
      {"the start moves", [](kestrun::Game& g) { g.track.startx += 8; }},
      {"the finish moves", [](kestrun::Game& g) { g.track.tpr.Y2 += 9; }},
      {"the bus moves a hair", [](kestrun::Game& g) { g.tekbus.x = std::nextafter(5000.25, 6000.0); }},
      {"the bus moves across a rounding", [](kestrun::Game& g) { g.tekbus.y = 4999.5; }},
      {"the map's row of the bus", [](kestrun::Game& g) { g.YY6 = 90; }},
      {"the map's scale", [](kestrun::Game& g) { g.YY5 = 3; }},
      {"a second of the trail moves", [](kestrun::Game& g) { g.koord[7].X1 += 60; }},
      {"the standing seconds move", [](kestrun::Game& g) { g.koord[30].Y1 += 120; }},
      {"a second is added standing", [](kestrun::Game& g) { g.time += 1; }},
      {"a second is added after a move",
       [](kestrun::Game& g) {
         g.time += 1;
         // Second 31 joins the trail 10 m away from the standing place, unlike in the entry
         // before.
         g.koord[31].X1 += 60;
       }},
      {"the record's path", [](kestrun::Game& g) { g.koord[30].X2 += 60; }},
      {"map without the trail", [](kestrun::Game& g) { g.ismap = 1; }},
      {"the dials' height", [](kestrun::Game& g) { g.YY2 = 20; }},
      {"the dials' marks", [](kestrun::Game& g) { g.YY1 = 18; }},
      {"the text colour", [](kestrun::Game& g) { g.Wht = 31; }},
      {"no dials", [](kestrun::Game& g) { g.ispribor = false; }},
      {"the heading", [](kestrun::Game&) {}, 1.0},
      {"the bus's row on the map", [](kestrun::Game& g) { g.horizont = 104; }},
      {"a quarter second on", [](kestrun::Game& g) { g.time += 0.25; }},
      {"the speed", [](kestrun::Game& g) { g.tekbus.speed = 12.5; }},
      {"the revolutions", [](kestrun::Game& g) { g.tekbus.oborot = 1400; }},
      {"the needles' tails", [](kestrun::Game& g) { g.YY4 = 8; }},
      {"the needles' tips", [](kestrun::Game& g) { g.YY3 = 12; }},
      {"the dials' centre row", [](kestrun::Game& g) { g.YY = 160; }},
  };
  std::mt19937 rng(8);
  // The frame the overlay gives over `under` drawn with a fresh cache, whose kept parts are empty.
  const auto afresh = [&](const kestrun::Game& state, double heading, const std::vector<uint8_t>& under) {
    // Drawing works on a copy, so nothing it writes to the game reaches the state used for the
    // next frame.
    auto g = std::make_unique<kestrun::Game>(state);
    put_frame(cg, under);
    uint16_t second = 0;
    const auto fresh = std::make_unique<kestrun::HudCache>();
    kestrun::DrawOverlay(*g, cg, *fresh, second, heading);
    return frame_of(cg);
  };
  // The parts kept from frame to frame, through every change below.
  const auto kept = std::make_unique<kestrun::HudCache>();
  // A failed ASSERT_EQ leaves only this lambda; the loop over the changes goes on.
  const auto frames_agree = [&](const kestrun::Game& state, double heading, const char* phase) {
    for (int f = 0; f < 3; ++f) {  // drawn, recorded, stored from the record
      const std::vector<uint8_t> under = noise(rng);
      // Must come before the background is put back below, because drawing afresh uses the same
      // frame.
      const std::vector<uint8_t> want = afresh(state, heading, under);
      auto g = std::make_unique<kestrun::Game>(state);
      put_frame(cg, under);
      uint16_t second = 0;
      kestrun::DrawOverlay(*g, cg, *kept, second, heading);
      ASSERT_EQ(frame_of(cg), want) << phase << ", frame " << f;
    }
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    auto state = std::make_unique<kestrun::Game>();
    standing_race(*state);
    // Fills the kept parts from the unchanged race, so the change meets parts worth keeping. As
    // `kept` outlives the loop's turns, this also checks the way back from the previous entry's
    // change.
    frames_agree(*state, 0.3, "before");
    c.change(*state);
    frames_agree(*state, c.heading, "after");
  }
}

}  // namespace
