// The rounding helpers at their edges: ties go to the even neighbour, the bounds hold, and values
// that are not finite go where each caller needs them (the view far out, the overlay to 0).
#include "kestrun/game/nearest.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
  double v;
  int view;     // nearest
  int overlay;  // nearest_or_zero
};

TEST(Nearest, EdgeCasesOfBothRoundings) {
  const Case cases[] = {
      {0.0, 0, 0},
      {-0.0, 0, 0},
      {0.5, 0, 0},  // ties to even
      {1.5, 2, 2},
      {2.5, 2, 2},
      {-0.5, 0, 0},
      {-1.5, -2, -2},
      {-2.5, -2, -2},
      {0.49999999999999994, 0, 0},
      {1.0000000001, 1, 1},
      {-199.7, -200, -200},
      {9999999.5, 10000000, 10000000},  // a tie at the overlay's bound: to the even one
      {1e7, 10000000, 10000000},
      {1e7 + 1, 10000001, 10000000},  // past the overlay's bound: held there
      {-1e7 - 1, -10000001, -10000000},
      {1e9, 1000000000, 10000000},
      {1e9 + 1, 1000000000, 10000000},  // past the view's bound: held there
      {-1e9 - 1, -1000000000, -10000000},
      {1e300, 1000000000, 10000000},
      {-1e300, -1000000000, -10000000},
      {kInf, 1000000000, 0},
      {-kInf, -1000000000, 0},
      {kNaN, -1000000000, 0},
      {-kNaN, -1000000000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kestrun::nearest(c.v), c.view) << c.v;
    EXPECT_EQ(kestrun::nearest_or_zero(c.v), c.overlay) << c.v;
  }
}

TEST(Nearest, AnyBoundHoldsBothWays) {
  EXPECT_EQ(kestrun::nearest_within(300.4, 255), 255);
  EXPECT_EQ(kestrun::nearest_within(-300.4, 255), -255);
  EXPECT_EQ(kestrun::nearest_within(kNaN, 255), -255);
  EXPECT_EQ(kestrun::nearest_within(254.5, 255), 254);
  EXPECT_EQ(kestrun::nearest_within(2147483647.0, 2147483647.0), 2147483647);
  EXPECT_EQ(kestrun::nearest_within(-kInf, 2147483647.0), -2147483647);
}

}  // namespace
