// Fuzzes what the later program draws from the three files of a track: any bytes read leniently
// as a track, a model set and objects, drawn in the first-person view from the start and from a
// point of the input, and on the map; every pixel written stays a colour of the 16.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "graph/graph.h"
#include "kestrun_later/map_view.h"
#include "kestrun_later/view3d.h"
#include "later/track.h"
#include "pc/headless/headless_backend.h"

using namespace later;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Cursor in(data, size);
  const std::size_t track_size = in.byte() * 8u + in.byte(), models_size = in.byte() * 2u,
                    objects_size = in.byte() * 4u;
  const auto track = in.take(track_size), models = in.take(models_size), objects = in.take(objects_size);
  fuzz_support::put("F.RC", Bytes(track.begin(), track.end()));
  fuzz_support::put("F.D3D", Bytes(models.begin(), models.end()));
  fuzz_support::put("F.RCM", Bytes(objects.begin(), objects.end()));
  TTrack t = NewTrack();
  fuzz_support::require(OpenMap(fuzz_support::dos(), "F.RC", t));
  std::vector<uint8_t> page(640 * 480, 0);
  kestrun_later::WorldView view;
  view.draw(page, t, kestrun_later::driver_eye(t.StartX, t.StartY, -t.Heading, 5.0));
  const double x = in.word(), y = in.word(), a = in.word() / 100.0;
  view.draw(page, t, {x, y, a}, std::vector<kestrun_later::ViewBus>{{x + 10, y, a, 5, 1}});
  for (const uint8_t p : page) fuzz_support::require(p < 16);
  // The map: a headless PC's 640x480 screen.
  static pc::Pc* screen = [] {
    static auto p = pc::headless::make_test_pc(fuzz_support::scratch_dir());
    return p.get();
  }();
  graph::Graph g(*screen);
  g.initgraph(graph::VgaHi);
  kestrun_later::draw_track_map(g, kestrun_later::MapFrame::fit(0, 0, 300, 300, t), t);
  return 0;
}
