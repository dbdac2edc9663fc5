// The PC speaker's sound: a square wave at the requested frequency, or silence. The program's
// thread sets the frequency; the audio thread fills sample buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

namespace pc::sdl {

class SquareWave {
 public:
  SquareWave(int sample_rate, int16_t amplitude) : rate_(sample_rate), amplitude_(amplitude) {}

  // 0 silences; tones at or above half the sample rate cannot be played and are silent too.
  void set_frequency(unsigned hz) { hz_.store(hz, std::memory_order_relaxed); }
  unsigned frequency() const { return hz_.load(std::memory_order_relaxed); }

  // Mono signed 16-bit samples. The phase runs on across buffers and pauses in silence, so a
  // frequency change never clicks mid-wave.
  void fill(std::span<int16_t> out);

 private:
  int rate_;
  int16_t amplitude_;
  std::atomic<unsigned> hz_{0};
  double phase_ = 0;  // 0..1 of one period; the first half is high
};

}  // namespace pc::sdl
