// The speaker's square wave and the BIOS tick count from the host counter.
#include <gtest/gtest.h>

#include <vector>

#include "pc/sdl/bios_clock.h"
#include "pc/sdl/square_wave.h"

namespace pc::sdl {
namespace {

TEST(SquareWave, HalfAPeriodHighHalfLowAndContinuousAcrossBuffers) {
  SquareWave wave(8000, 1000);
  wave.set_frequency(1000);  // 8 samples a period
  std::vector<int16_t> a(3), b(13);
  wave.fill(a);
  wave.fill(b);
  std::vector<int16_t> all(a);
  all.insert(all.end(), b.begin(), b.end());
  const std::vector<int16_t> expected = {1000, 1000, 1000, 1000, -1000, -1000, -1000, -1000,
                                         1000, 1000, 1000, 1000, -1000, -1000, -1000, -1000};
  EXPECT_EQ(all, expected);
}

TEST(SquareWave, SilenceForNoToneAndForTonesItCannotPlay) {
  for (const unsigned hz : {0u, 4000u, 100000u}) {
    SquareWave wave(8000, 1000);
    wave.set_frequency(hz);
    std::vector<int16_t> out(64, 7);
    wave.fill(out);
    EXPECT_EQ(out, std::vector<int16_t>(64, 0)) << hz;
  }
}

TEST(SquareWave, FrequencyIsKept) {
  SquareWave wave(48000, 3000);
  wave.set_frequency(440);
  std::vector<int16_t> out(48000);
  wave.fill(out);
  int rises = 0;
  for (size_t i = 1; i < out.size(); ++i) rises += out[i - 1] < 0 && out[i] > 0;
  EXPECT_NEAR(rises, 440, 1);
}

TEST(BiosClock, TicksAt1193182Over65536ASecond) {
  const uint64_t ns = 1000000000;
  EXPECT_EQ(bios_ticks(0, ns), 0u);
  EXPECT_EQ(bios_ticks(ns, ns), 18u);
  EXPECT_EQ(bios_ticks(3600 * ns, ns), 65543u);
  EXPECT_EQ(bios_ticks(86400 * ns, ns), 1573042u);
  // A counter running at the timer chip's own rate: one tick every 65536 counts.
  EXPECT_EQ(bios_ticks(65535, 1193182), 0u);
  EXPECT_EQ(bios_ticks(65536, 1193182), 1u);
  // The count wraps at 2^32 like the BIOS doubleword.
  EXPECT_EQ(bios_ticks(((uint64_t{1} << 32) + 5) * 65536, 1193182), 5u);
  // Ten years on a nanosecond counter: no overflow on the way.
  EXPECT_EQ(bios_ticks(315360000 * ns, ns), 1446638470u);
}

}  // namespace
}  // namespace pc::sdl
