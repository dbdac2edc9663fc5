// Reading a model set source into a model set; the format is described in model_source.h.
#include "model_source.h"

#include <array>

#include "text/cp866.h"

namespace rctool {

namespace {

struct GridPoint {
  int x = 0, y = 0, z = 0;
};

// p is written only after all three numbers have been read, so a failed call leaves it as it was.
bool grid_point(LineReader& in, GridPoint& p) {
  long x = 0, y = 0, z = 0;
  if (!in.integer("grid x", 0, 15, x) || !in.integer("grid y", 0, 15, y) || !in.integer("grid z", 0, 15, z))
    return false;
  p = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
  return true;
}

// Count is both the number of segments in use and the index of the next free one, so the limit
// must be tested before the write. The limit is shared by all directives of a model: two boxes use
// 24 of the 30 segments and leave 6.
bool add_segment(LineReader& in, models::T3DModel& m, GridPoint a, GridPoint b) {
  if (m.Count >= models::kMaxLines)
    return in.fail("model \"" + text::to_utf8(m.Name) + "\" has more than " +
                   std::to_string(models::kMaxLines) + " segments");
  m.Lines[m.Count++] = models::T3DPoint::from_ends(a.x, a.y, a.z, b.x, b.y, b.z);
  return true;
}

// line X Y Z X Y Z [X Y Z ...]: a segment between each two points in turn.
bool polyline(LineReader& in, models::T3DModel& m) {
  // Six numbers are the two ends of one segment, and a multiple of three means the loop below
  // never runs out in the middle of a point. Nine numbers give three points and so two segments.
  if (in.remaining() < 6 || in.remaining() % 3 != 0)
    return in.fail("'line' needs two or more grid points, x y z each");
  GridPoint a;
  if (!grid_point(in, a)) return false;
  while (!in.at_end()) {
    GridPoint b;
    if (!grid_point(in, b) || !add_segment(in, m, a, b)) return false;
    a = b;
  }
  return true;
}

// box X Y Z X Y Z: the twelve edges of the box with those opposite corners.
bool box(LineReader& in, models::T3DModel& m) {
  GridPoint a, b;
  if (!grid_point(in, a) || !grid_point(in, b)) return false;
  // The corners may come in any order, since only the pair of values on each axis counts. Equal
  // values on an axis still give twelve segments, some of zero length.
  const std::array<int, 2> xs{a.x, b.x}, ys{a.y, b.y}, zs{a.z, b.z};
  // Four edges along each axis.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      // i and j choose the values on the two axes that stay fixed while the third runs from one
      // corner to the other: four passes of three edges make the twelve.
      if (!add_segment(in, m, {xs[0], ys[i], zs[j]}, {xs[1], ys[i], zs[j]}) ||
          !add_segment(in, m, {xs[i], ys[0], zs[j]}, {xs[i], ys[1], zs[j]}) ||
          !add_segment(in, m, {xs[i], ys[j], zs[0]}, {xs[i], ys[j], zs[1]}))
        return false;
    }
  return in.finish();
}

bool model_line(LineReader& in, models::T3DModel& m) {
  const std::string& k = in.keyword();
  if (k == "line") return polyline(in, m);
  if (k == "point") {
    GridPoint a;
    // Both ends are the same point, which is how a model stores a segment of zero length.
    return grid_point(in, a) && add_segment(in, m, a, a) && in.finish();
  }
  if (k == "box") return box(in, m);
  return in.fail("unknown directive '" + k + "' (model, line, box, point)");
}

}  // namespace

// The set is cleared first, so nothing of an earlier one remains. After a failure it may hold the
// models read so far.
bool parse_models(const std::vector<SourceLine>& lines, models::TMap& out, SourceError& error) {
  out = models::TMap{};
  if (lines.empty() || lines[0].words[0].text != "modelset") {
    error = {lines.empty() ? 0 : lines[0].number, "a model set source starts with the line 'modelset'"};
    return false;
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    LineReader in(lines[i], error);
    if (in.keyword() == "model") {
      if (out.Count >= models::kMaxModels)
        return in.fail("a model set holds at most " + std::to_string(models::kMaxModels) + " models");
      // The name goes into the next free slot, which counts as a model only once its whole line
      // has been accepted.
      models::T3DModel& m = out.Models[out.Count];
      if (!in.name("model name", models::kMaxNameLength, m.Name) || !in.finish()) return false;
      ++out.Count;
      continue;
    }
    // Without a model the index Count - 1 below would fall before the start of the array.
    if (out.Count == 0) return in.fail("'" + in.keyword() + "' before the first 'model'");
    if (!model_line(in, out.Models[out.Count - 1])) return false;
  }
  if (out.Count == 0) {
    error = {lines.back().number, "the model set has no model (the game cannot use an empty set)"};
    return false;
  }
  out.ActiveModel = 1;
  return true;
}

}  // namespace rctool
