// The race screen's panel below the view: the 3 x 3 control field drawn small with the pointer's
// cell, road speed, engine speed, the gear (with the automatic's selection), engine heat and the
// power it leaves, the race time, the distance, the frame-overrun marks and a small map with the
// bus and the opponent.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "graph/graph.h"
#include "kestrun_later/map_view.h"
#include "kestrun_later/view3d.h"
#include "later/busobj.h"
#include "later/record.h"
#include "later/track.h"

namespace kestrun_later {

inline constexpr int kPanelTop = kViewHeight;

// The gear as shown: "R", "N" or the number.
std::string gear_text(int8_t index);

class Instruments {
 public:
  struct Reading {
    const later::BusObj* bus = nullptr;
    const later::TRecord* gamer = nullptr;
    int16_t Mx = 0, My = 0;  // the pointer in the control field
    std::optional<ViewBus> opponent;
  };
  // A new race on `track`: the small map is drawn afresh on the next frame.
  void start(const later::TTrack& track) {
    track_ = &track;
    map_pixels_.clear();
    panel_pixels_.clear();
  }
  void draw(graph::Graph& g, std::span<uint8_t> page, const Reading& r);
  void draw_overrun(graph::Graph& g, int marks);

 private:
  // The panel's fixed part (face, frames, labels; those of the readings when `readings`) drawn
  // once and copied back on every frame.
  void restore_panel(graph::Graph& g, std::span<uint8_t> page, bool readings);
  static void draw_fixed(graph::Graph& g, bool readings);
  static void draw_field(graph::Graph& g, int16_t Mx, int16_t My);
  static void draw_readings(graph::Graph& g, const later::TBus& b, const later::TRecord& gamer);
  void draw_map(graph::Graph& g, std::span<uint8_t> page, const Reading& r);
  const later::TTrack* track_ = nullptr;
  MapFrame map_;
  std::vector<uint8_t> map_pixels_;    // the map box with the track, kept for the race
  std::vector<uint8_t> panel_pixels_;  // rows kPanelTop.. of the page with the fixed part
  bool panel_readings_ = false;
};

}  // namespace kestrun_later
