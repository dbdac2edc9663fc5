// The PC speaker's square wave (square_wave.h).
#include "pc/sdl/square_wave.h"

namespace pc::sdl {

void SquareWave::fill(std::span<int16_t> out) {
  const unsigned hz = frequency();
  if (hz == 0 || rate_ <= 0 || hz >= static_cast<unsigned>(rate_) / 2) {
    for (auto& s : out) s = 0;
    return;
  }
  const double step = static_cast<double>(hz) / rate_;
  for (auto& s : out) {
    s = phase_ < 0.5 ? amplitude_ : static_cast<int16_t>(-amplitude_);
    phase_ += step;
    // Subtracting 1 instead of resetting to 0 keeps the fraction, so the pitch does not drift;
    // once is enough because step is below 0.5.
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

}  // namespace pc::sdl
