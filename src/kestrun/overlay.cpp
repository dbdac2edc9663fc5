// The race overlay (see overlay.h). Texts are drawn in the race's text colours: white and green
// (15 and 10), or the dark ones the palette picks on a bright background so that they stay
// readable there.
#include "kestrun/overlay.h"

#include <algorithm>
#include <cmath>

#include "kestrun/gap.h"
#include "kestrun/minimap.h"
#include "kestrun/shell.h"

namespace kestrun {

namespace {

// Adding and taking away 1.5 * 2^52 rounds as nearbyint does, without a library call.
int nearest_int(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double kRound = 6755399441055744.0;
  return static_cast<int>((std::clamp(v, -1e7, 1e7) + kRound) - kRound);
}

constexpr uint8_t kNeedle = 4;
constexpr int kSpeedDial = 210, kRevDial = 275;

// A needle of a dial centred at column cx for the angle a: tail 6 (YY4) units behind the centre,
// tip 21 (YY3) units ahead.
void needle(Game& game, ColGraph& cg, int cx, double a) {
  const int yy = game.YY;
  cg.bLine(cx + nearest_int(6 * std::cos(a)), yy + nearest_int(game.YY4 * std::sin(a)),
           cx - nearest_int(21 * std::cos(a)), yy - nearest_int(game.YY3 * std::sin(a)), kNeedle);
}

// The dials' outlines and marks, all in the text colour.
template <class Canvas>
void draw_dial_faces(const Game& game, Canvas& cg) {
  const int yy = game.YY;
  cg.bEllipse(kSpeedDial, yy, 30, game.YY2, game.Wht);
  cg.bEllipse(kRevDial, yy, 30, game.YY2, game.Wht);
  for (int i = 0; i <= 12; ++i) {  // one mark per 10 km/h, 0..120
    const double a = (i - 2) / 2.5;
    cg.bPutPixel(nearest_int(kSpeedDial - 22 * std::cos(a)), nearest_int(yy - game.YY1 * std::sin(a)),
                 game.Wht);
  }
  for (int i = 0; i <= 5; ++i) {  // one mark per 500 revolutions, 0..2500
    const double a = i - 1;
    cg.bPutPixel(nearest_int(kRevDial - 21 * std::cos(a)), nearest_int(yy - game.YY3 * std::sin(a)),
                 game.Wht);
  }
}

// What the dial faces are drawn from.
struct DialKey {
  int yy = 0, yy1 = 0, yy2 = 0, yy3 = 0, max_x = 0, max_y = 0;
  uint8_t colour = 0;
  friend constexpr bool operator==(const DialKey&, const DialKey&) = default;
};

// The dial faces are the same every frame of a race: drawn once into a record that later frames
// store again.
void dial_faces(const Game& game, ColGraph& cg) {
  static thread_local DialKey kept_key;
  static thread_local PixelRecord kept;
  if (!cg.is_open()) return;  // nothing to draw into
  const DialKey key{game.YY, game.YY1, game.YY2, game.YY3, cg.max_x(), cg.max_y(), game.Wht};
  if (kept.size() > 0 && key == kept_key) return kept.draw(cg);
  PixelRecorder recorder(cg);
  draw_dial_faces(game, recorder);
  recorder.finish(kept);
  kept_key = key;
}

void instruments(Game& game, ColGraph& cg) {
  const double speed = static_cast<double>(game.tekbus.speed);
  const double oborot = static_cast<double>(game.tekbus.oborot);
  if (!game.ispribor) {
    cg.bFillTextXY(200, cg.bGetMaxY - 20, instr(nearest_int(speed)), game.Wht);
    cg.bFillTextXY(200, cg.bGetMaxY - 10, instr(nearest_int(oborot)), game.Wht);
    return;
  }
  dial_faces(game, cg);
  needle(game, cg, kSpeedDial, (std::fabs(speed) / 10 - 2) / 2.5);
  needle(game, cg, kRevDial, oborot / 500 - 1);
}

}  // namespace

std::string clock_text(double time) {
  const int R = nearest_int(time);
  return instr(R / 60) + "." + instr(R % 60);
}

void DrawOverlay(Game& game, ColGraph& cg, double Alpha) {
  DrawOverlay(game, cg, game.MinSekond, Alpha);
}

void DrawOverlay(Game& game, ColGraph& cg, uint16_t& MinSekond, double Alpha) {
  if (game.timer > 0 && game.rassto < Strings.size()) cg.bFillTextXY(10, 10, Strings[game.rassto], game.Wht);
  if (game.ismap != 0) create1minimap(game, cg, Alpha);
  instruments(game, cg);
  if (game.isrec) {
    renew_gap(game, MinSekond);
    cg.bFillTextXY(10, cg.bGetMaxY - 10, gap_text(MinSekond, game.time), game.Wht);
  }
  cg.bFillTextXY(280, cg.bGetMaxY - 10, clock_text(game.time), game.Grn);
}

}  // namespace kestrun
