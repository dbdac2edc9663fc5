// The two minimaps (see minimap.h).
#include "kestrun/minimap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "graph/graph.h"
#include "kestrun/busobj.h"
#include "kestrun/gap.h"
#include "kestrun/view.h"
#include "text/i18n.h"

namespace kestrun {

namespace {

// Rounded to the nearest integer, kept far inside int so that no position converts with overflow.
// Adding and taking away 1.5 * 2^52 rounds as nearbyint does, without a library call.
int nearest_int(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double kRound = 6755399441055744.0;
  return static_cast<int>((std::clamp(v, -1e7, 1e7) + kRound) - kRound);
}

// A line of the in-race map; a line whose both ends lie beyond the same edge of the frame has no
// pixel on it, and the trail of a long race has many of them.
template <class Canvas>
void map_line(Canvas& cg, MapPoint a, MapPoint b, uint8_t colour) {
  if ((a.x < 0 && b.x < 0) || (a.y < 0 && b.y < 0) || (a.x >= kFrameWidth && b.x >= kFrameWidth) ||
      (a.y >= kFrameHeight && b.y >= kFrameHeight))
    return;
  cg.bLine(a.x, a.y, b.x, b.y, colour);
}

// Colours of the preview (menu palette) and of the in-race map (race palette).
constexpr int kPreviewSegment = graph::Yellow, kPreviewStart = graph::Green, kPreviewFinish = graph::Cyan;
constexpr uint8_t kMapStart = 10, kMapFinish = 3, kMapSegment = 15, kMapGhost = 14, kMapBus = 4,
                  kMapTrail = 13;

}  // namespace

double rasst(double a, double b, double c, double d) {
  return std::fabs(a - c) + std::fabs(b - d);
}

// --- The preview ---

int PreviewScale::column(double x) const {
  return kPreviewLeft + nearest_int((x - min_x) * koo);
}

int PreviewScale::row(double y) const {
  return kPreviewTop + nearest_int((y - min_y) * koo);
}

PreviewScale preview_scale(const TrackPreview& p) {
  PreviewScale s;
  bool first = true;
  auto widen = [&](int32_t x, int32_t y) {
    if (first) {
      s.min_x = s.max_x = x;
      s.min_y = s.max_y = y;
      first = false;
      return;
    }
    s.min_x = std::min(s.min_x, x);
    s.max_x = std::max(s.max_x, x);
    s.min_y = std::min(s.min_y, y);
    s.max_y = std::max(s.max_y, y);
  };
  for (const Lines& l : p.lin) {
    widen(x1_of(l), l.Y1);
    widen(l.X2, l.Y2);
  }
  widen(p.startx, p.starty);
  widen(p.tpr.X1, p.tpr.Y1);
  widen(p.tpr.X2, p.tpr.Y2);
  s.koo1 = std::max(s.max_y - s.min_y, s.max_x - s.min_x);
  s.koo = s.koo1 > 0 ? kPreviewSize / s.koo1 : kPreviewSize;
  return s;
}

int16_t preview_start(int16_t v) {
  return v > kMaxCoordinate ? int16_t{0} : v;
}

void take_record(Game& game, const std::optional<Record>& record) {
  for (Lines& k : game.koord) k.X2 = k.Y2 = 0;
  if (!record) {
    game.isrec = false;
    game.rectime = kMaxRecordTime;
    game.recname = "Unknown";
    game.recbus = 0;
    return;
  }
  game.isrec = true;
  game.rectime = record->time;
  game.recname = record->name;
  game.recbus = record->bus;
  const std::size_t end =
      std::min({static_cast<std::size_t>(record->time), record->path.size(), game.koord.size()});
  for (std::size_t s = 1; s < end; ++s) {
    game.koord[s].X2 = record->path[s].x;
    game.koord[s].Y2 = record->path[s].y;
  }
}

std::string record_bus_and_time(uint16_t recbus, uint16_t rectime) {
  const std::string bus =
      text::tr(recbus < kBusNamesShown.size() ? kBusNamesShown[recbus] : kBusNamesShown[0]);
  return std::string(bus) + " " + instr(rectime / 60) + "." + instr(rectime % 60);
}

namespace {

void draw_preview(graph::Graph& g, const TrackPreview& p, const PreviewScale& s, int16_t startx,
                  int16_t starty) {
  g.setcolor(kPreviewSegment);
  for (const Lines& l : p.lin) g.line(s.column(x1_of(l)), s.row(l.Y1), s.column(l.X2), s.row(l.Y2));
  g.setcolor(kPreviewStart);
  // A start above 9999 is drawn at 0, which may lie outside the bounds it widened: the circle is
  // then left out rather than drawn over the rest of the menu.
  const int sx = s.column(startx), sy = s.row(starty);
  if (sx >= kPreviewLeft && sx <= kPreviewLeft + kPreviewSize && sy >= kPreviewTop &&
      sy <= kPreviewTop + kPreviewSize)
    g.circle(sx, sy, 2);
  g.setfillstyle(graph::SolidFill, kPreviewFinish);
  g.bar(s.column(p.tpr.X1), s.row(p.tpr.Y1), s.column(p.tpr.X2), s.row(p.tpr.Y2));
}

void draw_record_line(graph::Graph& g, const Game& game) {
  g.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g.settextjustify(graph::LeftText, graph::CenterText);
  g.setcolor(kPreviewStart);
  g.outtextxy(485, 135, text::tr("Рекорд трассы:"));
  g.setcolor(graph::White);
  g.outtextxy(485, 145, game.recname);
  g.outtextxy(485, 155, record_bus_and_time(game.recbus, game.rectime));
}

}  // namespace

void createminimap(Shell& sh, std::string_view n) {
  graph::Graph& g = sh.graph;
  Game& game = sh.game;
  sh.mouse.HideMouse();
  g.setfillstyle(graph::SolidFill, graph::Black);
  g.bar(510, 30, 609, 129);
  game.isrec = false;

  if (const auto preview = read_preview(sh.pc.dos(), n)) {
    const PreviewScale s = preview_scale(*preview);
    const int16_t startx = preview_start(preview->startx), starty = preview_start(preview->starty);
    Track& t = game.track;
    t.col = static_cast<uint16_t>(std::min<std::size_t>(preview->lin.size(), t.lin.size()));
    std::copy_n(preview->lin.begin(), t.col, t.lin.begin());
    t.startx = startx;
    t.starty = starty;
    t.tpr = preview->tpr;
    take_record(game, preview->record);
    draw_preview(g, *preview, s, startx, starty);
  }

  g.setfillstyle(graph::SolidFill, graph::Black);
  g.bar(482, 132, 638, 167);
  if (game.isrec)
    draw_record_line(g, game);
  else
    take_record(game, std::nullopt);
}

// --- The in-race map ---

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
  return map_cell(game, nearest_int(x - bx), nearest_int(y - by));
}

