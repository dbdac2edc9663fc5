// What the star field keeps from frame to frame: the stars in order of azimuth and the stars of the
// window around the last heading, each made again when its inputs change.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kestrun/game/game.h"

namespace kestrun {

// The stars in order of azimuth (taken modulo a turn), made again whenever an azimuth changes
// (a new star field): only the stars in the window around the heading are then walked. All stars
// are drawn in one colour, so the order they are drawn in changes no pixel.
struct StarOrder {
  static_assert(sizeof(StarPoint) == 4 && kStars % 2 == 0);
  // Two stars a word as they lie in memory; with the heights masked out, their azimuths.
  static constexpr uint64_t kAzimuthBits =
      std::endian::native == std::endian::little ? 0x0000ffff0000ffffULL : 0xffff0000ffff0000ULL;
  uint64_t made = 0;                       // how many times the order was made (0: not yet)
  uint64_t seen = 0;                       // how many times a changed field was seen (0: none yet)
  std::array<uint64_t, kStars / 2> x{};    // the field as last seen, compared a word at a time
  std::array<uint16_t, kStars> index{};    // the stars by ascending azimuth
  std::array<uint16_t, kStars> azimuth{};  // their azimuths, 0..32767

  // Whether the words at `bytes` equal those last seen in the bits of `mask`.
  bool same(const unsigned char* bytes, uint64_t mask) const {
#if defined(__SSE2__)
    static_assert(sizeof(x) % 32 == 0);
    const __m128i m = _mm_set1_epi64x(static_cast<long long>(mask));
    const auto diff = [&](std::size_t k) {
      return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k * 8)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(x.data() + k)));
    };
    __m128i changed = _mm_setzero_si128(), changed2 = _mm_setzero_si128();
    for (std::size_t k = 0; k < x.size(); k += 4) {  // 32 bytes a round
      changed = _mm_or_si128(changed, diff(k));
      changed2 = _mm_or_si128(changed2, diff(k + 2));
    }
    changed = _mm_and_si128(_mm_or_si128(changed, changed2), m);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(changed, _mm_setzero_si128())) == 0xffff;
#else
    uint64_t changed = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
      uint64_t w;
      std::memcpy(&w, bytes + k * sizeof w, sizeof w);
      changed |= w ^ x[k];
    }
    return (changed & mask) == 0;
#endif
  }

  // Notes the field: `seen` counts a change of any star, `made` one of an azimuth (the order is
  // made again).
  void update(const std::array<StarPoint, kStars>& stars) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(stars.data());
    if (seen != 0 && same(bytes, ~uint64_t{0})) return;
    const bool azimuths_same = seen != 0 && same(bytes, kAzimuthBits);
    std::memcpy(x.data(), bytes, sizeof x);
    ++seen;
    if (azimuths_same) return;
    for (int I = 0; I < kStars; ++I) index[static_cast<std::size_t>(I)] = static_cast<uint16_t>(I);
    const auto key = [&](uint16_t i) { return stars[i].X & 32767; };
    std::stable_sort(index.begin(), index.end(), [&](uint16_t a, uint16_t b) { return key(a) < key(b); });
    for (std::size_t k = 0; k < index.size(); ++k) azimuth[k] = static_cast<uint16_t>(key(index[k]));
    ++made;
  }
};

// The stars of the window around one heading whose column lies in the frame, with their
// columns, in the order the window is walked: made again when the heading or the order changes,
// and drawn from while neither does (a bus driving straight or standing). Their rows are worked
// out again whenever a star of the field changed (falling stars move down).
struct VisibleStars {
  uint64_t heading = 0;  // the bits of the heading
  uint64_t order = 0;    // StarOrder::made when made (0: not yet)
  int count = 0;
  std::array<uint16_t, kStars> index{};
  std::array<int16_t, kStars> column{};
  // The listed stars whose pixel lies in the frame, with their rows and offsets in the frame:
  // worked out for StarOrder::seen and the frame's bounds.
  uint64_t rows = 0;  // StarOrder::seen when worked out (0: not for this list)
  unsigned max_x = 0, max_y = 0;
  int shown = 0;
  std::array<int16_t, kStars> shown_column{};
  std::array<double, kStars> shown_row{};
  std::array<uint32_t, kStars> offset{};
};

struct StarCache {
  StarOrder order;
  VisibleStars visible;
};

}  // namespace kestrun
