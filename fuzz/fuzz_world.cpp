// Fuzz target for the race view: random tracks, model sets and object lists drawn by ShowWorld
// (the world and the overlay) from random positions and headings with random view settings. The
// frame is a heap buffer of exactly 320x200 bytes, so ASan catches any write outside it; UBSan
// catches bad conversions of far-off coordinates; the fuzzer's timeout catches a hang.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "formats/models.h"
#include "formats/objects.h"
#include "fuzz_support.h"
#include "kestrun/game/game.h"
#include "kestrun/race/show_world.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/render/view.h"
#include "race_screen.h"

namespace {

// The race screen with a font whose every glyph row has ink, so the overlay's text draws.
struct Screen : fuzz_support::RaceScreen {
  Screen() {
    fuzz_support::put("stand8x8.fnt", std::string(2048, '\x5a'));
    cg.bReadCharTable("stand8x8.fnt");
  }
};

double coordinate(fuzz_support::Cursor& in) {
  // Mostly inside the field, sometimes far outside it, sometimes not a number at all.
  const uint8_t how = in.byte();
  const int16_t w = in.word();
  if (how == 255) return std::nan("");
  if (how == 254) return INFINITY;
  if (how >= 240) return w * 1e6;
  return static_cast<uint16_t>(w) % 12000 - 1000 + (how & 15) / 16.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Screen screen;
  fuzz_support::Cursor in(data, size);
  auto game = std::make_unique<kestrun::Game>();
  kestrun::Game& g = *game;
  // Settings.
  const uint8_t flags = in.byte();
  g.isob = flags & 1;
  g.ispribor = flags & 2;
  g.IsStars = flags & 4;
  g.GrStarFall = flags & 8;
  g.Mono = flags & 16;
  g.isrec = flags & 32;
  g.GrWalls = flags & 64;
  g.GrSky = flags & 128;
  g.rassto = static_cast<uint8_t>(in.byte() % 4);
  g.ScC = static_cast<uint8_t>(in.byte() % 5);
  g.ismap = static_cast<uint8_t>(in.byte() % 3);
  g.He = in.byte();
  g.busnum = static_cast<uint8_t>(in.byte() % 5);
  g.time = static_cast<uint16_t>(in.word()) % 32001 / 16.0;  // a race ends at 2000 s
  g.timer = in.byte();
  g.rectime = static_cast<uint16_t>(in.word());
  g.MinSekond = static_cast<uint16_t>(in.word());
  g.tekbus.speed = in.word() / 8.0L;
  for (std::size_t k = 0; k < g.Texture.size(); ++k) g.Texture[k] = (k + flags) % 3 != 0;
  for (auto& s : g.Spd) s = in.byte();
  for (std::size_t k = 0; k < g.Stars.size() && in.left() > 0; k += 7) g.Stars[k] = {in.word(), in.word()};
  for (std::size_t s = 0; s < 16; ++s) {
    auto& p = g.koord[(static_cast<uint16_t>(in.word()) % g.koord.size())];
    p = {static_cast<uint16_t>(in.word()), static_cast<uint16_t>(in.word()), static_cast<uint16_t>(in.word()),
         static_cast<uint16_t>(in.word())};
  }
  // The track: segments of every kind, the start, the finish and the colours.
  kestrun::Track& t = g.track;
  t.name = "W.RC";
  t.col = static_cast<uint16_t>(in.byte() % 97);
  for (std::size_t i = 0; i < t.col; ++i) {
    const uint16_t x1 = static_cast<uint16_t>(in.word());
    t.lin[i] = {kestrun::with_kind(static_cast<uint16_t>(x1 % 10000), kestrun::SegmentKind(x1 >> 14)),
                static_cast<uint16_t>(static_cast<uint16_t>(in.word()) % 10000),
                static_cast<uint16_t>(static_cast<uint16_t>(in.word()) % 10000),
                static_cast<uint16_t>(static_cast<uint16_t>(in.word()) % 10000)};
  }
  t.tpr = {static_cast<uint16_t>(in.word()), static_cast<uint16_t>(in.word()),
           static_cast<uint16_t>(in.word()), static_cast<uint16_t>(in.word())};
  t.fin = kestrun::finish_sides(t.tpr);
  t.iscolor = t.qcolors = flags & 2;
  for (std::size_t k = 0; k < 4; ++k) {
    t.r[k] = in.byte();
    t.g[k] = in.byte();
    t.b[k] = in.byte();
  }
  // The scenery: a model set and an object list read from the rest of the input.
  const std::size_t map_size = in.byte() * 4u;
  const auto map_bytes = in.take(map_size);
  if (models::decode_map(map_bytes, g.scenery.Map)) {
    std::array<uint8_t, 3> colour{};
    g.scenery.IsObjects = kestrun::decode_objects(in.rest(), static_cast<uint8_t>(g.scenery.Map.Count),
                                                  g.scenery.Objects, colour);
  }
  const double X = coordinate(in), Y = coordinate(in);
  const double Alpha = in.word() / 1024.0;
  if (g.isrec && g.time > 1 && g.rectime > 1) kestrun::SetRacer(g);
  screen.cg.bBar(0, 0, 319, 199, 0);
  kestrun::ShowWorld(g, screen.cg, X, Y, Alpha);
  return 0;
}
