// The tools in the top view: chains of segments, roads, selecting and moving, the start, the
// finish, objects and the point of a first-person view; and the checks they keep up to date.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drevan/editor.h"
#include "drevan/edits.h"
#include "drevan/panel.h"
#include "drevan/preview.h"
#include "text/i18n.h"

namespace drevan {

namespace {

// Turns the mouse in the top view into edits of the track and its objects. map_mouse compares the
// buttons with their state before and passes the left one through press, drag and release, which
// share e.drag: press keeps a copy of the work there, drag changes the work, and release commits
// it against that copy. Chains and roads grow press by press instead, in chain_last and
// road_points, until finish_drawing ends them. overlay_of describes what is drawn over the map
// meanwhile. check_lines words the results that update_checks stored, so update_checks has to run
// first.
constexpr int kPickPixels = 5;  // how near the pointer a segment or object must be to be picked

kestrun::SegmentKind kind_of_tool(Tool t) {
  switch (t) {
    case Tool::kGround:
      return kestrun::SegmentKind::Ground;
    case Tool::kHigh:
      return kestrun::SegmentKind::HighWall;
    case Tool::kArch:
      return kestrun::SegmentKind::Arch;
    default:
      return kestrun::SegmentKind::LowWall;
  }
}

std::array<int, 2> pointer(const Editor& e) {
  return e.view.snapped(e.view.wx(e.mx), e.view.wy(e.my), e.snap);
}

// Both ends count as on the field: 0 and kMaxCoordinate pass. Snapping alone is not relied on to
// keep a point inside.
bool on_field(const std::array<int, 2>& p) {
  return p[0] >= 0 && p[1] >= 0 && p[0] <= kestrun::kMaxCoordinate && p[1] <= kestrun::kMaxCoordinate;
}

// A chain tool: the segment from the chain's last point to p, and p the chain's next start when
// it lies on the field.
void press_chain(Editor& e, const std::array<int, 2>& p) {
  // The first press of a chain has no last point, so it adds nothing and only sets the start
  // below.
  if (e.chain_last) {
    if (add_segment(e.work.doc, e.selected, kind_of_tool(e.tool), *e.chain_last, p)) {
      e.commit(e.drag.before);
    } else if (*e.chain_last != p) {
      // A second press on the same point is passed over in silence. For a real refusal the segment
      // count tells which message fits, and the return keeps chain_last, so the next press tries
      // again from the same point.
      say(e,
          e.work.doc.segments.size() >= kestrun::kMaxSegments ? text::tr("В трассе уже 3000 отрезков")
                                                              : text::tr("Точка за пределами поля"),
          true);
      return;
    }
  }
  if (on_field(p)) e.chain_last = p;
}

// A press on the road's first point again (or beside it, on the screen) closes a road of three
// points or more.
bool closes_road(const Editor& e, const trackbuild::Pt& q) {
  if (e.road_points.size() < 3) return false;
  // The distance is taken in screen pixels, so the reach of 6 pixels around the first point is the
  // same at every zoom. The exact comparison beside it catches a snapped point that equals the
  // first while the pointer itself is further off.
  const double fx = e.view.sx(e.road_points[0].x), fy = e.view.sy(e.road_points[0].y);
  const bool on_first = q.x == e.road_points[0].x && q.y == e.road_points[0].y;
  return on_first || std::hypot(fx - e.mx, fy - e.my) <= kPickPixels + 1;
}

// The road tool: the next centre point, or the closed road laid.
void press_road(Editor& e, const std::array<int, 2>& p) {
  const trackbuild::Pt q{static_cast<double>(p[0]), static_cast<double>(p[1])};
  if (closes_road(e, q)) {
    std::string problem;
    // Only a road that was laid clears its points; after a refusal they stay, with the problem
    // shown.
    if (add_road(e.work.doc, e.selected, road_spec(e, true), problem)) {
      e.commit(e.drag.before);
      e.road_points.clear();
      say(e, text::tr("Замкнутая дорога проложена"));
    } else {
      say(e, problem, true);
    }
    return;
  }
  // A press on the last point again is dropped, so the centre line never gets two equal points in
  // a row.
  if (e.road_points.empty() || e.road_points.back().x != q.x || e.road_points.back().y != q.y)
    e.road_points.push_back(q);
}

// The select tool: a press on a segment selects it (keeping the selection it belongs to) and
// moves the selection; elsewhere it draws a box.
void press_select(Editor& e, double radius) {
  const auto hit = segment_at(e.work.doc, e.view.wx(e.mx), e.view.wy(e.my), radius);
  // The flags run parallel to the segments and are indexed by segment number below, so they are
  // first brought to the same length; added ones start unselected.
  e.selected.resize(e.work.doc.segments.size(), false);
  if (!hit) {
    e.drag.kind = Editor::Drag::kBox;
    return;
  }
  // A press on an unselected segment drops the old selection, while one on a selected segment
  // keeps the whole group, so that the group can be dragged together.
  if (!e.selected[*hit]) e.selected.assign(e.work.doc.segments.size(), false);
  e.selected[*hit] = true;
  e.drag.kind = Editor::Drag::kMove;
}

// The objects tool: a press on an object drags it; elsewhere it places a new one of the current
// model, which the drag then turns.
void press_objects(Editor& e, const std::array<int, 2>& p, double radius) {
  auto& d = e.drag;
  if (!e.scenery || !e.models) {
    say(e,
        e.scenery ? text::tr("Нет набора моделей: нарисуйте его в wireframer")
                  : text::tr("Объекты этой трассы здесь не правятся"),
        true);
    return;
  }
  auto& list = e.work.objects.objects;
  // The reach never falls below 2.5 field units, however few units 5 pixels cover when zoomed in.
  // The right button in map_mouse uses the same floor, so both buttons pick alike.
  if (const auto hit = object_at(e.work.objects, e.view.wx(e.mx), e.view.wy(e.my), std::max(radius, 2.5))) {
    d.object = static_cast<int>(*hit);
    d.kind = Editor::Drag::kObject;
    d.moved = true;  // dragging an object moves it
    return;
  }
  if (list.size() >= kMaxObjects) {
    say(e, text::tr("Объектов уже 255"), true);
    return;
  }
  list.push_back({static_cast<uint8_t>(e.model), static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]), 0});
  d.kind = Editor::Drag::kObject;
  // The new object is the last in the list; its index, not a pointer, is kept for drag, which
  // checks it against the list's size.
  d.object = static_cast<int>(list.size() - 1);
  d.moved = false;  // dragging a new object turns it
}

