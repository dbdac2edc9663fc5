// The race overlay (see overlay.h). Texts are drawn in the race's text colours: white and green
// (15 and 10), or the dark ones the palette picks on a bright background so that they stay
// readable there.
#include "kestrun/hud/overlay.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>

#include "kestrun/game/nearest.h"
#include "kestrun/game/number_text.h"
#include "kestrun/hud/gap.h"
#include "kestrun/hud/hud_cache.h"
#include "kestrun/hud/minimap.h"
#include "text/i18n.h"

namespace kestrun {

namespace {

constexpr uint8_t kNeedle = 4;
constexpr int kSpeedDial = 210, kRevDial = 275;

// A needle of a dial centred at column cx for the angle a: tail 6 (YY4) units behind the centre,
// tip 21 (YY3) units ahead.
template <class Canvas>
void needle(const Game& game, Canvas& cg, int cx, double a) {
  const int yy = game.YY;
  cg.bLine(cx + nearest_or_zero(6 * std::cos(a)), yy + nearest_or_zero(game.YY4 * std::sin(a)),
           cx - nearest_or_zero(21 * std::cos(a)), yy - nearest_or_zero(game.YY3 * std::sin(a)), kNeedle);
}

// The dials' outlines and marks, all in the text colour.
template <class Canvas>
void draw_dial_faces(const Game& game, Canvas& cg) {
  const int yy = game.YY;
  cg.bEllipse(kSpeedDial, yy, 30, game.YY2, game.Wht);
  cg.bEllipse(kRevDial, yy, 30, game.YY2, game.Wht);
  for (int i = 0; i <= 12; ++i) {  // one mark per 10 km/h, 0..120
    const double a = (i - 2) / 2.5;
    cg.bPutPixel(nearest_or_zero(kSpeedDial - 22 * std::cos(a)), nearest_or_zero(yy - game.YY1 * std::sin(a)),
                 game.Wht);
  }
  for (int i = 0; i <= 5; ++i) {  // one mark per 500 revolutions, 0..2500
    const double a = i - 1;
    cg.bPutPixel(nearest_or_zero(kRevDial - 21 * std::cos(a)), nearest_or_zero(yy - game.YY3 * std::sin(a)),
                 game.Wht);
  }
}

void instruments(Game& game, ColGraph& cg, HudCache& cache) {
  const double speed = static_cast<double>(game.tekbus.speed);
  const double oborot = static_cast<double>(game.tekbus.oborot);
  if (!game.ispribor) {
    cg.bFillTextXY(200, cg.bGetMaxY - 20, instr(nearest_or_zero(speed)), game.Wht);
    cg.bFillTextXY(200, cg.bGetMaxY - 10, instr(nearest_or_zero(oborot)), game.Wht);
    return;
  }
  const uint64_t frame_size = uint64_t{cg.max_x()} << 16 | cg.max_y();
  // The faces are the same every frame of a race, the needles while speed and revolutions stay.
  KeptDrawing<std::array<uint64_t, 4>>& kept_faces = cache.faces;
  kept_faces.show(
      cg, {uint64_t{game.YY} << 32 | game.YY1, uint64_t{game.YY2} << 32 | game.YY3, game.Wht, frame_size}, {},
      [&](auto& canvas) { draw_dial_faces(game, canvas); });
  KeptDrawing<std::array<uint64_t, 5>>& kept_needles = cache.needles;
  kept_needles.show(cg,
                    {std::bit_cast<uint64_t>(speed), std::bit_cast<uint64_t>(oborot),
                     uint64_t{game.YY} << 32 | game.YY3, game.YY4, frame_size},
                    {}, [&](auto& canvas) {
                      needle(game, canvas, kSpeedDial, (std::fabs(speed) / 10 - 2) / 2.5);
                      needle(game, canvas, kRevDial, oborot / 500 - 1);
                    });
}

}  // namespace

std::string clock_text(double time) {
  const int R = nearest_or_zero(time);
  char buf[32];
  char* p = put_two_digits(buf, R / 60);
  *p++ = '.';
  p = put_two_digits(p, R % 60);
  return std::string(buf, p);
}

void DrawOverlay(Game& game, ColGraph& cg, double Alpha) {
  DrawOverlay(game, cg, game.MinSekond, Alpha);
}

void DrawOverlay(Game& game, ColGraph& cg, uint16_t& MinSekond, double Alpha) {
  const auto cache = std::make_unique<HudCache>();
  DrawOverlay(game, cg, *cache, MinSekond, Alpha);
}

void DrawOverlay(Game& game, ColGraph& cg, HudCache& cache, double Alpha) {
  DrawOverlay(game, cg, cache, game.MinSekond, Alpha);
}

void DrawOverlay(Game& game, ColGraph& cg, HudCache& cache, uint16_t& MinSekond, double Alpha) {
  if (game.timer > 0 && game.rassto < Strings.size())
    cg.bFillTextXY(10, 10, text::tr(Strings[game.rassto]), game.Wht);
  if (game.ismap != 0) create1minimap(game, cg, cache, Alpha);
  instruments(game, cg, cache);
  if (game.isrec) {
    renew_gap(game, MinSekond, cache.record_path);
    cg.bFillTextXY(10, cg.bGetMaxY - 10, gap_text(MinSekond, game.time), game.Wht);
  }
  cg.bFillTextXY(280, cg.bGetMaxY - 10, clock_text(game.time), game.Grn);
}

}  // namespace kestrun
