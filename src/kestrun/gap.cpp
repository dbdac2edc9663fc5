// The gap to the record run (see gap.h).
#include "kestrun/gap.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>

#include "kestrun/shell.h"

namespace kestrun {

double Dst(double x1, double y1, double x2, double y2) {
  return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

namespace {

// The record path in metres, kept for the thread: a second's divisions by 6 are made again only
// when its sixths differ from the ones they were made from (at first all 0, whose metres are 0).
struct PathInMetres {
  std::array<uint32_t, kPathSeconds + 1> sixths{};
  std::array<double, kPathSeconds + 1> x{}, y{};
};

}  // namespace

void Nearest(const Game& game, uint16_t& MinSekond) {
  static thread_local const std::unique_ptr<PathInMetres> kept = std::make_unique<PathInMetres>();
  PathInMetres& path = *kept;
  const double bx = static_cast<double>(game.tekbus.x), by = static_cast<double>(game.tekbus.y);
  // The record time comes from a file through the preview: the search stays inside the path table.
  const int last = std::min<int>(game.rectime, kPathSeconds + 1) - 3;
  double smallest = 0;
  for (int I = 0; I <= last; ++I) {
    const Lines& k = game.koord[static_cast<std::size_t>(I)];
    const uint32_t sixths = k.X2 | uint32_t{k.Y2} << 16;
    if (sixths != path.sixths[static_cast<std::size_t>(I)]) {
      path.sixths[static_cast<std::size_t>(I)] = sixths;
      path.x[static_cast<std::size_t>(I)] = k.X2 / 6.0;
      path.y[static_cast<std::size_t>(I)] = k.Y2 / 6.0;
    }
    const double E = Dst(bx, by, path.x[static_cast<std::size_t>(I)], path.y[static_cast<std::size_t>(I)]);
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
  if (!gap_renewal_frame(game.time)) return;
  if (game.rectime < 3) {
    MinSekond = 0;
    return;
  }
  Nearest(game, MinSekond);
}

std::string gap_text(uint16_t MinSekond, double time) {
  const double E = MinSekond - time;
  // The clock is capped at 2000 s; a time from elsewhere still converts without overflow.
  const double bounded = std::isfinite(E) ? std::clamp(E, -1e6, 1e6) : 0.0;
  const int K = static_cast<int>(std::fabs(std::nearbyint(bounded)));
  // Written into one buffer: the text is made every frame.
  constexpr std::string_view label = "Отрыв: "_cp;
  char buf[64];
  char* p = std::copy(label.begin(), label.end(), buf);
  *p++ = E >= 0 ? '+' : '-';
  p = put_two_digits(p, K / 60);
  *p++ = '.';
  p = put_two_digits(p, K % 60);
  return std::string(buf, p);
}

char* put_two_digits(char* out, int a) {
  // As instr: a number below 10 (a negative one too) after a "0".
  if (a < 10) *out++ = '0';
  return std::to_chars(out, out + 11, a).ptr;
}

}  // namespace kestrun