void press(Editor& e) {
  const auto p = pointer(e);
  auto& d = e.drag;
  d = {};
  d.sx = e.mx;
  d.sy = e.my;
  d.from = p;
  // The copy is taken before the tool acts, since the start and object tools change the work in
  // the press itself and the commit needs the state before that.
  d.before = e.work;
  // Turns the pixel reach into field units, which the picking functions compare with.
  const double radius = kPickPixels * e.view.scale();
  switch (e.tool) {
    case Tool::kGround:
    case Tool::kLow:
    case Tool::kHigh:
    case Tool::kArch:
      press_chain(e, p);
      break;
    case Tool::kRoad:
      press_road(e, p);
      break;
    case Tool::kSelect:
      press_select(e, radius);
      break;
    case Tool::kStart:
      // The press sets only the position; a drag that follows sets the heading, and a plain click
      // leaves the heading as it was.
      e.work.doc.startx = static_cast<int16_t>(p[0]);
      e.work.doc.starty = static_cast<int16_t>(p[1]);
      d.kind = Editor::Drag::kStart;
      break;
    case Tool::kFinish:
      d.kind = Editor::Drag::kFinish;
      break;
    case Tool::kObjects:
      press_objects(e, p, radius);
      break;
    case Tool::kView:
      d.kind = Editor::Drag::kView;
      break;
  }
  e.redraw = true;
}

