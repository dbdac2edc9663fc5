// The save paths of the game, the model editor and the later edition, as the hardening tests drive
// them (the picture editor's save goes through the same pc::SafeWriter as these, see the kill test).
#include "save_paths.h"

#include <memory>

#include "formats/models.h"
#include "formats/records.h"
#include "formats/track.h"
#include "graph/graph.h"
#include "kestrun/game/game.h"
#include "kestrun/race/race_frame.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/shell/shell.h"
#include "later/names.h"
#include "later/results.h"
#include "later/track.h"
#include "mouse/mouse.h"
#include "pc/headless/headless_backend.h"
#include "text/cp866.h"

namespace hardening {

namespace {

// The saves need a track that encodes and loads back: col is 2 for the two lin entries filled in,
// and the name matches the file the track record path writes.
kestrun::Track small_track() {
  kestrun::Track t;
  t.col = 2;
  t.lin[0] = {kestrun::with_kind(100, kestrun::SegmentKind::LowWall), 100, 900, 100};
  t.lin[1] = {kestrun::with_kind(100, kestrun::SegmentKind::HighWall), 900, 900, 900};
  t.startx = 500;
  t.starty = 500;
  t.tpr = {400, 400, 600, 450};
  t.name = "T.RC";
  return t;
}

models::TMap model_set(uint8_t count) {
  models::TMap map;
  map.Count = count;
  for (uint8_t m = 0; m < count; ++m) {
    map.Models[m].Name = "model" + std::to_string(m);
    map.Models[m].Count = models::kMaxLines;
    // Adding to a uint8_t gives an int, which a braced list will not narrow by itself, hence the
    // casts.
    for (uint8_t i = 0; i < models::kMaxLines; ++i)
      map.Models[m].Lines[i] = {i, uint8_t(i + 1), uint8_t(i + 2)};
  }
  return map;
}

// A headless PC on the directory and the game's pieces around it, for the saves that take them.
struct Game {
  // Members are built in the order declared, so pc must stay first: the four set up from *pc or
  // bound to it need it to exist, and it is destroyed after them.
  std::unique_ptr<pc::Pc> pc;
  graph::Graph graph;
  kestrun::ColGraph cg;
  mouse::Mouse mouse;
  kestrun::Game game;
  kestrun::Shell sh{*pc, graph, cg, mouse, game};
  explicit Game(const pc::Dos& dos)
      : pc(pc::headless::make_test_pc(dos.root())), graph(*pc), cg(*pc), mouse(*pc) {}
};

Bytes bytes_of(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

}  // namespace

// In the full disk test each save runs after old_bytes have been written to the file, and returns
// true only to claim success. Under the size limit a file may grow just 2 bytes past old_bytes, so
// new contents must be clearly longer: "OLD" is 3 bytes, the limit is 5 and the new name takes 15.
std::vector<SavePath> save_paths() {
  std::vector<SavePath> paths;
  paths.push_back({"track record", "T.RC", kestrun::encode_track(small_track()), [](const pc::Dos& dos) {
                     auto track = kestrun::load_track(dos, "T.RC");
                     if (!track) return false;
                     kestrun::Record rec;
                     rec.time = 900;
                     rec.name = "NEW";
                     rec.path.assign(900, {500, 500});
                     return kestrun::write_record(dos, *track, rec);
                   }});
  paths.push_back({"model set", "S.D3D", models::encode_map(model_set(1)),
                   [](const pc::Dos& dos) { return models::WriteMap(dos, "S.D3D", model_set(9)); }});
  paths.push_back({"Name.txt", "Name.txt", bytes_of("OLD"), [](const pc::Dos& dos) {
                     Game g(dos);
                     g.game.nick = "A NEW LONG NAME";
                     kestrun::save_name(g.sh);
                     // Success is judged from the disk, not from the call: while the file still
                     // holds "OLD" the comparison gives false.
                     return g.pc->dos().get("Name.txt") == bytes_of(g.game.nick);
                   }});
  paths.push_back({"Scrshot.txt", "Scrshot.txt", bytes_of("2 2\r\n0 0 \r\n0 0 \r\n"), [](const pc::Dos& dos) {
                     Game g(dos);
                     g.cg.bInitGraph();
                     return kestrun::write_screenshot(g.pc->dos(), g.cg);
                   }});
  paths.push_back({"names.txt", "names.txt", bytes_of("ANNA\r\n"), [](const pc::Dos& dos) {
                     return later::WriteList(dos, {"ANNA", "BORIS", "CLARA", "DMITRI", "EVA", "FEDOR"});
                   }});
  {
    // The final true sets append, which lets run_case accept a changed file as long as the save
    // reports success. The null save must be replaced before the entry is used.
    SavePath p{"later results", "L.RC", later::TrackBytes(later::NewTrack()), nullptr, true};
    p.save = [](const pc::Dos& dos) {
      later::TTrack t;
      if (!later::OpenMap(dos, "L.RC", t)) return false;
      auto gamer = std::make_unique<later::TRecord>();
      gamer->Time = 300;
      gamer->Name = "NEW";
      gamer->Bus = 1;
      const auto messages = later::StoreResult(dos, "L.RC", t, *gamer);
      // StoreResult answers with messages, so success means this text is absent. It has to match
      // byte for byte, in CP866.
      const std::string failed = std::string("Ваш результат невозможно записать!"_cp);
      return std::find(messages.begin(), messages.end(), failed) == messages.end();
    };
    paths.push_back(std::move(p));
  }
  {
    SavePath p{"Log.txt", "Log.txt", bytes_of("first line\r\n"), nullptr, true};
    p.save = [](const pc::Dos& dos) {
      Game g(dos);
      // Read before AddLog runs, so that it holds the old log alone.
      auto expected = g.pc->dos().get("Log.txt").value_or(Bytes{});
      const std::string line = "a second line that is long enough not to fit";
      kestrun::AddLog(*g.pc, line);
      // Added whole; a part of the line would be a damaged log.
      expected.insert(expected.end(), line.begin(), line.end());
      expected.insert(expected.end(), {'\r', '\n'});
      // A log left at its 12 old bytes gives false, which counts as a reported failure; all 58
      // bytes (12 + 44 + 2) give true. Anything between gives false with a changed file, which
      // run_case calls damaged.
      return g.pc->dos().get("Log.txt") == expected;
    };
    paths.push_back(std::move(p));
  }
  return paths;
}

}  // namespace hardening
