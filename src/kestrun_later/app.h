// The later program's state while it runs and what every screen draws on: the PC, the 640x480
// graphics library, the mouse unit, the edition's own state (track, results, names, bus), and
// the player's last finished run (shown beside a stored one in the replay viewer).
#pragma once

#include <memory>
#include <string>

#include "graph/graph.h"
#include "kestrun/menu/buttons2.h"
#include "later/state.h"
#include "mouse/mouse.h"
#include "pc/pc.h"

namespace kestrun_later {

struct App {
  explicit App(pc::Pc& p)
      : pc(p),
        graph(p),
        mouse(p),
        st(std::make_unique<later::Later>()),
        last_run(std::make_unique<later::TRecord>()) {}

  pc::Pc& pc;
  graph::Graph graph;
  mouse::Mouse mouse;
  std::unique_ptr<later::Later> st;
  // The player's last run that reached the finish, and its track file (empty: none yet).
  std::unique_ptr<later::TRecord> last_run;
  std::string last_run_track;
  // The track file the opponent `TrRacer` was chosen on (the opponent races only there).
  std::string opponent_track;

  kestrun::Widgets widgets() { return {pc, graph, mouse}; }
};

// One pass of a screen's loop: waits for the next BIOS tick (idling).
void wait_tick(pc::Pc& pc);

// The next key, when one is waiting: the character, or 0 and the scan code for an extended key.
struct Key {
  uint8_t ch = 0, scan = 0;
};
bool read_key(pc::Pc& pc, Key& key);

inline constexpr uint8_t kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9;
inline constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77, kScanHome = 71,
                         kScanEnd = 79, kScanPgUp = 73, kScanPgDn = 81, kScanAltF4 = 107, kScanDelete = 83;

}  // namespace kestrun_later
