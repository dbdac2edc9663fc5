// Reading a track source into a track (and its optional record); the format is described in
// track_source.h.
#include "track_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "trackbuild/road.h"

namespace rctool {

namespace {

using kestrun::Lines;
using kestrun::SegmentKind;

// A segment as collected while reading. The kind stays apart from the coordinates until complete()
// packs it into the first x.
struct Segment {
  SegmentKind kind;
  uint16_t x1, y1, x2, y2;
};

// Decides which of the two groups add() puts a segment in; low and high walls share one.
bool is_wall(SegmentKind k) {
  return k == SegmentKind::LowWall || k == SegmentKind::HighWall;
}

bool parse_kind(LineReader& in, SegmentKind& kind) {
  Word w;
  if (!in.word("a segment kind (low, high, ground or arch)", w)) return false;
  if (w.text == "low")
    kind = SegmentKind::LowWall;
  else if (w.text == "high")
    kind = SegmentKind::HighWall;
  else if (w.text == "ground")
    kind = SegmentKind::Ground;
  else if (w.text == "arch")
    kind = SegmentKind::Arch;
  else
    return in.fail("unknown segment kind '" + w.text + "' (low, high, ground or arch)");
  return true;
}

bool coordinate(LineReader& in, std::string_view what, uint16_t& out) {
  long v = 0;
  if (!in.integer(what, 0, kestrun::kMaxCoordinate, v)) return false;
  out = static_cast<uint16_t>(v);
  return true;
}

// A road block as read so far: the road and the source line of each of its centre points.
struct RoadBlock {
  // road_point() adds to spec.centre and point_lines together, so one index finds a centre point
  // and its source line in both.
  trackbuild::RoadSpec spec;
  std::vector<int> point_lines;
};

bool road_step(LineReader& in, RoadBlock& road) {
  if (!in.real("step", road.spec.step)) return false;
  if (road.spec.step < 1) return in.fail("step must be at least 1 metre");
  return true;
}

// Each 'edges' line adds another edge, whereas a repeated 'step' or 'gates' replaces the value
// given before.
bool road_edges(LineReader& in, RoadBlock& road) {
  trackbuild::RoadEdge e{};
  if (!parse_kind(in, e.kind) || !in.real("edge offset", e.offset)) return false;
  if (e.offset <= 0) return in.fail("edge offset must be above 0");
  road.spec.edges.push_back(e);
  return true;
}

bool road_gates(LineReader& in, RoadBlock& road) {
  if (!in.real("gate interval", road.spec.gate_every)) return false;
  if (road.spec.gate_every < 1) return in.fail("gate interval must be at least 1 metre");
  // The half width may be left out; gate_half then keeps its default, and build_road() reports
  // kGatesNeedHalfWidth if the road has no edges either.
  return in.at_end() || in.real("gate half width", road.spec.gate_half);
}

bool road_closed(LineReader&, RoadBlock& road) {
  road.spec.closed = true;
  return true;
}

bool road_point(LineReader& in, RoadBlock& road) {
  double x = 0, y = 0;
  if (!in.real("point x", x) || !in.real("point y", y)) return false;
  road.spec.centre.push_back({x, y});
  road.point_lines.push_back(in.number());
  return true;
}

// The directives of a road block, each read by its function (the words after the keyword, the
// check that none is left over follows).
struct RoadDirective {
  std::string_view keyword;
  bool (*read)(LineReader&, RoadBlock&);
};
// A new directive needs a reader and a row here, with the array size raised and the name added to
// the message in road_directive().
constexpr std::array<RoadDirective, 5> kRoadDirectives = {{{"step", road_step},
                                                           {"edges", road_edges},
                                                           {"gates", road_gates},
                                                           {"closed", road_closed},
                                                           {"point", road_point}}};

// Reads the source in one pass. Directives may come in almost any order, so each line is checked
// on its own first, and what concerns the whole track waits for complete(). The flags and segment
// groups are not reset, so one parser serves one source.
class TrackParser {
 public:
  TrackParser(TrackSource& out, SourceError& error) : out_(out), error_(error) {}

