// The gap to the record run: `Nearest` over seconds 0 .. rectime - 3 (ties to the earlier
// second, entry 0 the point (0, 0)), renewal only in the first frames of a second, and the text
// with its sign and two-digit minutes and seconds.
#include "kestrun/hud/gap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "kestrun/game/number_text.h"
#include "kestrun/hud/overlay.h"
#include "kestrun/shell/shell.h"
#include "overlay_fixture.h"
#include "text/cp866.h"

namespace {

using overlay_test::OverlayTest;

// A record of T seconds driven eastwards from (5000, 5000) at 10 m/s: second s at 5000 + 10 s.
void eastward_record(kestrun::Game& game, uint16_t T) {
  game.isrec = true;
  game.rectime = T;
  for (int s = 1; s < T; ++s) game.koord[s] = {0, 0, static_cast<uint16_t>((5000 + 10 * s) * 6), 5000 * 6};
}

TEST(Gap, DstIsTheSquaredDistance) {
  EXPECT_DOUBLE_EQ(kestrun::Dst(1, 2, 4, 6), 25);
  EXPECT_DOUBLE_EQ(kestrun::Dst(-1, -1, -1, -1), 0);
}

TEST(Gap, NearestSearchesSecondsZeroToRectimeMinusThree) {
  auto game = std::make_unique<kestrun::Game>();
  eastward_record(*game, 10);
  struct Case {
    double bx;
    uint16_t second;
  };
  const Case cases[] = {
      {5000, 1},             // on the start line: second 1 (10 m), not second 0, which is the point (0, 0)
      {5031, 3}, {5035, 3},  // exactly between 3 and 4: the earlier second
      {5090, 7},             // at second 9 of a 10-second record: only 0..7 are searched
      {9999, 7},
  };
  for (const Case& c : cases) {
    game->tekbus.x = c.bx;
    game->tekbus.y = 5000;
    uint16_t second = 999;
    kestrun::Nearest(*game, second);
    EXPECT_EQ(second, c.second) << c.bx;
  }
  // Near (0, 0) the unfilled entry 0 wins.
  game->tekbus.x = game->tekbus.y = 1;
  uint16_t second = 999;
  kestrun::Nearest(*game, second);
  EXPECT_EQ(second, 0);
}

TEST(Gap, NearestAnswersAsThePlainSearchWhateverThePathWasBefore) {
  // The search keeps the path's metres from call to call: a second changed since, a longer
  // record, a bus on a tie or nowhere must still give the plain rule's answer.
  const auto plain = [](const kestrun::Game& g) {
    const double bx = static_cast<double>(g.tekbus.x), by = static_cast<double>(g.tekbus.y);
    const int last = std::min<int>(g.rectime, kestrun::kPathSeconds + 1) - 3;
    double smallest = 0;
    uint16_t best = 0;
    for (int I = 0; I <= last; ++I) {
      const double x = g.koord[I].X2 / 6.0, y = g.koord[I].Y2 / 6.0;
      const double E = (bx - x) * (bx - x) + (by - y) * (by - y);
      if (I == 0 || E < smallest) smallest = E, best = static_cast<uint16_t>(I);
    }
    return best;
  };
  auto game = std::make_unique<kestrun::Game>();
  std::mt19937 rng(4);
  for (int round = 0; round < 400; ++round) {
    kestrun::Game& g = *game;
    g.rectime = static_cast<uint16_t>(3 + rng() % 2100);
    for (int n = static_cast<int>(rng() % 40); n > 0; --n) {  // a few seconds change
      kestrun::Lines& k = g.koord[rng() % g.koord.size()];
      (rng() % 2 ? k.X2 : k.Y2) = static_cast<uint16_t>(rng() % 3 ? 30000 + rng() % 600 : rng());
    }
    const kestrun::Lines& on = g.koord[rng() % g.koord.size()];
    switch (round % 4) {
      case 0:  // on a second of the path
        g.tekbus.x = on.X2 / 6.0;
        g.tekbus.y = on.Y2 / 6.0;
        break;
      case 1:
        g.tekbus.x = 5000 + static_cast<double>(rng() % 1000) / 10;
        g.tekbus.y = 5000 + static_cast<double>(rng() % 1000) / 10;
        break;
      case 2:
        g.tekbus.x = round % 8 == 2 ? std::nan("") : 1e300;
        g.tekbus.y = 5000;
        break;
      default:  // the path's first second copied further on: a tie
        g.koord[1 + rng() % 50] = g.koord[0];
        g.tekbus.x = g.koord[0].X2 / 6.0 + 0.5;
        g.tekbus.y = g.koord[0].Y2 / 6.0;
    }
    uint16_t second = 9999;
    kestrun::Nearest(g, second);
    ASSERT_EQ(second, plain(g)) << "round " << round;
  }
}

TEST(Gap, ShortRecords) {
  auto game = std::make_unique<kestrun::Game>();
  game->tekbus.x = game->tekbus.y = 5000;
  for (const uint16_t T : {1, 2}) {
    eastward_record(*game, T);
    uint16_t second = 77;
    kestrun::Nearest(*game, second);
    EXPECT_EQ(second, 77) << "nothing to search: unchanged";
    game->time = 4.0;
    kestrun::renew_gap(*game, second);
    EXPECT_EQ(second, 0) << "the overlay counts from second 0, not from an earlier track's second";
  }
  eastward_record(*game, 3);  // only second 0, the point (0, 0)
  uint16_t second = 77;
  kestrun::Nearest(*game, second);
  EXPECT_EQ(second, 0);
}

TEST(Gap, RenewalFrames) {
  struct Case {
    double time;
    bool renews;
  };
  const Case cases[] = {{0, true}, {3.054, true}, {3.056, false}, {3.5, false}, {2000, true}, {0.99, false}};
  for (const Case& c : cases) EXPECT_EQ(kestrun::gap_renewal_frame(c.time), c.renews) << c.time;
}

TEST(Gap, Texts) {
  struct Case {
    uint16_t second;
    double time;
    std::string_view text;
  };
  const Case cases[] = {
      {13, 10, "Отрыв: +00.03"_cp},     // 3 s ahead of the record run
      {5, 75, "Отрыв: -01.10"_cp},      // 70 s behind
      {5, 5, "Отрыв: +00.00"_cp},       // level counts as ahead
      {5, 5.4, "Отрыв: -00.00"_cp},     // the sign is that of the unrounded gap
      {100, 30.5, "Отрыв: +01.10"_cp},  // 69.5 -> 70
      {0, 2000, "Отрыв: -33.20"_cp},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kestrun::gap_text(c.second, c.time), c.text) << c.second << " " << c.time;
}

TEST(Gap, NumbersAreWrittenAsEveryRaceText) {
  // The gap and the clock write their numbers into a buffer; they must read as the shell's instr.
  for (const int a : {0, 5, 9, 10, 59, 99, 100, 16666, -1, -9, -10, -16666, INT_MAX, INT_MIN}) {
    char buf[16];
    EXPECT_EQ(std::string(buf, kestrun::put_two_digits(buf, a)), kestrun::instr(a)) << a;
  }
  EXPECT_EQ(kestrun::gap_text(0, 1e9), "Отрыв: -16666.40"_cp);  // the gap is bounded to a million seconds
  EXPECT_EQ(kestrun::clock_text(-65.4), "0-1.0-5");
}

TEST_F(OverlayTest, GapDrawnWithTheLastRenewedSecond) {
  eastward_record(*game, 100);
  game->ispribor = false;
  uint16_t second = 0;
  auto gap_shown = [&](double time, double bx) {
    clear();
    game->time = time;
    game->tekbus.x = bx;
    kestrun::DrawOverlay(*game, cg, second, 0);
    return text_at(10, 189, 13, 15);
  };
  // At 10.0 s the bus is at the record's second 13: 3 s ahead.
  EXPECT_EQ(gap_shown(10.0, 5130), std::string("Отрыв: +00.03"_cp));
  EXPECT_EQ(second, 13);
  // Later in the same second the bus has reached second 20, but the gap keeps second 13.
  EXPECT_EQ(gap_shown(10.5, 5200), std::string("Отрыв: +00.02"_cp));  // 2.5 -> 2
  EXPECT_EQ(second, 13);
  // The first frame of the next second renews it.
  EXPECT_EQ(gap_shown(11.01, 5200), std::string("Отрыв: +00.09"_cp));
  EXPECT_EQ(second, 20);
  // 70 s behind.
  EXPECT_EQ(gap_shown(75.0, 5050), std::string("Отрыв: -01.10"_cp));
}

TEST_F(OverlayTest, GapKeptWithTheGameFromFrameToFrame) {
  eastward_record(*game, 100);
  game->ispribor = false;
  game->time = 10.0;
  game->tekbus.x = 5130;
  kestrun::DrawOverlay(*game, cg, 0);
  clear();
  game->time = 10.5;
  game->tekbus.x = 5200;
  kestrun::DrawOverlay(*game, cg, 0);
  EXPECT_EQ(text_at(10, 189, 13, 15), std::string("Отрыв: +00.02"_cp));
}

TEST_F(OverlayTest, NoGapWithoutARecord) {
  eastward_record(*game, 100);
  game->isrec = false;
  game->ispribor = false;
  game->time = 10.0;
  kestrun::DrawOverlay(*game, cg, 0);
  EXPECT_EQ(count_row(15, 189, 0, 150), 0);
}

}  // namespace
