// The gap to the record run (see gap.h).
#include "kestrun/hud/gap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>

#include "kestrun/game/number_text.h"
#include "text/i18n.h"

namespace kestrun {

double Dst(double x1, double y1, double x2, double y2) {
  return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

void PathMetres::update(const std::array<Lines, kPathSeconds + 1>& koord, bool record, int last) {
  last = std::min(last, kPathSeconds);
  for (std::size_t s = 0; static_cast<int>(s) <= last; ++s) {
    const uint16_t kx = record ? koord[s].X2 : koord[s].X1, ky = record ? koord[s].Y2 : koord[s].Y1;
    const uint32_t sixths = kx | uint32_t{ky} << 16;
    if (sixths == sixths_[s]) continue;
    sixths_[s] = sixths;
    x_[s] = kx / 6.0;
    y_[s] = ky / 6.0;
  }
}

void Nearest(const Game& game, uint16_t& MinSekond) {
  const auto path = std::make_unique<PathMetres>();
  Nearest(game, MinSekond, *path);
}

void Nearest(const Game& game, uint16_t& MinSekond, PathMetres& path_metres) {
  PathMetres* const path = &path_metres;
  const double bx = static_cast<double>(game.tekbus.x), by = static_cast<double>(game.tekbus.y);
  // The record time comes from a file through the preview: the search stays inside the path table.
  const int last = std::min<int>(game.rectime, kPathSeconds + 1) - 3;
  path->update(game.koord, true, last);
  double smallest = 0;
  for (int I = 0; I <= last; ++I) {
    const double E = Dst(bx, by, path->x(I), path->y(I));
    if (I == 0 || E < smallest) {
      smallest = E;
      MinSekond = static_cast<uint16_t>(I);
    }
  }
}

bool gap_renewal_frame(double time) {
  return time - std::trunc(time) < 0.055;
}

void renew_gap(const Game& game, uint16_t& MinSekond) {
  const auto path = std::make_unique<PathMetres>();
  renew_gap(game, MinSekond, *path);
}

void renew_gap(const Game& game, uint16_t& MinSekond, PathMetres& record_path) {
  if (!gap_renewal_frame(game.time)) return;
  if (game.rectime < 3) {
    MinSekond = 0;
    return;
  }
  Nearest(game, MinSekond, record_path);
}

std::string gap_text(uint16_t MinSekond, double time) {
  const double E = MinSekond - time;
  // The clock is capped at 2000 s; a time from elsewhere still converts without overflow.
  const double bounded = std::isfinite(E) ? std::clamp(E, -1e6, 1e6) : 0.0;
  const int K = static_cast<int>(std::fabs(std::nearbyint(bounded)));
  // Written into one buffer: the text is made every frame.
  const std::string label = text::tr("Отрыв: ");
  char buf[64];
  char* p = std::copy(label.begin(), label.end(), buf);
  *p++ = E >= 0 ? '+' : '-';
  p = put_two_digits(p, K / 60);
  *p++ = '.';
  p = put_two_digits(p, K % 60);
  return std::string(buf, p);
}

}  // namespace kestrun
