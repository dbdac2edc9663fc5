// The in-race map (see minimap.h).
#include "kestrun/hud/minimap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "formats/segment_grid.h"
#include "kestrun/game/nearest.h"
#include "kestrun/hud/gap.h"
#include "kestrun/hud/hud_cache.h"
#include "kestrun/render/view.h"

namespace kestrun {

namespace {

// A line of the in-race map; a line whose both ends lie beyond the same edge of the frame has no
// pixel on it, and the trail of a long race has many of them.
template <class Canvas>
void map_line(Canvas& cg, MapPoint a, MapPoint b, uint8_t colour) {
  if ((a.x < 0 && b.x < 0) || (a.y < 0 && b.y < 0) || (a.x >= kFrameWidth && b.x >= kFrameWidth) ||
      (a.y >= kFrameHeight && b.y >= kFrameHeight))
    return;
  cg.bLine(a.x, a.y, b.x, b.y, colour);
}

// Colours of the in-race map (race palette).
constexpr uint8_t kMapStart = 10, kMapFinish = 3, kMapSegment = 15, kMapGhost = 14, kMapBus = 4,
                  kMapTrail = 13;

}  // namespace

double rasst(double a, double b, double c, double d) {
  return std::fabs(a - c) + std::fabs(b - d);
}

namespace {

// The map's point for the rounded offsets dx, dy from the bus.
MapPoint map_cell(const Game& game, int dx, int dy) {
  const int divisor = game.YY5 != 0 ? game.YY5 : 1;  // a layout constant, 4 in every race
  // floor(dx / 4) is the arithmetic shift of dx by two; the division by the usual 4 is spelt out
  // so that it compiles to shifts instead of a division instruction.
  return {160 + (dx >> 2), game.YY6 + (divisor == 4 ? dy / 4 : dy / divisor)};
}

}  // namespace

MapPoint map_point(const Game& game, double bx, double by, double x, double y) {
  return map_cell(game, nearest_or_zero(x - bx), nearest_or_zero(y - by));
}

bool near_bus(double bx, double by, double x, double y) {
  return rasst(x, y, bx, by) < 400;
}

namespace {

// The bus rounded to whole metres, for points at whole metres. Where the bus lies within 2^20 m
// of the origin and not within 2^-20 m of a half metre along either axis, the rounded offset of
// a point x of 0..65535 is x - rx exactly (x - bx is worked out within 2^-32 m, which cannot
// carry it across a half metre), and the sum of the axis distances differs from that of the
// rounded offsets by less than a metre less 2^-19; elsewhere `exact` is false and the offsets are rounded
// one by one.
struct BusRounding {
  bool exact = false;
  int rx = 0, ry = 0;
  BusRounding(double bx, double by) {
    constexpr double kFar = 1048576.0, kHair = 1.0 / 1048576;
    if (!(std::abs(bx) < kFar && std::abs(by) < kFar)) return;
    rx = nearest_or_zero(bx);
    ry = nearest_or_zero(by);
    exact = std::abs(bx - rx) < 0.5 - kHair && std::abs(by - ry) < 0.5 - kHair;
  }
};

// The map as it lies around the bus at (bx, by).
struct MapView {
  const Game& game;
  double bx, by;
  MapPoint at(double x, double y) const { return map_point(game, bx, by, x, y); }
  bool near(double x, double y) const { return near_bus(bx, by, x, y); }
};

template <class Canvas>
void draw_start_finish(Canvas& canvas, const MapView& v, const Track& t) {
  if (v.near(t.startx, t.starty)) {
    const MapPoint p = v.at(t.startx, t.starty);
    canvas.bCircle(p.x, p.y, 2, kMapStart);
  }
  if (v.near(t.tpr.X1, t.tpr.Y1) || v.near(t.tpr.X2, t.tpr.Y2)) {
    const MapPoint a = v.at(t.tpr.X1, t.tpr.Y1), b = v.at(t.tpr.X2, t.tpr.Y2);
    canvas.bBar(a.x, a.y, b.x, b.y, kMapFinish);
  }
}

// A segment is drawn when an end is less than 400 m from the bus along both axes (the sum of the
// axis distances is below 400): only the segments with an end in that square are tested.
template <class Canvas>
void draw_segments(Canvas& canvas, const MapView& v, MapSegments& listed, int col) {
  const BusRounding r(v.bx, v.by);
  // The true sum lies within a metre less 2^-19 of the sum of rounded offsets: one below 400 puts
  // it below 400 and one above 400 above it; at 400 the true sum decides.
  const auto near_end = [&](int x, int y) {
    if (!r.exact) return v.near(x, y);
    const int sum = std::abs(x - r.rx) + std::abs(y - r.ry);
    return sum < 400 || (sum == 400 && v.near(x, y));
  };
  const auto at_end = [&](int x, int y) {
    return r.exact ? map_cell(v.game, x - r.rx, y - r.ry) : v.at(x, y);
  };
  for (const SegmentEnds& e : listed.near(v.game.track, col, v.bx, v.by))
    if (near_end(e.x1, e.y1) || near_end(e.x2, e.y2))
      map_line(canvas, at_end(e.x1, e.y1), at_end(e.x2, e.y2), kMapSegment);
}

// The run's path, seconds 0..seconds.
template <class Canvas>
void draw_trail(Canvas& canvas, const MapView& v, PathMetres& path, int seconds) {
  const std::array<Lines, kPathSeconds + 1>& koord = v.game.koord;
  path.update(koord, false, seconds);
  MapPoint from = v.at(path.x(0), path.y(0));
  for (int i = 1; i <= seconds; ++i) {
    // A second where the bus stood still would draw the one pixel the line before ended on (or
    // nothing, where that lies outside the frame), in the same colour: it changes nothing.
    if (i > 1 && koord[i].X1 == koord[i - 1].X1 && koord[i].Y1 == koord[i - 1].Y1) continue;
    const MapPoint to = v.at(path.x(i), path.y(i));
    map_line(canvas, from, to, kMapTrail);
    from = to;
  }
}

// Start, finish and segments: the same every frame while the bus stands.
void show_track(ColGraph& cg, HudCache& cache, const MapView& v, BusAt bus_at) {
  const Track& t = v.game.track;
  const int col = std::min<int>(t.col, kMaxSegments);
  const StaticMapKey static_key{bus_at, v.game.YY5, v.game.YY6, cg.max_x(), cg.max_y(),
                                col,    t.startx,   t.starty,   t.tpr};
  cache.map.show(cg, static_key,
                 std::as_bytes(std::span<const Lines>(t.lin.data(), static_cast<std::size_t>(col))),
                 [&](auto& canvas) {
                   draw_start_finish(canvas, v, t);
                   draw_segments(canvas, v, cache.map_segments, col);
                 });
}

// The ghost: the same while both the bus and the record run stand.
void show_ghost(Game& game, ColGraph& cg, HudCache& cache, const MapView& v, BusAt bus_at,
                uint64_t frame_size) {
  SetRacer(game);
  const double px = (game.racer[0].X1 + game.racer[0].X2) / 2, py = (game.racer[0].Y1 + game.racer[0].Y2) / 2;
  cache.ghost.show(cg,
                   {bus_at.x, bus_at.y, std::bit_cast<uint64_t>(px), std::bit_cast<uint64_t>(py),
                    uint64_t{game.YY5} << 16 | game.YY6, frame_size},
                   {}, [&](auto& canvas) {
                     if (v.near(px, py)) {
                       const MapPoint p = v.at(px, py);
                       canvas.bCircle(p.x, p.y, 3, kMapGhost);
                     }
                   });
}

// The bus and its heading: the same while the heading stays.
void show_bus(const Game& game, ColGraph& cg, HudCache& cache, double aa, uint64_t frame_size) {
  cache.bus.show(cg, {game.horizont, std::bit_cast<uint64_t>(aa), frame_size}, {}, [&](auto& canvas) {
    canvas.bCircle(160, game.horizont, 2, kMapBus);
    canvas.bLine(160, 100, nearest_or_zero(160 - 15 * std::sin(aa)),
                 nearest_or_zero(100 + 7.5 * std::cos(aa)), kMapBus);
  });
}

// The trail: the same every frame while the bus stands and no second is added.
void show_trail(ColGraph& cg, HudCache& cache, const MapView& v, BusAt bus_at) {
  const Game& game = v.game;
  const int seconds = std::min(nearest_or_zero(std::trunc(game.time)), kPathSeconds);
  const TrailKey trail_key{bus_at, game.YY5, game.YY6, cg.max_x(), cg.max_y(), seconds};
  cache.trail.show(
      cg, trail_key,
      std::as_bytes(std::span<const Lines>(game.koord.data(), static_cast<std::size_t>(seconds) + 1)),
      [&](auto& canvas) { draw_trail(canvas, v, cache.trail_path, seconds); });
}

}  // namespace

void create1minimap(Game& game, ColGraph& cg, double aa) {
  const auto cache = std::make_unique<HudCache>();
  create1minimap(game, cg, *cache, aa);
}

void create1minimap(Game& game, ColGraph& cg, HudCache& cache, double aa) {
  const double bx = static_cast<double>(game.tekbus.x), by = static_cast<double>(game.tekbus.y);
  const MapView view{game, bx, by};
  const BusAt bus_at{std::bit_cast<uint64_t>(bx), std::bit_cast<uint64_t>(by)};
  const uint64_t frame_size = uint64_t{cg.max_x()} << 16 | cg.max_y();
  show_track(cg, cache, view, bus_at);
  if (game.isrec && game.time > 1.0) show_ghost(game, cg, cache, view, bus_at, frame_size);
  show_bus(game, cg, cache, aa, frame_size);
  if (game.ismap == 2 && game.time >= 1) show_trail(cg, cache, view, bus_at);
}

}  // namespace kestrun
