// The start menu's track preview (see preview.h).
#include "kestrun/menu/preview.h"

#include <algorithm>
#include <cmath>

#include "graph/graph.h"
#include "kestrun/game/busobj.h"
#include "kestrun/game/nearest.h"
#include "kestrun/game/number_text.h"
#include "text/i18n.h"

namespace kestrun {

namespace {

// Colours of the preview (menu palette).
constexpr int kPreviewSegment = graph::Yellow, kPreviewStart = graph::Green, kPreviewFinish = graph::Cyan;

}  // namespace

// Both axes share koo and differ only in their origin, so the track keeps its proportions on the
// screen.
int PreviewScale::column(double x) const {
  return kPreviewLeft + nearest_or_zero((x - min_x) * koo);
}

int PreviewScale::row(double y) const {
  return kPreviewTop + nearest_or_zero((y - min_y) * koo);
}

// Builds the bounding box of both ends of each segment, the start and the two finish corners, then
// takes one scale from its longer side: a track 400 wide and 200 high gives koo1 = 400.
PreviewScale preview_scale(const TrackPreview& p) {
  PreviewScale s;
  bool first = true;
  auto widen = [&](int32_t x, int32_t y) {
    // The first point sets all four bounds; starting from zeros instead would stretch the box to
    // the origin for a track lying far from it.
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
  // When all points coincide koo1 is 0 and must not be divided by; the offsets are then 0 too, so
  // the scale used does not matter.
  s.koo = s.koo1 > 0 ? kPreviewSize / s.koo1 : kPreviewSize;
  return s;
}

// Only values above the limit become 0; negative ones pass unchanged.
int16_t preview_start(int16_t v) {
  return v > kMaxCoordinate ? int16_t{0} : v;
}

// The X2 and Y2 of the whole koord array are cleared first, so a shorter path, or no record,
// leaves no points of the previously highlighted track.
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
  // The smallest of the three limits keeps both arrays in range: time 300 with 250 path points and
  // a larger koord copies points 1 to 249. Point 0 stays at zero.
  const std::size_t end =
      std::min({static_cast<std::size_t>(record->time), record->path.size(), game.koord.size()});
  for (std::size_t s = 1; s < end; ++s) {
    game.koord[s].X2 = record->path[s].x;
    game.koord[s].Y2 = record->path[s].y;
  }
}

// A bus number beyond the table shows entry 0. The time is split by 60, so 125 gives 2 and 5
// around the dot.
std::string record_bus_and_time(uint16_t recbus, uint16_t rectime) {
  const std::string bus =
      text::tr(recbus < kBusNamesShown.size() ? kBusNamesShown[recbus] : kBusNamesShown[0]);
  return std::string(bus) + " " + instr(rectime / 60) + "." + instr(rectime % 60);
}

namespace {

// The finish bar comes last and covers any segments under it.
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

// Also loads the track's segments, start, finish and record into game. If nothing can be read,
// game.track keeps its former contents while the record is reset. The cursor stays hidden on
// return; the menu shows it again.
void createminimap(Shell& sh, std::string_view n) {
  graph::Graph& g = sh.graph;
  Game& game = sh.game;
  sh.mouse.HideMouse();
  g.setfillstyle(graph::SolidFill, graph::Black);
  // Stays one pixel inside the outline drawn by the menu at 509, 29, 610, 130, which is not
  // redrawn here.
  g.bar(510, 30, 609, 129);
  // Cleared before reading, so a failed read takes the branch without a record below.
  game.isrec = false;

  if (const auto preview = read_preview(sh.pc.dos(), n)) {
    const PreviewScale s = preview_scale(*preview);
    const int16_t startx = preview_start(preview->startx), starty = preview_start(preview->starty);
    Track& t = game.track;
    // Segments beyond the capacity of t.lin are dropped from the game's track, though the preview
    // still draws them.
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

}  // namespace kestrun
