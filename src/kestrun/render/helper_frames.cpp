/*
 * Folds the separate frames marked in a bit mask into one, keeping the larger byte at each
 * position, so the order of merging does not matter.
 */
#include "kestrun/render/helper_frames.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrun {

void HelperFrames::merge_into(uint8_t* frame, uint32_t drawn) {
  constexpr std::size_t kBytes = kViewColumns * kViewRows;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // With drawn = 5, frames 0 and 2 are merged; frame 1 is neither read nor cleared.
    if ((drawn >> i & 1) == 0) continue;
    uint8_t* const from = frames[i].data();
#if defined(__SSE2__)
    static_assert(kBytes % 16 == 0);
    for (std::size_t k = 0; k < kBytes; k += 16) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
      __m128i* const to = reinterpret_cast<__m128i*>(frame + k);
      _mm_storeu_si128(to, _mm_max_epu8(_mm_loadu_si128(to), m));
      // Zero never wins the maximum; bytes left here would come back in the next merge.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(from + k), _mm_setzero_si128());
    }
#else
    for (std::size_t k = 0; k < kBytes; ++k) frame[k] = std::max(frame[k], from[k]);
    frames[i].fill(0);
#endif
  }
}

}  // namespace kestrun