void drag(Editor& e) {
  auto& d = e.drag;
  const auto p = pointer(e);
  switch (d.kind) {
    case Editor::Drag::kMove: {
      // Each step starts again from the copy made at the press, because the offset is the whole
      // way since then. Pressed at x = 100 and now at 105 after 103, the segments move by 5, not
      // by 3 + 5. A refused move puts the copy back, so no part of it remains.
      e.work = d.before;
      if (!move_selected(e.work.doc, e.selected, p[0] - d.from[0], p[1] - d.from[1])) e.work = d.before;
      break;
    }
    case Editor::Drag::kStart:
      // With the snapped pointer on the start itself there is no direction to take, so the heading
      // stays.
      if (p[0] != e.work.doc.startx || p[1] != e.work.doc.starty)
        e.work.doc.heading =
            heading_toward(e.work.doc.startx, e.work.doc.starty, e.view.wx(e.mx), e.view.wy(e.my));
      break;
    case Editor::Drag::kFinish: {
      const auto clampc = [](int v) { return static_cast<uint16_t>(std::clamp(v, 0, 9999)); };
      // The corners are sorted, so the box may be drawn in any direction: from (300, 200) to (100,
      // 250) it becomes 100, 200, 300, 250. Clamping comes last and keeps a drag beyond the field
      // at its edge.
      e.work.doc.finish = {clampc(std::min(d.from[0], p[0])), clampc(std::min(d.from[1], p[1])),
                           clampc(std::max(d.from[0], p[0])), clampc(std::max(d.from[1], p[1]))};
      break;
    }
    case Editor::Drag::kObject: {
      auto& list = e.work.objects.objects;
      if (d.object < 0 || d.object >= static_cast<int>(list.size())) break;
      Placed& o = list[static_cast<std::size_t>(d.object)];
      if (d.moved) {
        // The index is good in the copy too: an object that is moved was already in the list at
        // the press. The sum is made in int and clamped before it is narrowed to 16 bits.
        const Placed was = d.before.objects.objects[static_cast<std::size_t>(d.object)];
        o.x = static_cast<int16_t>(std::clamp(was.x + p[0] - d.from[0], 0, 9999));
        o.y = static_cast<int16_t>(std::clamp(was.y + p[1] - d.from[1], 0, 9999));
      } else if (std::hypot(e.mx - d.sx, e.my - d.sy) > 3) {
        // Turning begins only after more than 3 pixels, so a click with a slightly unsteady hand
        // leaves a new object at heading 0.
        o.heading = heading_toward(o.x, o.y, e.view.wx(e.mx), e.view.wy(e.my));
      }
      break;
    }
    default:
      break;
  }
  e.redraw = true;
}

void release(Editor& e) {
  auto& d = e.drag;
  switch (d.kind) {
    case Editor::Drag::kBox:
      // A box of 2 pixels or less counts as a click on empty ground and clears the selection.
      if (std::hypot(e.mx - d.sx, e.my - d.sy) > 2)
        e.selected =
            segments_in_box(e.work.doc, e.view.wx(d.sx), e.view.wy(d.sy), e.view.wx(e.mx), e.view.wy(e.my));
      else
        e.selected.assign(e.work.doc.segments.size(), false);
      break;
    case Editor::Drag::kView: {
      const double x = e.view.wx(d.sx), y = e.view.wy(d.sy);
      // A click without a real drag looks the way the start does.
      const uint8_t h = std::hypot(e.mx - d.sx, e.my - d.sy) > 3
                            ? heading_toward(x, y, e.view.wx(e.mx), e.view.wy(e.my))
                            : e.work.doc.heading;
      // The point and heading are worked out first because they need d. The drag is cleared before
      // the view opens, and nothing is committed, as looking changes no work.
      d = {};
      first_person(e, x, y, h);
      return;
    }
    default:
      break;
  }
  // The commit reads d.before, so it must come before the reset.
  if (d.kind != Editor::Drag::kNone) e.commit(d.before);
  d = {};
  e.redraw = true;
}

}  // namespace

trackbuild::RoadSpec road_spec(const Editor& e, bool closed) {
  trackbuild::RoadSpec spec;
  spec.centre = e.road_points;
  spec.closed = closed;
  spec.step = e.road.step;
  // The edge stands half the width from the centre line; dividing by 2.0 keeps the half, so a
  // width of 15 gives 7.5.
  spec.edges.push_back({e.road.kind, e.road.width / 2.0});
  spec.gate_every = e.road.gates;
  return spec;
}

