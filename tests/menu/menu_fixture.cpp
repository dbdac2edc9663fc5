// The start menu's test fixture (see menu_fixture.h).
#include "menu_fixture.h"

#include <filesystem>

#include "kestrun/menu/menu.h"
#include "pc/headless/headless_backend.h"
#include "support/program_end.h"

namespace menu_test {

namespace fs = std::filesystem;

void MenuTest::SetUp() {
  copy_demo_tracks();
  game_.nick = "Unknown";
}

void MenuTest::copy_demo_tracks() {
  for (const auto& t : kDemoTracks) fs::copy_file(fs::path(KESTRUN_DATA_DIR) / t, dir_.path() / t);
}

// A fresh PC and fresh drivers serve each run, but game_ carries over, so a second run starts from
// the settings the first one left. Only openfile runs inside exit_code_of, which leaves exit_code_
// empty when openfile returns normally.
bool MenuTest::run_menu(const std::string& script) {
  pc_ = pc::headless::make_test_pc(dir_.path(), script);
  EXPECT_NE(pc_, nullptr);
  graph_ = std::make_unique<graph::Graph>(*pc_);
  cg_ = std::make_unique<kestrun::ColGraph>(*pc_);
  mouse_ = std::make_unique<mouse::Mouse>(*pc_);
  sh_.emplace(kestrun::Shell{*pc_, *graph_, *cg_, *mouse_, game_});
  exit_code_.reset();
  kestrun::open_menu_screen(*sh_);
  exit_code_ = testing_support::exit_code_of([&] { kestrun::openfile(*sh_); });
  return !exit_code_;
}

// The page holds one byte a pixel in rows of 640: (350, 22) is index 22 * 640 + 350 = 14430. The
// coordinates are not checked, so they must lie on the screen.
uint8_t MenuTest::at(int x, int y) const {
  return pc_->planar_page(0)[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
}

Pixels MenuTest::colour_in(int colour, int x1, int y1, int x2, int y2) const {
  Pixels out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (at(x, y) == colour) out.insert({x, y});
  return out;
}

// Drawing on a separate PC leaves the menu's screen untouched. The pixels keep their screen
// coordinates, so the set compares directly with colour_in over a rectangle that encloses the
// text.
Pixels MenuTest::reference_text(int x, int y, std::string_view s, int size, bool centred) const {
  testing_support::TempDir scratch;
  auto pc = pc::headless::make_test_pc(scratch.path());
  graph::Graph g(*pc);
  g.initgraph(graph::VgaHi);
  g.settextstyle(graph::SmallFont, graph::HorizDir, size);
  g.settextjustify(graph::LeftText, centred ? graph::CenterText : graph::TopText);
  g.setcolor(15);
  g.outtextxy(x, y, s);
  Pixels out;
  const auto mem = pc->planar_page(0);
  for (size_t i = 0; i < mem.size(); ++i)
    if (mem[i] != 0) out.insert({static_cast<int>(i % 640), static_cast<int>(i / 640)});
  return out;
}

// Uses the same font and direction as reference_text, so click limits can be computed from the
// width.
int MenuTest::reference_width(std::string_view s, int size) const {
  testing_support::TempDir scratch;
  auto pc = pc::headless::make_test_pc(scratch.path());
  graph::Graph g(*pc);
  g.initgraph(graph::VgaHi);
  g.settextstyle(graph::SmallFont, graph::HorizDir, size);
  return g.textwidth(s);
}

}  // namespace menu_test
