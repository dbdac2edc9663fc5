// The track editor: its state (the track being edited with its undo history, the file it came
// from, the scenery, the top view, the tool and what is being drawn) and the program.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "drevan/files.h"
#include "drevan/map_view.h"
#include "drevan/work.h"
#include "trackbuild/checks.h"
#include "wireframer/devices.h"

namespace drevan {

using wireframer::Devices;

enum class Tool { kGround, kLow, kHigh, kArch, kRoad, kSelect, kStart, kFinish, kObjects, kView };

// How the road tool lays its roads.
struct RoadSettings {
  kestrun::SegmentKind kind = kestrun::SegmentKind::LowWall;  // the edges
  int width = 20;                                             // metres between the edges
  int gates = 0;                                              // an arch every so many metres; 0: none
  int step = 20;                                              // the longest piece
};

struct Editor {
  Devices dev;
  std::string name;  // the track file (DOS name, code page 866); empty for a new one not yet named
  Work work;
  Work saved;  // as the files on disk hold it (after opening or the last save)
  History history;
  std::optional<models::TMap> models;
  bool scenery = true;  // objects can be placed and saved
  MapView view;
  Tool tool = Tool::kRoad;
  bool grid = true, snap = true;
  std::vector<bool> selected;  // one flag a segment
  RoadSettings road;
  int model = 1;  // the model the objects tool places

  // What is being drawn: a chain's last point, a road's centre points, a drag.
  std::optional<std::array<int, 2>> chain_last;
  std::vector<trackbuild::Pt> road_points;
  struct Drag {
    enum Kind { kNone, kMove, kBox, kStart, kFinish, kObject, kView, kPan } kind = kNone;
    int sx = 0, sy = 0;         // where it began on the screen
    std::array<int, 2> from{};  // ... in the world, snapped
    Work before;                // the work as it was, for its undo step
    int object = -1;
    bool moved = false;
  } drag;

  std::string message;  // the last word to the user (code page 866)
  int message_colour = 15;
  std::vector<std::string> notes;  // what opening said
  trackbuild::TrackChecks checks;
  bool checks_stale = true;
  bool redraw = true;
  bool quit_requested = false;                                   // the window was asked to close
  bool left_was = false, right_was = false, middle_was = false;  // the buttons' levels in the last frame
  int mx = 0, my = 0;

  explicit Editor(const Devices& d) : dev(d) {}

  bool changed() const { return !(work == saved); }
  // Records an undo step for a change from `before`.
  void commit(const Work& before) {
    if (before == work) return;
    history.changed(before);
    checks_stale = true;
  }
};

// The whole program on `pc` with its own arguments (the PC's options already taken off).
void drevan_main(pc::Pc& pc, const std::vector<std::string>& args);

// Opens `name` into the editor (a name not there starts a new track under it). False with a
// message on the screen when it cannot be opened: the editor then keeps what it had.
bool open_into(Editor& e, const std::string& name);

// The checks of the track as the editor shows them, one line each (code page 866), problems first.
struct CheckLine {
  std::string text;
  bool problem = false;
};
std::vector<CheckLine> check_lines(const Editor& e);
void update_checks(Editor& e);

// The mouse in the top view, one frame: what the tool does with a press, a drag and a release.
void map_mouse(Editor& e, bool left, bool right, bool middle);
// Ends what is being drawn: a chain, or a road (laid when it has two points or more).
void finish_drawing(Editor& e, bool lay_road);
// What the editor draws over the top view now: the selection, what is being drawn.
Overlay overlay_of(const Editor& e);
// The road settings and centre points as a road.
trackbuild::RoadSpec road_spec(const Editor& e, bool closed);

}  // namespace drevan
