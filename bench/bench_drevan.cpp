// The track editor's costs: redrawing the top view of a 3000-segment track with 255 objects of
// 30-line models at every zoom (the view is drawn again whenever the pointer moves, so this is
// what keeps panning smooth), and the checks run after every change, on a winding road of 3000
// segments and on 3000 segments strewn over the whole field.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "drevan/map_view.h"
#include "graph/graph.h"
#include "pc/headless/headless_backend.h"
#include "trackbuild/checks.h"
#include "trackbuild/road.h"

namespace {

// A road winding out from the field's centre: its walls make 3000 segments.
drevan::Work winding_road() {
  trackbuild::RoadSpec spec;
  // The centre line is a spiral: each point turns 0.11 rad further and lies 9 farther out, so the
  // radius runs from 150 to 3741 and the road stays between 1259 and 8741 on both axes, inside the
  // field.
  for (int i = 0; i < 400; ++i) {
    const double a = i * 0.11, r = 150 + i * 9.0;
    spec.centre.push_back({5000 + r * std::cos(a), 5000 + r * std::sin(a)});
  }
  spec.edges = {{kestrun::SegmentKind::LowWall, 10}};
  spec.step = 12;
  std::vector<trackbuild::RoadSegment> made;
  trackbuild::RoadError why;
  trackbuild::build_road(spec, made, why);
  drevan::Work w;
  // Segments past kMaxSegments are dropped, and a road that gives fewer is filled up with copies
  // of its last one, so the count is the same however build_road divides the walls.
  for (std::size_t i = 0; i < made.size() && w.doc.segments.size() < kestrun::kMaxSegments; ++i)
    w.doc.segments.push_back(
        {kestrun::with_kind(made[i].x1, made[i].kind), made[i].y1, made[i].x2, made[i].y2});
  while (w.doc.segments.size() < kestrun::kMaxSegments) w.doc.segments.push_back(w.doc.segments.back());
  w.doc.startx = static_cast<int16_t>(spec.centre[0].x);
  w.doc.starty = static_cast<int16_t>(spec.centre[0].y);
  // The finish is a 20 by 20 square around centre point 300, so it lies on the road itself: angle
  // 33 rad and radius 2850 give about (4962, 7849), and the box 4952, 7839 to 4972, 7859.
  const auto end = spec.centre[300];
  w.doc.finish = {uint16_t(end.x - 10), uint16_t(end.y - 10), uint16_t(end.x + 10), uint16_t(end.y + 10)};
  return w;
}

// Scatters short segments with a fixed seed, so repeated runs measure the same track. The kinds
// alternate between 1 and 2, and the clamp keeps far ends on the field: x = 9990 with a length of
// 40 ends at 9999, and a negative end becomes 0 instead of wrapping in uint16_t.
drevan::Work strewn() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> at(0, 9999), len(-60, 60);
  drevan::Work w;
  for (int i = 0; i < kestrun::kMaxSegments; ++i) {
    const int x = at(rng), y = at(rng);
    w.doc.segments.push_back({kestrun::with_kind(uint16_t(x), kestrun::SegmentKind(1 + i % 2)), uint16_t(y),
                              uint16_t(std::clamp(x + len(rng), 0, 9999)),
                              uint16_t(std::clamp(y + len(rng), 0, 9999))});
  }
  w.doc.finish = {9000, 9000, 9020, 9020};
  w.doc.startx = 1000;
  w.doc.starty = 1000;
  return w;
}

// 255 objects near the centre, of 10 models of 30 lines each.
void add_scenery(drevan::Work& w, models::TMap& map) {
  map.Count = 10;
  for (int m = 0; m < 10; ++m) {
    map.Models[m].Count = 30;
    for (int l = 0; l < 30; ++l)
      map.Models[m].Lines[l] =
          models::T3DPoint::from_ends(l % 16, (l * 3) % 16, 15, (l * 7) % 16, (l * 5) % 16, 0);
  }
  // Model numbers count from 1. The objects stand in rows of 16, 1.5 apart, with the fraction cut
  // off: k = 17 is model 8 at (4991, 4991).
  for (int k = 0; k < 255; ++k)
    w.objects.objects.push_back(
        {uint8_t(1 + k % 10), int16_t(4990 + (k % 16) * 1.5), int16_t(4990 + (k / 16) * 1.5), uint8_t(k)});
}

// The members' order matters: g is built on *pc, so pc must come first and is destroyed last.
struct Screen {
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(".");
  graph::Graph g{*pc};
  Screen() { g.initgraph(graph::VgaHi); }
};

// Everything but draw_map is set up before the timed loop. The benchmark's argument is the zoom,
// which also indexes kScales for the label.
void BM_TopView(benchmark::State& state, drevan::Work (*make)()) {
  Screen s;
  drevan::Work w = make();
  models::TMap map;
  add_scenery(w, map);
  drevan::MapView v;
  v.zoom = static_cast<int>(state.range(0));
  drevan::Overlay o;
  // Every third segment is marked, 1000 of 3000, so drawing selected ones is part of the cost. The
  // overlay keeps only a pointer, so the vector must outlive the loop.
  std::vector<bool> selected(w.doc.segments.size(), false);
  for (std::size_t i = 0; i < selected.size(); i += 3) selected[i] = true;
  o.selected = &selected;
  for (auto _ : state) {
    drevan::draw_map(s.g, v, w, &map, o);
    benchmark::DoNotOptimize(s.pc->planar_page(0).data());
  }
  state.SetLabel(std::to_string(drevan::kScales[static_cast<std::size_t>(v.zoom)]) + " m/pixel");
}

void BM_Checks(benchmark::State& state, drevan::Work (*make)()) {
  const drevan::Work w = make();
  const trackbuild::TrackShape shape{w.doc.segments, w.doc.startx, w.doc.starty, w.doc.heading, w.doc.finish};
  bool reachable = false;
  for (auto _ : state) {
    const auto c = trackbuild::check_track(shape);
    // An empty reach counts as not reachable; it is tested before it is read.
    reachable = c.reach && c.reach->reachable;
    benchmark::DoNotOptimize(c);
  }
  state.SetLabel(reachable ? "finish reachable" : "finish not reachable");
}

// DenseRange includes both ends, so this makes ten runs, one for each zoom from 0 to 9.
BENCHMARK_CAPTURE(BM_TopView, winding_road, winding_road)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TopView, strewn, strewn)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Checks, winding_road, winding_road)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Checks, strewn, strewn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