bool near_bus(double bx, double by, double x, double y) {
  return rasst(x, y, bx, by) < 400;
}

namespace {

// Where the bus stands, bit for bit.
struct BusAt {
  uint64_t x = 0, y = 0;
  friend constexpr bool operator==(const BusAt&, const BusAt&) = default;
};

// The inputs of the start, the finish and the segments on the map, besides the segments.
struct StaticMapKey {
  BusAt at;
  int yy5 = 0, yy6 = 0, max_x = 0, max_y = 0, col = 0;
  int16_t startx = 0, starty = 0;
  Lines tpr{};
  friend constexpr bool operator==(const StaticMapKey&, const StaticMapKey&) = default;
};

// A segment's ends as whole metres.
struct SegmentEnds {
  int32_t x1, y1, x2, y2;
};

// The segments the map may show while the bus stays within kReach metres of the point the list
// was made for, along both axes: those with an end less than 400 + kReach + 1 m from that point
// along both axes (a segment shown has an end less than 400 m from the bus along both axes, the
// metre covers the rounding of the distances), in the track's order. Made again when the bus
// leaves that square or the segment table changes.
class MapSegments {
 public:
  static constexpr double kReach = 24;
  std::span<const SegmentEnds> near(const Track& t, int col, double bx, double by) {
    const std::span<const Lines> table(t.lin.data(), static_cast<std::size_t>(col));
    // Not finite: nothing is compared, and the list is not kept.
    const bool kept = made_ && std::abs(bx - cx_) <= kReach && std::abs(by - cy_) <= kReach &&
                      table.size() == table_.size() &&
                      (table.empty() || std::memcmp(table.data(), table_.data(), table.size_bytes()) == 0);
    if (kept) return ends_;
    const bool finite = std::isfinite(bx) && std::isfinite(by);
    SegmentSet set;
    segments_near(t, bx, by, finite ? 400 + kReach + 1 : 400, set);
    ends_.clear();
    for_each_segment(set, col, [&](int i) {
      const Lines& l = t.lin[static_cast<std::size_t>(i)];
      ends_.push_back({x1_of(l), l.Y1, l.X2, l.Y2});
    });
    made_ = finite;
    cx_ = bx;
    cy_ = by;
    table_.assign(table.begin(), table.end());
    return ends_;
  }

