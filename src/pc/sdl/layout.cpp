// Placement of the picture in the window and the mapping back from window points (layout.h).
#include "pc/sdl/layout.h"

#include <algorithm>
#include <cmath>

namespace pc::sdl {

BaseSize base_size(int frame_width, double display_aspect) {
  if (frame_width <= 0 || !(display_aspect > 0)) return {};
  return {frame_width, static_cast<int>(std::lround(frame_width / display_aspect))};
}

Rect picture_rect(int out_w, int out_h, int frame_width, double display_aspect, Scaling scaling) {
  const BaseSize base = base_size(frame_width, display_aspect);
  if (out_w <= 0 || out_h <= 0 || base.w <= 0 || base.h <= 0) return {};
  Rect r;
  const int k = scaling == Scaling::kWhole ? std::min(out_w / base.w, out_h / base.h) : 0;
  if (k >= 1) {
    r.w = k * base.w;
    r.h = k * base.h;
  } else if (static_cast<long long>(out_w) * base.h <= static_cast<long long>(out_h) * base.w) {
    // The window is narrower than the picture's aspect: the width decides.
    r.w = out_w;
    r.h = std::max(1, static_cast<int>(static_cast<long long>(out_w) * base.h / base.w));
  } else {
    r.h = out_h;
    r.w = std::max(1, static_cast<int>(static_cast<long long>(out_h) * base.w / base.h));
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

Point map_to_range(const Rect& picture, int px, int py, int range_w, int range_h) {
  if (picture.w <= 0 || picture.h <= 0 || range_w <= 0 || range_h <= 0) return {};
  // Floor division, so points left of or above the picture land on 0 after the clamp.
  const auto scale = [](int offset, int size, int range) {
    const long long v = static_cast<long long>(offset) * range;
    const long long q = v >= 0 ? v / size : -((-v + size - 1) / size);
    return static_cast<int>(std::clamp<long long>(q, 0, range - 1));
  };
  return {scale(px - picture.x, picture.w, range_w), scale(py - picture.y, picture.h, range_h)};
}

Point point_of_unit(const Rect& picture, int ux, int uy, int range_w, int range_h) {
  if (picture.w <= 0 || picture.h <= 0 || range_w <= 0 || range_h <= 0) return {picture.x, picture.y};
  // The unit u covers the output offsets from ceil(u * size / range) up to before
  // ceil((u + 1) * size / range); the middle of that run maps back to u.
  const auto middle = [](int u, int size, int range) {
    const long long first = (static_cast<long long>(std::clamp(u, 0, range - 1)) * size + range - 1) / range;
    const long long next =
        (static_cast<long long>(std::clamp(u, 0, range - 1) + 1) * size + range - 1) / range;
    return static_cast<int>(next > first ? (first + next - 1) / 2 : first);
  };
  return {picture.x + middle(ux, picture.w, range_w), picture.y + middle(uy, picture.h, range_h)};
}

Point driver_to_frame(int dx, int dy, int screen_w, int screen_h, int frame_w, int frame_h) {
  if (screen_w <= 0 || screen_h <= 0) return {};
  return {static_cast<int>(static_cast<long long>(dx) * frame_w / screen_w),
          static_cast<int>(static_cast<long long>(dy) * frame_h / screen_h)};
}

}  // namespace pc::sdl
