// Reading a later-edition track source: the geometry goes through the track source's parser, the
// colours and results are this edition's own (see later_source.h).
#include "later_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "track_source.h"

namespace rctool {

namespace {

struct Way {
  std::vector<std::pair<double, double>> points;
  // Also the sign that a result is open: 0 means there is none, which along() and close_result()
  // test.
  int line = 0;  // the result's line, for the messages about the whole run
};

// The point at `distance` along the polyline.
std::pair<double, double> point_along(const std::vector<std::pair<double, double>>& pts, double distance) {
  // Walks the pieces, taking each length off the distance. For (0,0), (3,4), (3,10) and distance
  // 7, the first piece uses 5, and the remaining 2 of 6 give (3,6).
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const double dx = pts[i].first - pts[i - 1].first, dy = pts[i].second - pts[i - 1].second;
    const double length = std::hypot(dx, dy);
    // Repeated points make a piece of length 0, which must be passed over to avoid dividing by
    // zero.
    if (distance <= length && length > 0) {
      const double t = distance / length;
      return {pts[i - 1].first + dx * t, pts[i - 1].second + dy * t};
    }
    distance -= length;
  }
  // Reached when rounding leaves a little distance over, or when all points coincide. The list
  // must not be empty; finish_result asks for two points first.
  return pts.back();
}

// Positions are stored in sixths: 100 becomes 600, and the field's edge, 9999, becomes 59994,
// which still fits 16 bits. Clamping comes first so that the cast can't wrap.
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
  // result() has already refused times below 1 s, so the division holds. The factor turns m/s into
  // km/h: 500 m in 25 s is 72 km/h.
  r.AvSpeed = length / r.Time * 3.6;
  if (r.MaxSpeed < r.AvSpeed) {
    char text[160];
    std::snprintf(text, sizeof text, "top speed %.2f km/h is below the average %.2f km/h of its way",
                  r.MaxSpeed, r.AvSpeed);
    error = {way.line, text};
    return false;
  }
  // One position per whole second, with both ends counted: a time of 12.5 s gives 13 positions,
  // the last at 12 / 12.5 = 96% of the way. The speed is taken as constant. As the time is below
  // kMaxPositions, so is the index.
  const int whole = static_cast<int>(r.Time);
  for (int s = 0; s <= whole; ++s) {
    const auto [x, y] = point_along(way.points, length * s / r.Time);
    r.Positions[static_cast<std::size_t>(s)] = {scaled(x), scaled(y)};
  }
  return true;
}

}  // namespace

namespace {

// Reads the lines one by one: the colours, results and ways are taken here, everything else is
// kept for the track source's parser, which then gives the geometry.
class LaterTrackParser {
 public:
  // Keeps references, so both objects must outlive the parser.
  LaterTrackParser(LaterTrackSource& out, SourceError& error) : out_(out), error_(error) {}

  bool run(const std::vector<SourceLine>& lines) {
    if (lines.empty()) {
      error_ = {0, "a later-edition track source starts with the line 'latertrack'"};
      return false;
    }
    // Colours the source doesn't give keep the values of a new track.
    out_.track = later::NewTrack();
    // The geometry lines, with "track" in place of the first line and the original's three
    // colour lines (not stored here) so that its parser takes them.
    SourceLine head = lines.front();
    // Just the words are replaced; the line keeps its number for error messages.
    head.words = {{"track", false}};
    geometry_.push_back(head);
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (!line(lines[i])) return false;
    // A result is closed by the next one, so the last has to be closed here.
    if (!close_result()) return false;
    for (const char* set : {"ground", "walls", "arches"}) {
      SourceLine c;
      // Gives the added lines a number that exists in the source. Their zero colours are dropped,
      // as take_geometry copies no colours.
      c.number = lines.back().number;
      c.words = {{"colour", false}, {set, false}, {"0", false}, {"0", false}, {"0", false}};
      geometry_.push_back(c);
    }
    return take_geometry();
  }

 private:
  bool line(const SourceLine& l) {
    LineReader in(l, error_);
    const std::string& k = in.keyword();
    // Inside a road each line goes to the geometry unread, up to and including its 'end', so a
    // word there that matches a keyword below isn't taken for one. The same assignment opens the
    // road and closes it.
    if (in_road_ || k == "road") {
      in_road_ = k != "end";
      geometry_.push_back(l);
      return true;
    }
    if (k == "record" || k == "path" || k == "format")
      return in.fail("a later-edition track keeps results ('result' and 'along'), not '" + k + "'");
    if (k == "colour" || k == "color") return colour(in);
    if (k == "result") return result(in, l.number);
    if (k == "along") return along(in);
    // Unknown keywords land here too, and parse_track is left to judge them.
    geometry_.push_back(l);
    return true;
  }

