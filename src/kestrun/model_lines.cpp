// The model lines of the first-person view (see raster.h): a model pixel is written only over a
// lower palette index, so the order in which lines and pixels are drawn never matters.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "kestrun/raster.h"
#include "kestrun/raster_walk.h"

namespace kestrun {

using namespace raster_walk;

void Raster::GreatLine(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  if (std::abs(X1 - X2) >= std::abs(Y3 - Y4))
    GreatLineHor(X1, Y3, Y1, X2, Y4, Y2);
  else
    GreatLineVer(X1, Y3, Y1, X2, Y4, Y2);
}

void Raster::GreatLineHor(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  // Model pixels go only into the frame: without one the line draws nothing.
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
  Span s{X1, Y1, X2, Y2, Y3, Y4};
  order(s);
  const auto& Walls = buf.Walls();
  // Whether a model pixel lands follows no pattern: each column is worked out whole and its
  // pixel written back unchanged where it does not land, without a branch to mispredict.
  const auto draw = [&](auto far_test) {
    walk_columns(s, 0.1, buf, [&](int k, double v, double row, bool) {
      const bool used = (v > Walls[static_cast<std::size_t>(k)]) & (!far_test || v < kFarRow);
      const int r = round_to_int(row);
      const bool in = static_cast<unsigned>(r) < unsigned{kViewRows};
      uint8_t* const p = frame + (in ? r : 0) * kViewColumns + k;
      const int old = *p;
      *p = static_cast<uint8_t>(used & in ? std::max(old, model_level(v)) : old);
    });
  };
  // When no walked ground row reaches the far row, the depth test needs no far test. The row
  // handed on from the first end's column lies within |Y1 - Y2| of Y1 (see walked_max), a bound
  // without walked_max's division, which would hold up every line.
  const double vhi = std::max(s.Y1, s.Y2) + std::abs(s.Y1 - s.Y2) + 1e-6 * (1 + std::abs(s.Y1) + std::abs(s.Y2));
  if (vhi < kFarRow)
    draw(std::false_type{});
  else
    draw(std::true_type{});
}

void Raster::GreatLineVer(double X1, double Y3, double Y1, double X2, double Y4, double Y2) {
  uint8_t* const frame = g_.frame();
  if (frame == nullptr) return;
  if (Y3 > Y4) {
    std::swap(X1, X2);
    std::swap(Y3, Y4);
    std::swap(Y1, Y2);
  }
  const int n3 = nearest(Y3), n4 = nearest(Y4);
  if (n4 < 0 || n3 > kViewRows - 1) return;
  const int r1 = std::max(n3, 0), r2 = std::min(n4, kViewRows - 1);
  const double Dx = X2 - X1, Dy = Y4 - Y3;
  double step = 0, run = 0;
  if (std::abs(Dy) > 0.5) {
    divide_pair(Dx, ((r1 - Y3) * X2 + (Y4 - r1) * X1), Dy, Dy, step, run);
    run -= step;
  }
  const auto& Walls = buf.Walls();
  if (!(std::abs(Dy) > 0.1)) {
    const double u = X1 > X2 ? X1 : X2, v = X1 > X2 ? Y1 : Y2;
    const int c = round_to_int(u);
    if (static_cast<unsigned>(c) >= unsigned{kViewColumns}) return;
    if (!(v > Walls[static_cast<std::size_t>(c)] && v < kFarRow)) return;
    for (int k = r1; k <= r2; ++k) {
      uint8_t* const p = frame + k * kViewColumns + c;
      *p = static_cast<uint8_t>(std::max<int>(*p, model_level(v)));
    }
    return;
  }
  // The model row k's ground row (Y2 * Y3 - Y1 * Y4 + k * (Y1 - Y2)) / (Y3 - Y4), two rows at a
  // time in the walk; the end rows' first.
  const double num = Y2 * Y3 - Y1 * Y4, slope = Y1 - Y2, den = Y3 - Y4;
  double first_depth, last_depth;
  divide_pair(num + r1 * slope, num + r2 * slope, den, den, first_depth, last_depth);
  // As in GreatLineHor, a row's pixel is worked out whole and written back unchanged where it
  // does not land; a row whose column is outside the frame draws nothing.
  const auto draw = [&](auto far_test) {
    const auto pixel = [&](int k, double u, double v) {
      const int c = round_to_int(u);
      if (static_cast<unsigned>(c) >= unsigned{kViewColumns}) return;
      uint8_t* const p = frame + k * kViewColumns + c;
      const int old = *p;
      const bool used = (v > Walls[static_cast<std::size_t>(c)]) & (!far_test || v < kFarRow);
      *p = static_cast<uint8_t>(used ? std::max(old, model_level(v)) : old);
    };
    // An end row in the frame takes the end's own column; the running column moves only in the
    // rows between (n3 can only be the first row walked, n4 only the last).
    int k = r1;
    if (k == n3) pixel(k++, X1, first_depth);
    const int last = r2 == n4 ? r2 - 1 : r2;
    for (; k < last; k += 2) {
      double v0, v1;
      divide_pair(num + k * slope, num + (k + 1) * slope, den, den, v0, v1);
      run += step;
      pixel(k, run, v0);
      run += step;
      pixel(k + 1, run, v1);
    }
    if (k == last) {
      run += step;
      pixel(k, run, (num + k * slope) / den);
      ++k;
    }
    if (k == n4 && k <= r2) pixel(k, X2, last_depth);
  };
  // The ground rows are monotone in the row (each is a sum of a product by the row, then a
  // quotient by one divisor, every step rounded monotonely): when both ends' are short of the far
  // row, so is every row's.
  if (first_depth < kFarRow && last_depth < kFarRow)
    draw(std::false_type{});
  else
    draw(std::true_type{});
}

}  // namespace kestrun
