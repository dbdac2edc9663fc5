// What the wall painter keeps from frame to frame: its scratch and the wall texture's change lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "kestrun/render/raster.h"

namespace kestrun {

// The wall texture and where its colour changes: changes[] lists, from the top stripe down, each
// stripe j whose colour differs from stripe j - 1's, closed by 0; changes[below[k]] is the first
// of them at or below stripe k.
struct StripeTexture {
  std::array<bool, kTextureStripes> on;
  std::array<uint8_t, kTextureStripes + 1> changes{};
  std::array<uint8_t, kTextureStripes> below{};
  std::size_t count = 0;  // the changes before the closing 0
  // The same list closed by kPastFoot instead of 0: a stripe whose boundary lies below the last
  // row of every column that may spill, so that its runs end on the boundary test alone.
  static constexpr int16_t kPastFoot = -1024;
  std::array<int16_t, kTextureStripes + 1> runs{};
  explicit StripeTexture(const std::array<bool, kTextureStripes>& Texture) : on(Texture) {
    std::size_t n = 0;
    for (std::size_t k = on.size() - 1; k >= 1; --k)
      if (on[k] != on[k - 1]) changes[n++] = static_cast<uint8_t>(k);
    changes[n] = 0;
    count = n;
    for (std::size_t i = 0; i < n; ++i) runs[i] = changes[i];
    runs[n] = kPastFoot;
    for (std::size_t k = 0, i = n; k < on.size(); ++k) {
      while (i > 0 && changes[i - 1] <= k) --i;
      below[k] = static_cast<uint8_t>(i);
    }
  }
};

// The walls' scratch: a group of kGroup neighbouring columns, painted and then composed into the
// frame while the scratch is still in the nearest cache. Column c's row y lies at
// c * kScratchStride + y, with room for a 16-row store from the last row; lo[c]..hi[c] are the
// rows of column c that hold painted (or copied) pixels, lo 255 and hi 0 where there are none.
constexpr int kGroup = 16;
constexpr int kScratchStride = 224;
static_assert(kViewColumns % kGroup == 0);
struct WallScratch {
  alignas(16) std::array<uint8_t, kGroup * kScratchStride> cols{};
  alignas(16) std::array<uint8_t, kGroup> lo{}, hi{};
};

struct WallCache {
  WallScratch scratch;
  std::optional<StripeTexture> texture;  // made for the texture last painted
};

}  // namespace kestrun