 private:
  bool made_ = false;
  double cx_ = 0, cy_ = 0;
  std::vector<Lines> table_;
  std::vector<SegmentEnds> ends_;
};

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
    rx = nearest_int(bx);
    ry = nearest_int(by);
    exact = std::abs(bx - rx) < 0.5 - kHair && std::abs(by - ry) < 0.5 - kHair;
  }
};

// The inputs of the trail, besides its seconds.
struct TrailKey {
  BusAt at;
  int yy5 = 0, yy6 = 0, max_x = 0, max_y = 0, seconds = 0;
  friend constexpr bool operator==(const TrailKey&, const TrailKey&) = default;
};

}  // namespace

void create1minimap(Game& game, ColGraph& cg, double aa) {
  const double bx = static_cast<double>(game.tekbus.x), by = static_cast<double>(game.tekbus.y);
  auto at = [&](double x, double y) { return map_point(game, bx, by, x, y); };
  auto near = [&](double x, double y) { return near_bus(bx, by, x, y); };
  const Track& t = game.track;
  const BusAt bus_at{std::bit_cast<uint64_t>(bx), std::bit_cast<uint64_t>(by)};
  const int col = std::min<int>(t.col, kMaxSegments);

  // Start, finish and segments: the same every frame while the bus stands.
  static thread_local KeptDrawing<StaticMapKey> kept_static;
  const StaticMapKey static_key{bus_at, game.YY5, game.YY6, cg.max_x(), cg.max_y(),
                                col,    t.startx, t.starty, t.tpr};
  kept_static.show(cg, static_key,
                   std::as_bytes(std::span<const Lines>(t.lin.data(), static_cast<std::size_t>(col))),
                   [&](auto& canvas) {
                     if (near(t.startx, t.starty)) {
                       const MapPoint p = at(t.startx, t.starty);
                       canvas.bCircle(p.x, p.y, 2, kMapStart);
                     }
                     if (near(t.tpr.X1, t.tpr.Y1) || near(t.tpr.X2, t.tpr.Y2)) {
                       const MapPoint a = at(t.tpr.X1, t.tpr.Y1), b = at(t.tpr.X2, t.tpr.Y2);
                       canvas.bBar(a.x, a.y, b.x, b.y, kMapFinish);
                     }
                     // A segment is drawn when an end is less than 400 m from the bus along both axes (the
                     // sum of the axis distances is below 400): only the segments with an end in that
                     // square are tested.
                     static thread_local MapSegments listed;
                     const BusRounding r(bx, by);
                     // The true sum lies within a metre less 2^-19 of the sum of rounded offsets: one
                     // below 400 puts it below 400 and one above 400 above it; at 400 the true sum
                     // decides.
                     const auto near_end = [&](int x, int y) {
                       if (!r.exact) return near(x, y);
                       const int sum = std::abs(x - r.rx) + std::abs(y - r.ry);
                       return sum < 400 || (sum == 400 && near(x, y));
                     };
                     const auto at_end = [&](int x, int y) {
                       return r.exact ? map_cell(game, x - r.rx, y - r.ry) : at(x, y);
                     };
                     for (const SegmentEnds& e : listed.near(t, col, bx, by))
                       if (near_end(e.x1, e.y1) || near_end(e.x2, e.y2))
                         map_line(canvas, at_end(e.x1, e.y1), at_end(e.x2, e.y2), kMapSegment);
                   });
  const uint64_t frame_size = uint64_t{cg.max_x()} << 16 | cg.max_y();
  if (game.isrec && game.time > 1.0) {
    SetRacer(game);
    const double px = (game.racer[0].X1 + game.racer[0].X2) / 2,
                 py = (game.racer[0].Y1 + game.racer[0].Y2) / 2;
    // The ghost: the same while both the bus and the record run stand.
    static thread_local KeptDrawing<std::array<uint64_t, 6>> kept_ghost;
    kept_ghost.show(cg,
                    {bus_at.x, bus_at.y, std::bit_cast<uint64_t>(px), std::bit_cast<uint64_t>(py),
                     uint64_t{game.YY5} << 16 | game.YY6, frame_size},
                    {}, [&](auto& canvas) {
                      if (near(px, py)) {
                        const MapPoint p = at(px, py);
                        canvas.bCircle(p.x, p.y, 3, kMapGhost);
                      }
                    });
  }
  // The bus and its heading: the same while the heading stays.
  static thread_local KeptDrawing<std::array<uint64_t, 3>> kept_bus;
  kept_bus.show(cg, {game.horizont, std::bit_cast<uint64_t>(aa), frame_size}, {}, [&](auto& canvas) {
    canvas.bCircle(160, game.horizont, 2, kMapBus);
    canvas.bLine(160, 100, nearest_int(160 - 15 * std::sin(aa)), nearest_int(100 + 7.5 * std::cos(aa)),
                 kMapBus);
  });
  if (game.ismap == 2 && game.time >= 1) {
    const int seconds = std::min(nearest_int(std::trunc(game.time)), kPathSeconds);
    // The trail: the same every frame while the bus stands and no second is added.
    static thread_local KeptDrawing<TrailKey> kept_trail;
    const TrailKey trail_key{bus_at, game.YY5, game.YY6, cg.max_x(), cg.max_y(), seconds};
    kept_trail.show(
        cg, trail_key,
        std::as_bytes(std::span<const Lines>(game.koord.data(), static_cast<std::size_t>(seconds) + 1)),
        [&](auto& canvas) {
          // The run's path in metres, kept for the thread.
          static thread_local const std::unique_ptr<PathMetres> path = std::make_unique<PathMetres>();
          path->update(game.koord, false, seconds);
          MapPoint from = at(path->x(0), path->y(0));
          for (int i = 1; i <= seconds; ++i) {
            // A second where the bus stood still would draw the one pixel the line before
            // ended on (or nothing, where that lies outside the frame), in the same colour:
            // it changes nothing.
            if (i > 1 && game.koord[i].X1 == game.koord[i - 1].X1 && game.koord[i].Y1 == game.koord[i - 1].Y1)
              continue;
            const MapPoint to = at(path->x(i), path->y(i));
            map_line(canvas, from, to, kMapTrail);
            from = to;
          }
        });
  }
}

}  // namespace kestrun
