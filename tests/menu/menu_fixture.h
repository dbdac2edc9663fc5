// A headless game shell in a fresh directory holding the demo tracks, the start menu run on it
// with a script, and helpers that read the menu screen back and draw reference texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graph.h"
#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"
#include "kestrun/shell/shell.h"
#include "mouse/mouse.h"
#include "pc/pc.h"
#include "support/temp_dir.h"

namespace menu_test {

struct Pixel {
  int x, y;
  bool operator<(const Pixel& o) const { return y != o.y ? y < o.y : x < o.x; }
  bool operator==(const Pixel&) const = default;
};
using Pixels = std::set<Pixel>;

// The demo tracks in the order the list shows them.
inline const std::vector<std::string> kDemoTracks = {"long.rc", "town.rc", "training.rc"};

class MenuTest : public ::testing::Test {
 protected:
  // Copies the demo tracks into the directory (unless told not to).
  void SetUp() override;
  void copy_demo_tracks();

  // Runs openfile once with the script; true when it returned (a race would follow), false
  // when the program ended (exit_code says how).
  bool run_menu(const std::string& script);

  uint8_t at(int x, int y) const;
  // Pixels of one colour inside a rectangle (inclusive).
  Pixels colour_in(int colour, int x1, int y1, int x2, int y2) const;
  // What the graphics library draws for a text at (x, y), left-justified, vertically centred
  // or top-aligned, at a size, on a clean screen of its own.
  Pixels reference_text(int x, int y, std::string_view s, int size, bool centred = true) const;
  int reference_width(std::string_view s, int size = 4) const;

  testing_support::TempDir dir_;
  kestrun::Game game_;
  std::unique_ptr<pc::Pc> pc_;
  std::unique_ptr<graph::Graph> graph_;
  std::unique_ptr<kestrun::ColGraph> cg_;
  std::unique_ptr<mouse::Mouse> mouse_;
  std::optional<kestrun::Shell> sh_;
  std::optional<int> exit_code_;
};

}  // namespace menu_test
