// A race on a headless PC driven by a pilot: a backend whose clock moves one tick per idle, like
// the headless PC's, and which lets the test act at every idle (keys into the BIOS buffer, mouse
// buttons), at most one input event an idle. Every event is also written down as a line of the
// headless input script, so a drive can be replayed through the real program.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "formats/track.h"
#include "graph/graph.h"
#include "kestrun/game/game.h"
#include "kestrun/race/race.h"
#include "kestrun/race/race_frame.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/shell/shell.h"
#include "mouse/mouse.h"
#include "pc/pc.h"
#include "support/program_end.h"
#include "support/temp_dir.h"

namespace race_test {

class DriverBackend final : public pc::Backend {
 public:
  std::function<void(pc::Pc&)> on_idle;
  uint32_t idle_limit = 400000;  // a run that goes on longer than this has hung
  std::vector<unsigned> speaker_log;
  unsigned speaker_now = 0;

  uint32_t ticks() override { return now; }
  void idle(pc::Pc& pc) override {
    ++now;
    acted = false;
    if (now > idle_limit) {
      ADD_FAILURE() << "the race did not end within " << idle_limit << " ticks";
      pc.halt(99);
    }
    if (on_idle) on_idle(pc);
  }
  void speaker(unsigned hz) override {
    speaker_now = hz;
    speaker_log.push_back(hz);
  }
  void shutdown(pc::Pc&) override {}

  // Input, one event an idle; false when this idle already had one.
  bool stroke(pc::Pc& pc, uint8_t ch, uint8_t scan, const std::string& script_name) {
    if (acted) return false;
    pc.host_key_stroke(ch, scan);
    note("key " + script_name);
    return true;
  }
  bool buttons(pc::Pc& pc, uint8_t mask) {
    if (acted || mask == mask_) return false;
    const uint8_t changed = mask ^ mask_;
    // One button a event, as the script has it.
    const uint8_t bit = (changed & 1) ? 1 : 2;
    mask_ ^= bit;
    pc.host_mouse_buttons(mask_);
    note(std::string((mask_ & bit) ? "press " : "release ") + (bit == 1 ? "left" : "right"));
    return true;
  }
  bool mouse_to(pc::Pc& pc, int x, int y) {
    if (acted) return false;
    pc.host_mouse_absolute(x, y);
    note("mouse " + std::to_string(x) + " " + std::to_string(y));
    return true;
  }
  uint8_t mask() const { return mask_; }

  uint32_t now = 0;
  bool acted = false;
  std::string script;

 private:
  void note(const std::string& line) {
    acted = true;
    const uint32_t gap = now - last_event_ - 1;
    if (gap > 0) script += "wait " + std::to_string(gap) + "\n";
    script += line + "\n";
    last_event_ = now;
  }
  uint8_t mask_ = 0;
  uint32_t last_event_ = 0;
};

inline constexpr const char* kDemoFiles[] = {"training.rc", "training.D3D", "training.RCM", "town.rc",
                                             "town.D3D",    "town.RCM",     "long.rc",      "stand8x8.fnt"};

inline void copy_demo_data(const std::filesystem::path& to) {
  for (const char* f : kDemoFiles)
    std::filesystem::copy_file(std::filesystem::path(KESTRUN_DATA_DIR) / f, to / f,
                               std::filesystem::copy_options::overwrite_existing);
}

struct Vec {
  double x, y;
};

// The centre line of the training loop (data/training.track), driven from the start eastwards.
inline const std::vector<Vec> kTrainingLoop = {{2000, 2000}, {2300, 2000}, {2360, 2060}, {2360, 2240},
                                               {2300, 2300}, {2000, 2300}, {1940, 2240}, {1940, 2060}};

// Follows a closed centre line: steers with the mouse buttons towards a point `lookahead` metres
// ahead along it and keeps the speed near `target_speed` with taps of the throttle key.
struct Pilot {
  std::vector<Vec> line = kTrainingLoop;
  std::size_t segment = 0;  // the segment the bus is on
  double lookahead = 18;
  double target_speed = 45;
  // The throttle key: a character and its scan code, and its script name.
  uint8_t gas_ch = 'e', gas_scan = 18;
  std::string gas_name = "e";
  uint32_t last_gas = 0;

  Vec at(std::size_t i) const { return line[i % line.size()]; }

