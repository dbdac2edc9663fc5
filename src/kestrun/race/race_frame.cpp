// The shared pieces of a race (see race_frame.h).
#include "kestrun/race/race_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace kestrun {

// Answers the questions a race frame asks and words its numbers, keeping no state between calls.
// collides sifts the segments with a cheap box test and hands the rest to _near, which compares
// squared distances and so needs no root. The screenshot is built whole in memory and only then
// written and committed.
void draw_overrun(ColGraph& cg, uint8_t latency) {
  if (latency >= 40) return;
  // A latency of 2 covers x 312 to 315 and 307 to 310, one column apart.
  for (int i = 1; i <= latency; ++i) cg.bRectangle(317 - 5 * i, 1, 320 - 5 * i, 4, 4);
}

bool _near(double x, double y, double x1, double y1, double x2, double y2) {
  // The point does not lie past the first end, so that end is the nearest. A segment of zero
  // length also stops here, its product being 0, which keeps a zero divisor out of the division
  // below.
  if ((x - x1) * (x2 - x1) + (y - y1) * (y2 - y1) <= 0) return (x - x1) * (x - x1) + (y - y1) * (y - y1) < 1;
  if ((x - x2) * (x1 - x2) + (y - y2) * (y1 - y2) <= 0) return (x - x2) * (x - x2) + (y - y2) * (y - y2) < 1;
  const double cross = (x1 - x) * (y2 - y) - (x2 - x) * (y1 - y);
  // Squared cross product over squared length is the squared distance to the line: for (5, 0.5)
  // and (0, 0)-(10, 0) it is 25 / 100 = 0.25, a hit.
  return cross * cross / ((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)) < 1;
}

bool collides(const Game& game) {
  const double x = static_cast<double>(game.tekbus.x), y = static_cast<double>(game.tekbus.y);
  bool taran = false;
  if (!game.cheetper) {
    const int col = std::min<int>(game.track.col, kMaxSegments);
    for (int i = 0; i < col; ++i) {
      const Lines& l = game.track.lin[i];
      if (kind_of(l) == SegmentKind::Arch) continue;
      // A segment whose box, widened by 2 m, misses the bus lies more than 2 m away: _near says
      // no for it (its roundings are far smaller than that), and most segments are such.
      const double u1 = x1_of(l), w1 = l.Y1, u2 = l.X2, w2 = l.Y2;
      if (x < std::min(u1, u2) - 2 || x > std::max(u1, u2) + 2 || y < std::min(w1, w2) - 2 ||
          y > std::max(w1, w2) + 2)
        continue;
      if (_near(x, y, u1, w1, u2, w2)) taran = true;
    }
  }
  // Positions of exactly 0 or kMaxCoordinate still count as inside the field.
  if (x < 0 || x > kMaxCoordinate || y < 0 || y > kMaxCoordinate) taran = true;
  return taran;
}

bool in_finish(const Lines& tpr, long double x, long double y) {
  const bool in_x = (tpr.X1 <= x && x <= tpr.X2) || (tpr.X2 <= x && x <= tpr.X1);
  const bool in_y = (tpr.Y1 <= y && y <= tpr.Y2) || (tpr.Y2 <= y && y <= tpr.Y1);
  return in_x && in_y;
}

uint8_t race_letter(uint8_t ch, uint8_t scan) {
  const bool latin = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
  if (latin || ch == 0) return ch;
  const char us = pc::us_character(scan);
  return us != 0 ? static_cast<uint8_t>(us) : ch;
}

uint16_t to_sixths(long double v) {
  const long double six = v * 6;
  // Written as a negation so that a NaN gives 0 too. An ordinary 100.3 m becomes 601.8 and is
  // stored as 602.
  if (!(six > 0)) return 0;
  if (six >= 65535) return 65535;
  return static_cast<uint16_t>(std::nearbyint(six));
}

bool write_screenshot(const pc::Dos& dos, const ColGraph& cg) {
  const int W = cg.bGetMaxX, H = cg.bGetMaxY;
  std::string text = std::to_string(W) + " " + std::to_string(H) + "\r\n";
  text.reserve(static_cast<std::size_t>(W) * H * 4 + 16);
  for (int x = 0; x < W; ++x) {
    for (int y = 0; y < H; ++y) {
      text += std::to_string(cg.bGetPixel(x, y));
      text += ' ';
    }
    text += "\r\n";
  }
  auto writer = pc::SafeWriter::begin(dos, "Scrshot.txt");
  if (!writer) return false;
  // A failed write skips the commit.
  return writer->write(text) && writer->commit();
}

std::string fixed3(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3Lf", v);
  return buf;
}

std::string seconds_text(double time) {
  return fixed3(time);
}

std::string metres_text(long double length) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0Lf", std::nearbyint(length));
  return buf;
}

}  // namespace kestrun
