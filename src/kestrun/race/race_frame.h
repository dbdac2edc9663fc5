// The pieces of a race that its frame loop and its endings share: the gearbox texts of the start
// line, the collision and finish tests, the key of a frame read by the
// character or by the key's place, the screenshot dump, and the texts of times and distances.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "kestrun/game/game.h"
#include "kestrun/render/colgraph.h"
#include "pc/dos.h"
#include "pc/pc.h"
#include "text/cp866.h"

namespace kestrun {

// The gearbox texts of the start line, by autostup.
inline constexpr std::array<std::string_view, 2> Aut = {"коробка - механическая."_cp,
                                                        "коробка - автомат."_cp};

inline constexpr double kFrameSeconds = 0.05492;  // race time of one frame
inline constexpr double kMaxRaceTime = 2000;
inline constexpr uint8_t kEsc = 27, kEnter = 13, kSpace = 32, kNoKey = 1;
inline constexpr uint8_t kF1 = 59, kF7 = 65, kUp = 72, kDown = 80, kAltF4 = 107;
inline constexpr uint8_t kLeft = 75, kRight = 77;

// The frame-time indicator: one small red square per tick the last frame overran, right to left
// along the top edge; nothing for 40 ticks or more.
void draw_overrun(ColGraph& cg, uint8_t latency);

// True when (x, y) is closer than 1 metre to the segment (x1, y1)-(x2, y2).
bool _near(double x, double y, double x1, double y1, double x2, double y2);

// The collision test of a frame at the bus position: walls and ground lines (not arches) unless
// cheetper, and the edge of the 0..9999 field always.
bool collides(const Game& game);

// Inside the finish rectangle, boundaries included, its corners in any order.
bool in_finish(const Lines& tpr, long double x, long double y);

// The character the race acts on: a Latin letter or a digit as typed; any other character whose
// key is a letter or digit key is taken as that key's US character, so that E/D, A/Z/G/B and the
// digits drive on a Cyrillic layout too (a Latin layout keeps its own letters).
uint8_t race_letter(uint8_t ch, uint8_t scan);

// A position in sixths of a metre, kept inside the word it is stored in.
uint16_t to_sixths(long double v);

// "Scrshot.txt": "W H" with W and H the frame's largest column and row index, then one line per
// column x = 0..W-1 of the palette indices of rows 0..H-1, each followed by a space. The file is
// replaced whole or not at all. False when it could not be written.
bool write_screenshot(const pc::Dos& dos, const ColGraph& cg);

// The race time with three decimals ("12.345"); a distance as whole metres.
std::string seconds_text(double time);
std::string fixed3(long double v);
std::string metres_text(long double length);

// The texts joined into one (log lines and screen lines are built from pieces).
inline std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view p : parts) out += p;
  return out;
}

}  // namespace kestrun