  // The point `lookahead` metres ahead of the projection of p on the line.
  Vec target(Vec p) {
    // Move on to the next segment once the bus has passed the end of this one.
    for (int k = 0; k < 2; ++k) {
      const Vec a = at(segment), b = at(segment + 1);
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
      if (t > 1) segment = (segment + 1) % line.size();
    }
    const Vec a = at(segment), b = at(segment + 1);
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (len * len), 0.0, 1.0);
    double ahead = lookahead;
    std::size_t s = segment;
    Vec from{a.x + t * dx, a.y + t * dy};
    for (;;) {
      const Vec to = at(s + 1);
      const double left = std::hypot(to.x - from.x, to.y - from.y);
      if (left >= ahead) {
        const double f = ahead / left;
        return {from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
      }
      ahead -= left;
      from = to;
      ++s;
    }
  }

  // One idle of the race loop: buttons first, then the throttle.
  void act(pc::Pc& pc, DriverBackend& be, const kestrun::bus& b) {
    const Vec p{double(b.x), double(b.y)};
    const Vec goal = target(p);
    const double hx = -std::sin(double(b.rotation)), hy = std::cos(double(b.rotation));
    const double gx = goal.x - p.x, gy = goal.y - p.y;
    const double err = std::atan2(hx * gy - hy * gx, hx * gx + hy * gy);
    // Rotation grows with the right button and turns the heading by a positive cross product.
    const uint8_t want = err > 0.04 ? 2 : err < -0.04 ? 1 : 0;
    if (be.buttons(pc, want)) return;
    if (b.speed < target_speed && be.now - last_gas >= 2 && be.stroke(pc, gas_ch, gas_scan, gas_name))
      last_gas = be.now;
  }
};

// The shell of the game on the driver's PC, in a fresh directory holding the demo data.
class RaceTest : public ::testing::Test {
 protected:
  RaceTest() {
    copy_demo_data(dir.path());
    auto be = std::make_unique<DriverBackend>();
    backend = be.get();
    pc::Pc::Options options;
    options.root = dir.str();
    options.seed = 1;
    pc = std::make_unique<pc::Pc>(std::move(be), options);
    graph = std::make_unique<graph::Graph>(*pc);
    cg = std::make_unique<kestrun::ColGraph>(*pc);
    mouse = std::make_unique<mouse::Mouse>(*pc);
    game = std::make_unique<kestrun::Game>();
    sh = std::make_unique<kestrun::Shell>(kestrun::Shell{*pc, *graph, *cg, *mouse, *game});
    game->nick = "Tester";
    game->name = "training.rc";
    game->Texture.fill(true);
  }

  // Runs one race from the menu screen; the exit code when the program ended, else nullopt.
  std::optional<int> race() {
    if (!graph->is_open()) kestrun::open_menu_screen(*sh);
    return testing_support::exit_code_of([&] { kestrun::runfile(*sh); });
  }

  // The standard pilot: space at the first idle, then drive; Enter once the race has ended, Esc
  // once `stop` says so.
  void drive(Pilot& pilot, std::function<bool()> stop = {}) {
    started = false;
    backend->on_idle = [this, &pilot, stop](pc::Pc& p) {
      if (!started) {
        started = backend->stroke(p, ' ', 57, "Space");
        return;
      }
      const kestrun::bus& b = game->tekbus;
      if (ended()) {
        backend->buttons(p, 0);
        backend->stroke(p, 13, 28, "Enter");
        return;
      }
      if (stop && stop()) {
        backend->buttons(p, 0);
        backend->stroke(p, 27, 1, "Esc");
        return;
      }
      pilot.act(p, *backend, b);
    };
  }
  bool ended() const {
    return kestrun::in_finish(game->track.tpr, game->tekbus.x, game->tekbus.y) ||
           (game->taran && !game->cheetund);
  }

  // After a finish whose record could not be stored: the game goes on from the menu, and the
  // next finish stores its record in the track file.
  void expect_the_next_finish_stores_its_record() {
    kestrun::open_menu_screen(*sh);
    Pilot again;
    drive(again);
    race();
    const auto preview = kestrun::read_preview(pc->dos(), "training.rc");
    ASSERT_TRUE(preview && preview->record);
  }

  std::vector<std::string> log_lines() const {
    std::vector<std::string> lines;
    const std::string all = dir.read("Log.txt");
    std::size_t start = 0;
    for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(all.substr(start, end - start));
    return lines;
  }

  testing_support::TempDir dir;
  DriverBackend* backend = nullptr;
  std::unique_ptr<pc::Pc> pc;
  std::unique_ptr<graph::Graph> graph;
  std::unique_ptr<kestrun::ColGraph> cg;
  std::unique_ptr<mouse::Mouse> mouse;
  std::unique_ptr<kestrun::Game> game;
  std::unique_ptr<kestrun::Shell> sh;
  bool started = false;
  int frames_at_cap = 0;
};

}  // namespace race_test