// The chain ends in each case. A road is laid open when asked for and when it has two points or
// more; otherwise its points are dropped. If laying fails, the points are kept and the function
// returns early.
void finish_drawing(Editor& e, bool lay_road) {
  e.chain_last.reset();
  if (lay_road && e.road_points.size() >= 2) {
    // No left press leads here, so e.drag.before may be out of date and a fresh copy is taken for
    // the commit.
    const Work before = e.work;
    std::string problem;
    if (add_road(e.work.doc, e.selected, road_spec(e, false), problem)) {
      e.commit(before);
      say(e, text::tr("Дорога проложена"));
    } else {
      say(e, problem, true);
      return;
    }
  }
  e.road_points.clear();
  e.redraw = true;
}

void map_mouse(Editor& e, bool left, bool right, bool middle) {
  const bool in_view = e.view.contains(e.mx, e.my);
  if (middle && !e.middle_was && in_view) {
    e.drag = {};
    e.drag.kind = Editor::Drag::kPan;
    e.drag.sx = e.mx;
    e.drag.sy = e.my;
  }
  if (e.drag.kind == Editor::Drag::kPan) {
    if (middle) {
      // The pan's start moves up to the pointer after each step, so each call pans only by what
      // was added since the last one.
      e.view.pan_pixels(e.drag.sx - e.mx, e.drag.sy - e.my);
      e.drag.sx = e.mx;
      e.drag.sy = e.my;
      e.redraw = true;
    } else {
      e.drag = {};
    }
    // While panning, the other buttons are not looked at.
    return;
  }
  // A press must begin inside the view, but its drag and release are followed outside too, so a
  // drag that leaves the map still ends properly.
  if (left && !e.left_was && in_view)
    press(e);
  else if (left && e.drag.kind != Editor::Drag::kNone)
    drag(e);
  else if (!left && e.left_was && e.drag.kind != Editor::Drag::kNone)
    release(e);
  if (right && !e.right_was && in_view) {
    // With the objects tool the right button deletes the object under it, and a miss does nothing.
    // With the other tools, or without scenery, it ends the chain and lays the road drawn so far.
    if (e.tool == Tool::kObjects && e.scenery) {
      const double radius = std::max(kPickPixels * e.view.scale(), 2.5);
      if (const auto hit = object_at(e.work.objects, e.view.wx(e.mx), e.view.wy(e.my), radius)) {
        const Work before = e.work;
        e.work.objects.objects.erase(e.work.objects.objects.begin() + static_cast<std::ptrdiff_t>(*hit));
        e.commit(before);
      }
    } else {
      finish_drawing(e, true);
    }
    e.redraw = true;
  }
  // What follows the pointer is drawn again when it moves.
  if (e.chain_last || !e.road_points.empty() || e.drag.kind != Editor::Drag::kNone) e.redraw = true;
}

Overlay overlay_of(const Editor& e) {
  Overlay o;
  o.grid = e.grid;
  // The overlay only points at the editor's flags, so it must not outlive the editor or a
  // replacement of them.
  o.selected = &e.selected;
  const double px = e.view.wx(e.mx), py = e.view.wy(e.my);
  const auto p = e.view.snapped(px, py, e.snap);
  if (e.chain_last && e.view.contains(e.mx, e.my))
    o.rubber = std::array<double, 4>{double((*e.chain_last)[0]), double((*e.chain_last)[1]), double(p[0]),
                                     double(p[1])};
  if (!e.road_points.empty()) {
    o.centre = e.road_points;
    // The pointer joins a copy of the points as a tentative next one, so the preview shows the
    // road as the next press would leave it while e.road_points stays unchanged. One point with
    // the pointer outside the view is too few for a preview.
    if (e.view.contains(e.mx, e.my)) o.centre.push_back({double(p[0]), double(p[1])});
    trackbuild::RoadSpec spec = road_spec(e, false);
    spec.centre = o.centre;
    if (spec.centre.size() >= 2) o.pending = road_preview(spec);
  }
  if (e.drag.kind == Editor::Drag::kBox) o.box = std::array<int, 4>{e.drag.sx, e.drag.sy, e.mx, e.my};
  if (e.drag.kind == Editor::Drag::kView && e.view.contains(e.mx, e.my))
    o.rubber = std::array<double, 4>{e.view.wx(e.drag.sx), e.view.wy(e.drag.sy), px, py};
  if (e.drag.kind == Editor::Drag::kObject) o.highlight_object = e.drag.object;
  return o;
}

