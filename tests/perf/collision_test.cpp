// The collision test passes over the segments whose box misses the bus; its answer must be the one
// of testing every segment.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "kestrun/game/game.h"
#include "kestrun/race/race_frame.h"

namespace {

TEST(Collision, AnswersAsTestingEverySegment) {
  auto game = std::make_unique<kestrun::Game>();
  kestrun::Game& g = *game;
  std::mt19937 rng(7);
  const auto real = [&](double lo, double hi) { return lo + (hi - lo) * (rng() % 1000003) / 1000003.0; };
  int hits = 0;
  for (int n = 0; n < 20000; ++n) {
    // A few segments of every kind, short, long, points, and the bus beside one of them, at its
    // end, a hair over a metre off or right on it.
    g.track.col = 1 + rng() % 6;
    for (int i = 0; i < g.track.col; ++i) {
      const int x = 100 + rng() % 200, y = 100 + rng() % 200, len = std::array{0, 1, 3, 50}[rng() % 4];
      g.track.lin[i] = {
          kestrun::with_kind(static_cast<uint16_t>(x), static_cast<kestrun::SegmentKind>(rng() % 4)),
          static_cast<uint16_t>(y), static_cast<uint16_t>(x + static_cast<int>(rng() % (len + 1))),
          static_cast<uint16_t>(y + static_cast<int>(rng() % (2 * len + 1)) - len)};
    }
    const kestrun::Lines& l = g.track.lin[rng() % g.track.col];
    const double t = real(-0.2, 1.2), off = std::array{0.0, 0.5, 0.999, 1.0, 1.001, 2.0, 2.5}[rng() % 7];
    const double bx = kestrun::x1_of(l) + t * (l.X2 - kestrun::x1_of(l)) + off * (rng() % 2 ? 1 : -1);
    const double by = l.Y1 + t * (l.Y2 - l.Y1) + real(-off, off);
    g.tekbus.x = bx;
    g.tekbus.y = by;
    bool want = false;
    for (int i = 0; i < g.track.col; ++i) {
      const kestrun::Lines& s = g.track.lin[i];
      if (kestrun::kind_of(s) != kestrun::SegmentKind::Arch &&
          kestrun::_near(bx, by, kestrun::x1_of(s), s.Y1, s.X2, s.Y2))
        want = true;
    }
    ASSERT_EQ(kestrun::collides(g), want) << "case " << n << " bus " << bx << " " << by;
    hits += want;
  }
  EXPECT_GT(hits, 2000);
  EXPECT_LT(hits, 18000);
}

}  // namespace
