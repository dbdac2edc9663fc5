// The reach search of `rctool info`: the grid's cells grow with the area searched against the
// grid's budget, and a coarser grid is only more careful (a gap it cannot see through is closed).
#include "trackbuild/reach.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using kestrun::SegmentKind;

// A corridor 20 m wide from x 100 to 400 closed at both ends, the start at its left end and the
// finish near its right end; with `gap`, a low wall across it at x 200 leaves a 6 m opening.
kestrun::Track corridor(bool gap) {
  kestrun::Track t;
  const std::array<std::array<uint16_t, 4>, 6> walls = {{{100, 90, 400, 90},
                                                         {100, 110, 400, 110},
                                                         {100, 90, 100, 110},
                                                         {400, 90, 400, 110},
                                                         {200, 90, 200, 97},
                                                         {200, 103, 200, 110}}};
  t.col = gap ? 6 : 4;
  for (uint16_t i = 0; i < t.col; ++i) {
    const auto& w = walls[i];
    t.lin[i] = {kestrun::with_kind(w[0], SegmentKind::LowWall), w[1], w[2], w[3]};
  }
  t.startx = 110;
  t.starty = 100;
  t.tpr = {300, 91, 306, 109};
  return t;
}

TEST(Reach, CellsGrowWithTheAreaAgainstTheBudgetAndNarrowGapsClose) {
  // The area searched is 311 x 31 m (5 m of room around everything).
  const auto fine = trackbuild::finish_reachable(corridor(true));
  EXPECT_TRUE(fine.reachable);
  EXPECT_EQ(fine.cell, 1);
  const auto coarse = trackbuild::finish_reachable(corridor(true), 100);
  EXPECT_EQ(coarse.cell, 10);
  EXPECT_FALSE(coarse.reachable);  // 6 m is narrower than a 10 m cell can pass
  const auto open = trackbuild::finish_reachable(corridor(false), 100);
  EXPECT_EQ(open.cell, 10);
  EXPECT_TRUE(open.reachable);
}

}  // namespace