void update_checks(Editor& e) {
  // The checks run again only after something marked them stale, so this may be called often.
  if (!e.checks_stale) return;
  const Document& d = e.work.doc;
  trackbuild::TrackShape shape{d.segments, d.startx, d.starty, d.heading, d.finish};
  e.checks = trackbuild::check_track(shape);
  e.checks_stale = false;
}

namespace {

CheckLine field_line(const trackbuild::TrackChecks& c) {
  // Only the first fault found is worded, segments before the finish. The stored index counts from
  // 0 and the screen from 1, so index 4 is shown as 5.
  if (c.off_field_segments > 0)
    return {
        text::tr("Отрезок ") + std::to_string(*c.first_off_field + 1) + text::tr(" за полем (больше 9999)"),
        true};
  if (c.finish_off_field) return {text::tr("Финиш за полем (больше 9999)"), true};
  return {text::tr("Все точки на поле"), false};
}

CheckLine order_line(const trackbuild::TrackChecks& c) {
  if (c.hidden_walls > 0)
    return {
        std::to_string(c.hidden_walls) + text::tr(" стен после линий и арок не видны (правка упорядочит)"),
        true};
  return {text::tr("Стены идут раньше линий и арок"), false};
}

// How far the bus rolls straight from the start: a problem when it is short.
CheckLine ahead_line(const trackbuild::TrackChecks& c) {
  if (c.clear_ahead >= trackbuild::kAheadLimit) return {text::tr("Впереди свободно 500 м и больше"), false};
  char ahead[32];
  std::snprintf(ahead, sizeof ahead, "%.0f", c.clear_ahead);
  // Three outcomes: at the limit or above, the fixed text; between the two bounds, the rounded
  // distance; below kShortAhead, the distance with a warning, marked as a problem.
  const bool short_ahead = c.clear_ahead < trackbuild::kShortAhead;
  return {text::tr("Впереди свободно ") + ahead + text::tr(" м") +
              (short_ahead ? text::tr(": старт не смотрит вдоль дороги") : ""),
          short_ahead};
}

// The checks of the start: on the field, outside the finish, clear of walls, looking along the
// road, with a way to the finish.
void add_start_lines(const trackbuild::TrackChecks& c, std::vector<CheckLine>& out) {
  // With the start off the field the other start lines are left out.
  if (c.start_off_field) {
    out.push_back({text::tr("Старт за полем: автобус сразу разобьётся"), true});
    return;
  }
  if (c.start_in_finish) out.push_back({text::tr("Старт внутри финиша: заезд сразу кончится"), true});
  out.push_back({c.start_near_wall ? text::tr("Старт у стены: автобус сразу разобьётся")
                                   : text::tr("Старт не задевает стен"),
                 c.start_near_wall});
  out.push_back(ahead_line(c));
  // Without a result for the way to the finish, no line is added for it.
  if (c.reach)
    out.push_back(
        {c.reach->reachable ? text::tr("Финиш достижим со старта") : text::tr("Финиш НЕ достижим со старта"),
         !c.reach->reachable});
}

// The first object whose model the set lacks: the game then shows no object at all.
void add_scenery_line(const Editor& e, std::vector<CheckLine>& out) {
  // Without a model set the count is 0, so the first object in the list is reported whatever its
  // model.
  const int count = e.models ? e.models->Count : 0;
  for (std::size_t k = 0; k < e.work.objects.objects.size(); ++k)
    if (const int m = e.work.objects.objects[k].model; m < 1 || m > count) {
      out.push_back({text::tr("Объект ") + std::to_string(k + 1) + text::tr(": нет модели ") +
                         std::to_string(m) + text::tr(", игра не покажет объектов"),
                     true});
      return;
    }
}

}  // namespace

std::vector<CheckLine> check_lines(const Editor& e) {
  const trackbuild::TrackChecks& c = e.checks;
  std::vector<CheckLine> out;
  out.push_back(
      {text::tr("Отрезков ") + std::to_string(c.segments) + text::tr(" из 3000"), c.too_many_segments});
  out.push_back(field_line(c));
  out.push_back(order_line(c));
  add_start_lines(c, out);
  if (e.scenery) add_scenery_line(e, out);
  // Problems go to the top, and within both groups the lines keep the order in which they were
  // added.
  std::stable_partition(out.begin(), out.end(), [](const CheckLine& l) { return l.problem; });
  return out;
}

}  // namespace drevan
