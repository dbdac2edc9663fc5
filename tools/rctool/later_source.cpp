// Reading a later-edition track source: the geometry goes through the track source's parser, the
// colours and results are this edition's own (see later_source.h).
#include "later_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "track_source.h"

namespace rctool {

namespace {

struct Way {
  // Collects the points of all 'along' lines of one result, in source order.
  std::vector<std::pair<double, double>> points;
  int line = 0;  // the result's line, for the messages about the whole run
};

// The point at `distance` along the polyline.
std::pair<double, double> point_along(const std::vector<std::pair<double, double>>& pts, double distance) {
  // Walks the segments, taking each length off the distance. For (0,0), (30,0), (30,40) and
  // distance 50, the first segment leaves 20, which is half of the second, giving (30,20). The
  // list must not be empty.
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const double dx = pts[i].first - pts[i - 1].first, dy = pts[i].second - pts[i - 1].second;
    const double length = std::hypot(dx, dy);
    // A repeated point makes a segment of length zero, which must be passed over to avoid dividing
    // by zero.
    if (distance <= length && length > 0) {
      const double t = distance / length;
      return {pts[i - 1].first + dx * t, pts[i - 1].second + dy * t};
    }
    distance -= length;
  }
  // Reached when rounding leaves a little distance after the last segment; the run then stands on
  // its last point.
  return pts.back();
}

// Converts metres to sixths of a metre, rounded and clamped to 16 bits: 100 m becomes 600, and the
// field's edge at 9999 becomes 59994, which still fits.
uint16_t scaled(double v) {
  return static_cast<uint16_t>(std::lround(std::clamp(v * 6.0, 0.0, 65535.0)));
}

// Fills the run's distance, average speed and path from its way.
bool finish_result(later::TRecord& r, const Way& way, SourceError& error) {
  if (way.points.size() < 2) {
    error = {way.line, "the result needs an 'along' line with two or more points"};
    return false;
  }
  double length = 0;
  for (std::size_t i = 1; i < way.points.size(); ++i)
    length += std::hypot(way.points[i].first - way.points[i - 1].first,
                         way.points[i].second - way.points[i - 1].second);
  r.Dist = length;
  // Metres per second times 3.6 gives km/h: 1000 m in 50 s is 72. The time cannot be zero, since
  // the 'result' line was refused below 1 s.
  r.AvSpeed = length / r.Time * 3.6;
  if (r.MaxSpeed < r.AvSpeed) {
    char text[160];
    std::snprintf(text, sizeof text, "top speed %.2f km/h is below the average %.2f km/h of its way",
                  r.MaxSpeed, r.AvSpeed);
    error = {way.line, text};
    return false;
  }
  // Drops the fraction, and the loop includes both ends. A time below kMaxPositions keeps the last
  // index below that count too.
  const int whole = static_cast<int>(r.Time);
  for (int s = 0; s <= whole; ++s) {
    // Divides by the full time, not the whole seconds: a run of 10.5 s has its last point, at
    // second 10, about 95% along the way.
    const auto [x, y] = point_along(way.points, length * s / r.Time);
    r.Positions[static_cast<std::size_t>(s)] = {scaled(x), scaled(y)};
  }
  return true;
}

}  // namespace