  bool run(const std::vector<SourceLine>& lines) {
    if (lines.empty() || lines[0].words[0].text != "track") {
      error_ = {lines.empty() ? 0 : lines[0].number, "a track source starts with the line 'track'"};
      return false;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].words[0].text == "road") {
        // A block reaches to the first line that starts with 'end'. With 'road' at index 4 and
        // 'end' at 9, the directives are 5 to 8; i is set to 9 and the loop's own step moves on to
        // 10.
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].words[0].text != "end") ++end;
        if (end == lines.size()) {
          error_ = {lines[i].number, "'road' without a closing 'end'"};
          return false;
        }
        if (!road(lines, i, end)) return false;
        i = end;
        continue;
      }
      if (!line(lines[i])) return false;
    }
    // What is missing from the track has no line of its own, so such errors name the last line of
    // the source.
    return complete(lines.back().number);
  }

 private:
  bool line(const SourceLine& l) {
    LineReader in(l, error_);
    const std::string& k = in.keyword();
    if (k == "start") return start(in);
    if (k == "finish") return finish(in);
    if (k == "colour" || k == "color") return colour(in);
    if (k == "low" || k == "high" || k == "ground" || k == "arch") return chain(in);
    if (k == "rect") return rect(in);
    if (k == "record") return record(in);
    if (k == "path") return path(in);
    if (k == "format") return format(in);
    // run() steps over the 'end' that closes a block, so one that arrives here has no 'road'
    // before it.
    if (k == "end") return in.fail("'end' without a 'road' before it");
    return in.fail("unknown directive '" + k + "'");
  }

  bool start(LineReader& in) {
    if (has_start_) return in.fail("the start is given twice");
    long x = 0, y = 0;
    // The file holds signed words and the loader refuses values above 9999; negative ones it
    // accepts, but a bus starting off the field crashes at once, so keep the start on the field.
    if (!in.integer("start x", 0, kestrun::kMaxCoordinate, x) ||
        !in.integer("start y", 0, kestrun::kMaxCoordinate, y))
      return false;
    // The heading has two forms, a number or a point to face, and the next word tells which
    // without being taken.
    const Word* next = in.peek();
    long heading = 0;
    if (next && next->text == "toward") {
      in.skip();
      double tx = 0, ty = 0;
      if (!in.real("toward x", tx) || !in.real("toward y", ty)) return false;
      // The direction from a point to itself is undefined; atan2(0, 0) would quietly give a
      // heading.
      if (tx == x && ty == y) return in.fail("'toward' point is the start itself");
      // Heading a drives along (cos(a * 2pi/256), -sin(a * 2pi/256)): 0 is +x, 64 is -y.
      const double turns = std::atan2(-(ty - y), tx - x) / (2 * std::numbers::pi);
      // From (100, 100) toward (100, 50) the angle is a quarter turn, 0.25 * 256 = 64. Toward
      // (100, 150) it is -64, which the mask wraps to 192. A half turn can come out as 128 or
      // -128, and both become 128.
      heading = static_cast<long>(std::nearbyint(turns * 256)) & 255;
    } else if (!in.integer("start heading", 0, 255, heading)) {
      return false;
    }
    // Both forms end here with a heading of 0..255. alpha holds it in 256ths of a turn, not in
    // radians.
    out_.track.startx = static_cast<int16_t>(x);
    out_.track.starty = static_cast<int16_t>(y);
    out_.track.alpha = static_cast<double>(heading);
    has_start_ = true;
    return in.finish();
  }

  bool finish(LineReader& in) {
    if (has_finish_) return in.fail("the finish is given twice");
    Lines& f = out_.track.tpr;
    if (!coordinate(in, "finish x1", f.X1) || !coordinate(in, "finish y1", f.Y1) ||
        !coordinate(in, "finish x2", f.X2) || !coordinate(in, "finish y2", f.Y2))
      return false;
    // The sides are worked out from the whole rectangle, so this has to follow the reading of all
    // four coordinates.
    out_.track.fin = kestrun::finish_sides(f);
    has_finish_ = true;
    return in.finish();
  }

  bool colour(LineReader& in) {
    Word which;
    if (!in.word("which colour (ground, walls or arches)", which)) return false;
    // The index of the colour in r, g and b and in has_colour_; complete() names the colours in
    // the same order.
    int set = -1;
    if (which.text == "ground" || which.text == "0")
      set = 0;
    else if (which.text == "walls" || which.text == "1")
      set = 1;
    else if (which.text == "arches" || which.text == "2")
      set = 2;
    else
      return in.fail("unknown colour '" + which.text + "' (ground, walls or arches)");
    // The test goes by index, so 'colour ground' followed by 'colour 0' counts as the same colour
    // twice.
    if (has_colour_[set]) return in.fail("colour '" + which.text + "' is given twice");
    // All three parts are read before one is stored, so a bad value never leaves a colour half
    // changed.
    long r = 0, g = 0, b = 0;
    if (!in.integer("red", 0, 63, r) || !in.integer("green", 0, 63, g) || !in.integer("blue", 0, 63, b))
      return false;
    out_.track.r[set] = static_cast<uint8_t>(r);
    out_.track.g[set] = static_cast<uint8_t>(g);
    out_.track.b[set] = static_cast<uint8_t>(b);
    has_colour_[set] = true;
    return in.finish();
  }

  bool chain(LineReader& in) {
    const std::string& k = in.keyword();
    // Arch can be the fallback because line() sends only these four keywords here.
    const SegmentKind kind = k == "low"      ? SegmentKind::LowWall
                             : k == "high"   ? SegmentKind::HighWall
                             : k == "ground" ? SegmentKind::Ground
                                             : SegmentKind::Arch;
    // Four numbers make one segment and six make two that share the middle point. An odd count
    // would end the loop below in the middle of a point.
    if (in.remaining() < 4 || in.remaining() % 2 != 0)
      return in.fail("'" + k + "' needs two or more points, x y each");
    uint16_t px = 0, py = 0;
    if (!coordinate(in, "x", px) || !coordinate(in, "y", py)) return false;
    while (!in.at_end()) {
      uint16_t qx = 0, qy = 0;
      if (!coordinate(in, "x", qx) || !coordinate(in, "y", qy)) return false;
      add({kind, px, py, qx, qy});
      px = qx;
      py = qy;
    }
    return true;
  }

  bool rect(LineReader& in) {
    SegmentKind kind;
    uint16_t x1, y1, x2, y2;
    if (!parse_kind(in, kind) || !coordinate(in, "x1", x1) || !coordinate(in, "y1", y1) ||
        !coordinate(in, "x2", x2) || !coordinate(in, "y2", y2))
      return false;
    // The four sides go round the rectangle from (x1, y1) back to it, each starting where the last
    // one ended. The corners may be given in any order.
    add({kind, x1, y1, x2, y1});
    add({kind, x2, y1, x2, y2});
    add({kind, x2, y2, x1, y2});
    add({kind, x1, y2, x1, y1});
    return in.finish();
  }

  bool record(LineReader& in) {
    if (out_.record) return in.fail("the record is given twice");
    long time = 0, bus = 0;
    kestrun::Record rec;
    // The time is at least 1, which leaves room for the opening path point added below and keeps
    // time - 1 from going negative in the messages.
    if (!in.integer("record time", 1, kestrun::kMaxRecordTime, time)) return false;
    // 5 is what the game stores after a race with the fifth bus; readers reject it, which a
    // fixture may want to show.
    if (!in.integer("record bus", 0, 5, bus)) return false;
    if (!in.name("record holder", kestrun::kMaxRecordName, rec.name)) return false;
    if (bus == 5)
      out_.warnings.push_back("line " + std::to_string(in.number()) +
                              ": a record with bus 5 is rejected by every reader");
    rec.time = static_cast<uint16_t>(time);
    rec.bus = static_cast<uint8_t>(bus);
    // The path opens with one point that the source does not give, so a record of N seconds takes
    // N - 1 positions from 'path' lines. A record of 1 second needs none.
    rec.path.assign(1, kestrun::PathPoint{});
    out_.record = std::move(rec);
    // Kept because a path of the wrong length shows only at the end of the source, and the error
    // should then point to the record.
    record_line_ = in.number();
    return in.finish();
  }

  // Positions are appended to the record's path, so several 'path' lines continue one another, and
  // the record must come first to hold them and set their number.
  bool path(LineReader& in) {
    if (!out_.record) return in.fail("'path' before 'record'");
    if (in.at_end() || in.remaining() % 2 != 0) return in.fail("'path' needs positions, x y each");
    while (!in.at_end()) {
      double x = 0, y = 0;
      if (!in.real("path x", x) || !in.real("path y", y)) return false;
      // Positions are stored in sixths of a metre, rounded: 10.5 m becomes 63. The range is
      // checked after rounding, on the value that must fit in 16 bits.
      const double sx = std::nearbyint(x * 6), sy = std::nearbyint(y * 6);
      if (sx < 0 || sx > 65535 || sy < 0 || sy > 65535)
        return in.fail("path position is outside 0..10922 metres");
      // The size includes the opening point. With a time of 3 the path may grow to 3 points, so
      // two positions are taken and a third is refused.
      if (out_.record->path.size() >= out_.record->time)
        return in.fail("more path positions than the record's " + std::to_string(out_.record->time - 1) +
                       " seconds");
      out_.record->path.push_back({static_cast<uint16_t>(sx), static_cast<uint16_t>(sy)});
    }
    return true;
  }

  bool format(LineReader& in) {
    Word w;
    if (!in.word("a format (old)", w)) return false;
    if (w.text != "old") return in.fail("unknown format '" + w.text + "' (old)");
    // Only complete() acts on this flag, so the line may stand anywhere: an old-format track needs
    // no colours and must not have a record.
    out_.old_format = true;
    return in.finish();
  }

  bool road(const std::vector<SourceLine>& lines, std::size_t first, std::size_t end) {
    {
      // 'road' takes no words of its own, so anything after it is an error.
      LineReader head(lines[first], error_);
      if (!head.finish()) return false;
    }
    // The block is gathered in full before any of it is laid, because the order of its directives
    // is free: 'closed' or 'edges' may follow the points.
    RoadBlock block;
    for (std::size_t i = first + 1; i < end; ++i)
      if (!road_directive(lines[i], block)) return false;
    return lay_road(block, lines[first].number);
  }

  bool road_directive(const SourceLine& l, RoadBlock& block) {
    LineReader in(l, error_);
    const std::string& k = in.keyword();
    const auto d = std::find_if(kRoadDirectives.begin(), kRoadDirectives.end(),
                                [&](const RoadDirective& r) { return r.keyword == k; });
    if (d == kRoadDirectives.end())
      return in.fail("unknown road directive '" + k + "' (step, edges, gates, closed, point)");
    // The check for leftover words is made here once for all readers, which is how 'closed'
    // rejects extra words without looking at its line.
    return d->read(in, block) && in.finish();
  }

  // The road's segments added to the track; a road that cannot be made is a mistake of the block's
  // first line, or of the point where it turns back.
  bool lay_road(const RoadBlock& block, int road_line) {
    std::vector<trackbuild::RoadSegment> made;
    trackbuild::RoadError why;
    // Segments reach the track only when the whole road could be built.
    if (!trackbuild::build_road(block.spec, made, why)) {
      error_ = {road_line, road_message(why)};
      // Only a sharp turn belongs to one centre point, so it alone replaces the block's line with
      // the line of that point.
      if (why.problem == trackbuild::RoadProblem::kSharpTurn) error_.line = block.point_lines[why.point];
      return false;
    }
    // Road segments go through add() like the others, so they are sorted into the same two groups.
    for (const trackbuild::RoadSegment& m : made) add({m.kind, m.x1, m.y1, m.x2, m.y2});
    return true;
  }

  static std::string road_message(const trackbuild::RoadError& why) {
    using trackbuild::RoadProblem;
    switch (why.problem) {
      case RoadProblem::kTooFewPoints:
        return "a road needs at least two points";
      case RoadProblem::kNothingToLay:
        return "a road needs 'edges' or 'gates'";
      case RoadProblem::kSharpTurn:
        return "the road turns back too sharply at this point";
      case RoadProblem::kOffField: {
        const auto metres = [](double v) {
          char text[32];
          // "%.0f" writes every digit of a number, and a huge one would be cut off in 32
          // characters. From 1e9 on "%g" keeps it short: 1e300 prints as 1e+300.
          std::snprintf(text, sizeof text, std::fabs(v) < 1e9 ? "%.0f" : "%g", std::round(v));
          return std::string(text);
        };
        return "the road runs off the field at (" + metres(why.x) + ", " + metres(why.y) + ")";
      }
      case RoadProblem::kGatesNeedHalfWidth:
        return "'gates' needs a half width when the road has no edges";
      case RoadProblem::kTooManyGates:
        return "the road's gates make more than " + std::to_string(kestrun::kMaxSegments) + " segments";
    }
    // Reached only by a value that none of the cases names.
    return "the road cannot be made";
  }

  // Within each group the segments keep the order of the source.
  void add(const Segment& s) { (is_wall(s.kind) ? walls_ : others_).push_back(s); }

  // The checks come before any segment is written to the track, and the first one to fail decides
  // the message.
  bool complete(int last_line) {
    if (!has_start_) return fail_at(last_line, "the track has no 'start'");
    if (!has_finish_) return fail_at(last_line, "the track has no 'finish'");
    static constexpr const char* kColourNames[3] = {"ground", "walls", "arches"};
    if (!out_.old_format)
      for (int set = 0; set < 3; ++set)
        if (!has_colour_[set])
          return fail_at(last_line, std::string("the track has no colour '") + kColourNames[set] + "'");
    // Both sides count the opening point: a record of 5 s must have 5 path points, 4 of them from
    // the source. The message subtracts that point again.
    if (out_.record && out_.record->path.size() != out_.record->time)
      return fail_at(record_line_, "the record of " + std::to_string(out_.record->time) + " s needs " +
                                       std::to_string(out_.record->time - 1) +
                                       " path positions, the source gives " +
                                       std::to_string(out_.record->path.size() - 1));
    if (out_.record && out_.old_format)
      return fail_at(record_line_, "an old-format track cannot carry a record");
    // The limit applies to both groups together and is tested here, before the loop fills lin, so
    // n cannot pass kMaxSegments.
    const std::size_t total = walls_.size() + others_.size();
    if (total > kestrun::kMaxSegments)
      return fail_at(last_line, "the track has " + std::to_string(total) + " segments, at most " +
                                    std::to_string(kestrun::kMaxSegments) + " fit");
    // Walls come first whatever their place in the source: two walls and three other segments take
    // places 0 to 1 and 2 to 4. The kind travels inside the first x.
    uint16_t n = 0;
    for (const auto* group : {&walls_, &others_})
      for (const Segment& s : *group)
        out_.track.lin[n++] = {kestrun::with_kind(s.x1, s.kind), s.y1, s.x2, s.y2};
    out_.track.col = n;
    // Both flags are set together: true for a track with colours, false for the old format.
    out_.track.iscolor = out_.track.qcolors = !out_.old_format;
    return true;
  }

  // For errors found without a LineReader at hand, where the line has to be given.
  bool fail_at(int line, std::string message) {
    error_ = {line, std::move(message)};
    return false;
  }

  // References to the caller's objects, which must outlive the parser.
  TrackSource& out_;
  SourceError& error_;
  bool has_start_ = false, has_finish_ = false;
  bool has_colour_[3] = {false, false, false};
  int record_line_ = 0;
  std::vector<Segment> walls_, others_;
};

}  // namespace

// The track is filled in while the lines are read, so after false it may hold part of one and
// should not be used.
bool parse_track(const std::vector<SourceLine>& lines, TrackSource& out, SourceError& error) {
  return TrackParser(out, error).run(lines);
}

}  // namespace rctool
