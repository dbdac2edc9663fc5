// Track edits (see edits.h).
#include "drevan/edits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "text/i18n.h"
#include "trackbuild/checks.h"

namespace drevan {

void order_segments(Document& doc, std::vector<bool>& selected) {
  selected.resize(doc.segments.size(), false);
  std::vector<std::pair<kestrun::Lines, bool>> both;
  both.reserve(doc.segments.size());
  for (std::size_t i = 0; i < doc.segments.size(); ++i) both.emplace_back(doc.segments[i], selected[i]);
  std::stable_partition(both.begin(), both.end(),
                        [](const auto& p) { return trackbuild::is_wall(kestrun::kind_of(p.first)); });
  for (std::size_t i = 0; i < both.size(); ++i) {
    doc.segments[i] = both[i].first;
    selected[i] = both[i].second;
  }
}

namespace {

kestrun::Lines make_line(kestrun::SegmentKind kind, int x1, int y1, int x2, int y2) {
  return {kestrun::with_kind(static_cast<uint16_t>(x1), kind), static_cast<uint16_t>(y1),
          static_cast<uint16_t>(x2), static_cast<uint16_t>(y2)};
}

bool on_field(int v) {
  return v >= 0 && v <= kestrun::kMaxCoordinate;
}

}  // namespace

bool add_segment(Document& doc, std::vector<bool>& selected, kestrun::SegmentKind kind, std::array<int, 2> a,
                 std::array<int, 2> b) {
  if (a == b || doc.segments.size() >= kestrun::kMaxSegments) return false;
  if (!on_field(a[0]) || !on_field(a[1]) || !on_field(b[0]) || !on_field(b[1])) return false;
  doc.segments.push_back(make_line(kind, a[0], a[1], b[0], b[1]));
  selected.resize(doc.segments.size() - 1, false);
  selected.push_back(false);
  order_segments(doc, selected);
  return true;
}

std::string road_problem_text(const trackbuild::RoadError& e) {
  using trackbuild::RoadProblem;
  switch (e.problem) {
    case RoadProblem::kTooFewPoints:
      return text::tr("дороге нужны хотя бы две точки");
    case RoadProblem::kNothingToLay:
      return text::tr("у дороги нет ни краёв, ни арок");
    case RoadProblem::kSharpTurn:
      return text::tr("дорога слишком круто поворачивает в точке ") + std::to_string(e.point + 1);
    case RoadProblem::kOffField:
      return text::tr("край дороги выходит за поле у (") + std::to_string(std::lround(e.x)) + ", " +
             std::to_string(std::lround(e.y)) + ")";
    case RoadProblem::kGatesNeedHalfWidth:
      return text::tr("аркам нужна ширина");
    case RoadProblem::kTooManyGates:
      return text::tr("слишком много арок");
  }
  return text::tr("дорогу не проложить");
}

std::vector<kestrun::Lines> road_preview(const trackbuild::RoadSpec& spec) {
  std::vector<trackbuild::RoadSegment> made;
  trackbuild::RoadError why;
  std::vector<kestrun::Lines> out;
  if (!trackbuild::build_road(spec, made, why)) return out;
  for (const auto& m : made) out.push_back(make_line(m.kind, m.x1, m.y1, m.x2, m.y2));
  return out;
}

bool add_road(Document& doc, std::vector<bool>& selected, const trackbuild::RoadSpec& spec,
              std::string& problem) {
  std::vector<trackbuild::RoadSegment> made;
  trackbuild::RoadError why;
  if (!trackbuild::build_road(spec, made, why)) {
    problem = road_problem_text(why);
    return false;
  }
  if (doc.segments.size() + made.size() > kestrun::kMaxSegments) {
    problem = text::tr("дорога даст ") + std::to_string(made.size()) +
              text::tr(" отрезков, а в трассе их может быть не больше 3000");
    return false;
  }
  selected.resize(doc.segments.size(), false);
  for (const auto& m : made) {
    doc.segments.push_back(make_line(m.kind, m.x1, m.y1, m.x2, m.y2));
    selected.push_back(false);
  }
  order_segments(doc, selected);
  return true;
}

std::optional<std::size_t> segment_at(const Document& doc, double x, double y, double radius) {
  std::optional<std::size_t> best;
  double best_d = radius;
  for (std::size_t i = 0; i < doc.segments.size(); ++i) {
    const kestrun::Lines& l = doc.segments[i];
    const double x1 = kestrun::x1_of(l), y1 = l.Y1, x2 = l.X2, y2 = l.Y2;
    const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0, 1.0) : 0;
    const double d = std::hypot(x1 + t * dx - x, y1 + t * dy - y);
    if (d <= best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

std::vector<bool> segments_in_box(const Document& doc, double x1, double y1, double x2, double y2) {
  const double lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
  std::vector<bool> out(doc.segments.size(), false);
  const auto in = [&](double x, double y) { return x >= lx && x <= hx && y >= ly && y <= hy; };
  for (std::size_t i = 0; i < doc.segments.size(); ++i) {
    const kestrun::Lines& l = doc.segments[i];
    out[i] = in(kestrun::x1_of(l), l.Y1) && in(l.X2, l.Y2);
  }
  return out;
}

bool move_selected(Document& doc, const std::vector<bool>& selected, int dx, int dy) {
  for (std::size_t i = 0; i < doc.segments.size() && i < selected.size(); ++i) {
    if (!selected[i]) continue;
    const kestrun::Lines& l = doc.segments[i];
    if (!on_field(kestrun::x1_of(l) + dx) || !on_field(l.X2 + dx) || !on_field(l.Y1 + dy) ||
        !on_field(l.Y2 + dy))
      return false;
  }
  for (std::size_t i = 0; i < doc.segments.size() && i < selected.size(); ++i) {
    if (!selected[i]) continue;
    kestrun::Lines& l = doc.segments[i];
    l = make_line(kestrun::kind_of(l), kestrun::x1_of(l) + dx, l.Y1 + dy, l.X2 + dx, l.Y2 + dy);
  }
  return true;
}

void delete_selected(Document& doc, std::vector<bool>& selected) {
  std::vector<kestrun::Lines> kept;
  for (std::size_t i = 0; i < doc.segments.size(); ++i)
    if (i >= selected.size() || !selected[i]) kept.push_back(doc.segments[i]);
  doc.segments = std::move(kept);
  selected.assign(doc.segments.size(), false);
}

void set_kind_selected(Document& doc, std::vector<bool>& selected, kestrun::SegmentKind kind) {
  for (std::size_t i = 0; i < doc.segments.size() && i < selected.size(); ++i)
    if (selected[i]) doc.segments[i].X1 = kestrun::with_kind(kestrun::x1_of(doc.segments[i]), kind);
  order_segments(doc, selected);
}

uint8_t heading_toward(double x, double y, double tx, double ty) {
  const double a = std::atan2(-(ty - y), tx - x);  // y grows downwards on the field's map
  const long b = std::lround(a * 128 / std::numbers::pi);
  return static_cast<uint8_t>(((b % 256) + 256) % 256);
}

std::optional<std::size_t> object_at(const ObjectList& list, double x, double y, double radius) {
  std::optional<std::size_t> best;
  double best_d = radius;
  for (std::size_t k = 0; k < list.objects.size(); ++k) {
    const double d = std::hypot(list.objects[k].x - x, list.objects[k].y - y);
    if (d <= best_d) {
      best_d = d;
      best = k;
    }
  }
  return best;
}

}  // namespace drevan