// Sorts the lines into this edition's own (colours and results) and geometry, which parse_track
// reads afterwards. The list must not be empty, and on failure out may be partly filled.
bool parse_later_track(const std::vector<SourceLine>& lines, LaterTrackSource& out, SourceError& error) {
  out.track = later::NewTrack();
  // The geometry lines, with "track" in place of the first line and the original's three colour
  // lines (not stored here) so that its parser takes them.
  std::vector<SourceLine> geometry;
  // Copied from the first line so that it keeps its line number for messages.
  SourceLine head = lines.front();
  head.words = {{"track", false}};
  geometry.push_back(head);
  Way way;
  bool colour_given[4] = {false, false, false, false};
  bool in_road = false;
  // A result can be completed only when its last 'along' line is known, so this runs at the next
  // 'result' and once after the loop. With no result open it does nothing and succeeds.
  auto close_result = [&]() {
    if (out.results.empty() || way.line == 0) return true;
    const bool ok = finish_result(*out.results.back(), way, error);
    way = Way{};
    return ok;
  };
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const SourceLine& l = lines[i];
    LineReader in(l, error);
    const std::string& k = in.keyword();
    // Lines from 'road' to 'end' are passed on untouched, 'end' included, so that a word inside
    // the block is not taken for a directive of this format.
    if (in_road || k == "road") {
      in_road = k != "end";
      geometry.push_back(l);
      continue;
    }
    // Refused here because these lines would otherwise reach the track source's parser with the
    // geometry.
    if (k == "record" || k == "path" || k == "format")
      return in.fail("a later-edition track keeps results ('result' and 'along'), not '" + k + "'");
    if (k == "colour" || k == "color") {
      long n = 0, r = 0, g = 0, b = 0;
      if (!in.integer("colour number", 0, 3, n) || !in.integer("red", 0, 63, r) ||
          !in.integer("green", 0, 63, g) || !in.integer("blue", 0, 63, b) || !in.finish())
        return false;
      if (colour_given[n]) return in.fail("colour " + std::to_string(n) + " is given twice");
      colour_given[n] = true;
      const auto idx = static_cast<std::size_t>(n);
      out.track.R[idx] = static_cast<uint8_t>(r);
      out.track.G[idx] = static_cast<uint8_t>(g);
      out.track.B[idx] = static_cast<uint8_t>(b);
      continue;
    }
    if (k == "result") {
      // Completes the previous result before the new one replaces its way; an error found now
      // carries the earlier result's line.
      if (!close_result()) return false;
      auto r = std::make_unique<later::TRecord>();
      long bus = 0;
      if (!in.name("driver", later::kMaxNameLen, r->Name) ||
          !in.integer("bus", 0, later::kBusCount - 1, bus) || !in.real("time", r->Time) ||
          !in.real("top speed", r->MaxSpeed) || !in.finish())
        return false;
      // Written as a negated range so that a NaN, for which every comparison is false, is refused
      // as well.
      if (!(r->Time >= 1 && r->Time < later::kMaxPositions))
        return in.fail("time must be 1 s or more and below " + std::to_string(later::kMaxPositions) + " s");
      if (!(r->MaxSpeed >= 0 && r->MaxSpeed <= 1000)) return in.fail("top speed must be 0..1000 km/h");
      r->Bus = static_cast<uint8_t>(bus);
      out.results.push_back(std::move(r));
      // A line number other than zero marks a result as open, which 'along' and close_result rely
      // on.
      way.line = l.number;
      continue;
    }
    if (k == "along") {
      if (way.line == 0) return in.fail("'along' before 'result'");
      // With an even count checked up front, the loop below cannot stop between an X and its Y.
      if (in.remaining() == 0 || in.remaining() % 2 != 0) return in.fail("'along' needs pairs of X Y");
      while (!in.at_end()) {
        double x = 0, y = 0;
        if (!in.real("x", x) || !in.real("y", y)) return false;
        if (!(x >= 0 && x <= 9999 && y >= 0 && y <= 9999))
          return in.fail("the way leaves the field (0..9999) at (" + std::to_string(std::lround(x)) + ", " +
                         std::to_string(std::lround(y)) + ")");
        way.points.emplace_back(x, y);
      }
      continue;
    }
    // Whatever is not recognised above is left for parse_track to judge.
    geometry.push_back(l);
  }
  if (!close_result()) return false;
  for (const char* set : {"ground", "walls", "arches"}) {
    SourceLine c;
    c.number = lines.back().number;
    c.words = {{"colour", false}, {set, false}, {"0", false}, {"0", false}, {"0", false}};
    geometry.push_back(c);
  }

  TrackSource t;
  if (!parse_track(geometry, t, error)) return false;
  out.track.Segments.clear();
  for (int i = 0; i < t.track.col; ++i) {
    const kestrun::Lines& s = t.track.lin[static_cast<std::size_t>(i)];
    // x1_of takes the bare coordinate out of the packed word, and the kind goes to a field of its
    // own. The cast needs both kind enumerations to use the same numbers.
    out.track.Segments.push_back({static_cast<int16_t>(kestrun::x1_of(s)), static_cast<int16_t>(s.Y1),
                                  static_cast<int16_t>(s.X2), static_cast<int16_t>(s.Y2),
                                  static_cast<later::TKind>(kestrun::kind_of(s))});
  }
  out.track.StartX = t.track.startx;
  out.track.StartY = t.track.starty;
  // Turns 256 steps per circle into radians: 64 becomes half of pi.
  out.track.Heading = t.track.alpha * std::numbers::pi / 128.0;
  out.track.Finish = {static_cast<int16_t>(t.track.tpr.X1), static_cast<int16_t>(t.track.tpr.Y1),
                      static_cast<int16_t>(t.track.tpr.X2), static_cast<int16_t>(t.track.tpr.Y2)};
  return true;
}

std::vector<uint8_t> encode_later_track(const LaterTrackSource& source) {
  later::Bytes bytes = later::TrackBytes(source.track);
  // Each block is added to the end of the same buffer, so source order becomes file order.
  for (const auto& r : source.results) later::WriteRecord(*r, bytes);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace rctool