  bool colour(LineReader& in) {
    long n = 0, r = 0, g = 0, b = 0;
    // The limit of 3 keeps the number within the four-entry arrays indexed below.
    if (!in.integer("colour number", 0, 3, n) || !in.integer("red", 0, 63, r) ||
        !in.integer("green", 0, 63, g) || !in.integer("blue", 0, 63, b) || !in.finish())
      return false;
    const auto idx = static_cast<std::size_t>(n);
    if (colour_given_[idx]) return in.fail("colour " + std::to_string(n) + " is given twice");
    colour_given_[idx] = true;
    out_.track.R[idx] = static_cast<uint8_t>(r);
    out_.track.G[idx] = static_cast<uint8_t>(g);
    out_.track.B[idx] = static_cast<uint8_t>(b);
    return true;
  }

  bool result(LineReader& in, int line_number) {
    // The previous result must take its way before way_ is reused for this one.
    if (!close_result()) return false;
    auto r = std::make_unique<later::TRecord>();
    long bus = 0;
    if (!in.name("driver", later::kMaxNameLen, r->Name) || !in.integer("bus", 0, later::kBusCount - 1, bus) ||
        !in.real("time", r->Time) || !in.real("top speed", r->MaxSpeed) || !in.finish())
      return false;
    // Written as a negated range so that NaN is refused too. The lower limit protects the division
    // in finish_result, the upper one its index into Positions.
    if (!(r->Time >= 1 && r->Time < later::kMaxPositions))
      return in.fail("time must be 1 s or more and below " + std::to_string(later::kMaxPositions) + " s");
    if (!(r->MaxSpeed >= 0 && r->MaxSpeed <= 1000)) return in.fail("top speed must be 0..1000 km/h");
    r->Bus = static_cast<uint8_t>(bus);
    // The record joins the results after its own fields have passed; its distance, average speed
    // and path are filled in later by close_result.
    out_.results.push_back(std::move(r));
    way_.line = line_number;
    return true;
  }

  // Several 'along' lines may follow one result; their points add up to a single way.
  bool along(LineReader& in) {
    if (way_.line == 0) return in.fail("'along' before 'result'");
    if (in.remaining() == 0 || in.remaining() % 2 != 0) return in.fail("'along' needs pairs of X Y");
    while (!in.at_end()) {
      double x = 0, y = 0;
      if (!in.real("x", x) || !in.real("y", y)) return false;
      if (!(x >= 0 && x <= 9999 && y >= 0 && y <= 9999))
        return in.fail("the way leaves the field (0..9999) at (" + std::to_string(std::lround(x)) + ", " +
                       std::to_string(std::lround(y)) + ")");
      way_.points.emplace_back(x, y);
    }
    return true;
  }

  // Ends the result being read (if any) with its way.
  bool close_result() {
    // With no result open there is nothing to finish, which is the case at the first 'result' and
    // at the end of a source without results.
    if (out_.results.empty() || way_.line == 0) return true;
    const bool ok = finish_result(*out_.results.back(), way_, error_);
    // Clears the points and sets the line to 0, so the next result starts with an empty way.
    way_ = Way{};
    return ok;
  }

  // The geometry through the track source's parser, in this edition's layout.
  bool take_geometry() {
    TrackSource t;
    if (!parse_track(geometry_, t, error_)) return false;
    auto& track = out_.track;
    // Drops whatever segments the new track came with, leaving just the parsed ones.
    track.Segments.clear();
    for (int i = 0; i < t.track.col; ++i) {
      const kestrun::Lines& s = t.track.lin[static_cast<std::size_t>(i)];
      // The kind, packed into X1 by the track source, gets a field of its own here. It is cast by
      // number, so the two enums must keep the same order.
      track.Segments.push_back({static_cast<int16_t>(kestrun::x1_of(s)), static_cast<int16_t>(s.Y1),
                                static_cast<int16_t>(s.X2), static_cast<int16_t>(s.Y2),
                                static_cast<later::TKind>(kestrun::kind_of(s))});
    }
    track.StartX = t.track.startx;
    track.StartY = t.track.starty;
    // Turns 256 steps per turn into radians: 64 steps become pi / 2.
    track.Heading = t.track.alpha * std::numbers::pi / 128.0;
    track.Finish = {static_cast<int16_t>(t.track.tpr.X1), static_cast<int16_t>(t.track.tpr.Y1),
                    static_cast<int16_t>(t.track.tpr.X2), static_cast<int16_t>(t.track.tpr.Y2)};
    return true;
  }

  LaterTrackSource& out_;
  SourceError& error_;
  // Lines for parse_track, with their original numbers so that its errors point into the source.
  std::vector<SourceLine> geometry_;
  Way way_;
  // Kept apart from the values, as a colour may be given as 0 0 0 and still count as given.
  std::array<bool, 4> colour_given_{};
  bool in_road_ = false;
};

}  // namespace

// On false, out may be partly filled. Results are added to out.results, which is not emptied
// first.
bool parse_later_track(const std::vector<SourceLine>& lines, LaterTrackSource& out, SourceError& error) {
  return LaterTrackParser(out, error).run(lines);
}

// The track comes first, then the results in source order.
std::vector<uint8_t> encode_later_track(const LaterTrackSource& source) {
  later::Bytes bytes = later::TrackBytes(source.track);
  for (const auto& r : source.results) later::WriteRecord(*r, bytes);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace rctool
