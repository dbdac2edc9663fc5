// rctool import-svg DRAWING.svg OUT.track: the lines, polylines and paths of a vector drawing as
// the road blocks of a track source, each road of the kind and width the options give.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "files.h"
#include "trackbuild/svg_roads.h"

namespace rctool {

namespace {

constexpr const char* kUsage =
    "usage: rctool import-svg DRAWING.svg OUT.track [OPTIONS]\n"
    "  Turns every line, polyline, polygon, rectangle and path of the drawing (curves flattened)\n"
    "  into a road block of a track source, and adds a start and a finish on the first road and\n"
    "  the colours of a new track; rctool build compiles it. Options:\n"
    "    --kind low|high|ground|arch   what the road's edges are (low)\n"
    "    --width METRES                between the two edges (20)\n"
    "    --scale METRES                a unit of the drawing on the field (1)\n"
    "    --offset X Y                  metres added to every point after scaling (0 0)\n"
    "    --step METRES                 the longest piece of an edge (20)\n"
    "    --gates METRES                an arch across the road every so many metres (none)\n";

bool positive(const std::string& text, double& out, bool zero_ok = false) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && std::isfinite(out) && (out > 0 || (zero_ok && out == 0));
}

// A whole argument as a finite number.
bool finite_number(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return *end == '\0' && end != text.c_str() && std::isfinite(out);
}

// The option being read, at args[i]; its readers move i past the values they take.
struct ArgCursor {
  const std::vector<std::string>& args;
  std::size_t i = 0;
  const std::string& name() const { return args[i]; }
  // The next argument as the option's value, nullptr when there is none.
  const std::string* value() { return i + 1 < args.size() ? &args[++i] : nullptr; }
};

// An option's reader: the mistake in words, empty when there is none.
using OptionReader = std::string (*)(ArgCursor&, trackbuild::SvgRoadOptions&);

std::string read_kind(ArgCursor& c, trackbuild::SvgRoadOptions& o) {
  struct Kind {
    std::string_view name;
    kestrun::SegmentKind kind;
  };
  static constexpr std::array<Kind, 4> kKinds = {{{"low", kestrun::SegmentKind::LowWall},
                                                  {"high", kestrun::SegmentKind::HighWall},
                                                  {"ground", kestrun::SegmentKind::Ground},
                                                  {"arch", kestrun::SegmentKind::Arch}}};
  const std::string* v = c.value();
  if (!v) return "--kind needs low, high, ground or arch";
  for (const Kind& k : kKinds)
    if (*v == k.name) {
      o.kind = k.kind;
      return {};
    }
  return "unknown kind '" + shown(*v) + "' (low, high, ground or arch)";
}

// The value of a metre option into `out`: above 0, or 0 too when `zero_ok`.
std::string read_metres(ArgCursor& c, double& out, bool zero_ok = false) {
  const std::string& name = c.name();
  const std::string* v = c.value();
  double d = 0;
  if (!v || !positive(*v, d, zero_ok)) return name + " needs a number above 0";
  out = d;
  return {};
}

std::string read_width(ArgCursor& c, trackbuild::SvgRoadOptions& o) {
  return read_metres(c, o.width);
}

std::string read_scale(ArgCursor& c, trackbuild::SvgRoadOptions& o) {
  return read_metres(c, o.scale);
}

std::string read_step(ArgCursor& c, trackbuild::SvgRoadOptions& o) {
  double d = 0;
  if (std::string why = read_metres(c, d); !why.empty()) return why;
  if (d < 1) return "--step must be at least 1 metre";
  o.step = d;
  return {};
}

std::string read_gates(ArgCursor& c, trackbuild::SvgRoadOptions& o) {
  return read_metres(c, o.gates, true);
}

std::string read_offset(ArgCursor& c, trackbuild::SvgRoadOptions& o) {
  if (c.i + 2 >= c.args.size()) return "--offset needs X and Y";
  if (!finite_number(c.args[c.i + 1], o.offset_x) || !finite_number(c.args[c.i + 2], o.offset_y))
    return "--offset needs two numbers";
  c.i += 2;
  return {};
}

struct OptionKind {
  std::string_view name;
  OptionReader read;
};
constexpr std::array<OptionKind, 6> kOptions = {{{"--kind", read_kind},
                                                 {"--width", read_width},
                                                 {"--scale", read_scale},
                                                 {"--step", read_step},
                                                 {"--gates", read_gates},
                                                 {"--offset", read_offset}}};

// The command line: the options and the files, or the first mistake in words.
struct Parsed {
  trackbuild::SvgRoadOptions options;
  std::vector<std::string> files;
  std::string why;
};

Parsed parse(const std::vector<std::string>& args) {
  Parsed p;
  for (ArgCursor c{args}; c.i < args.size() && p.why.empty(); ++c.i) {
    const std::string& a = c.name();
    const auto option =
        std::find_if(kOptions.begin(), kOptions.end(), [&](const OptionKind& k) { return k.name == a; });
    if (option != kOptions.end())
      p.why = option->read(c, p.options);
    else if (a.size() > 1 && a.starts_with("-"))
      p.why = "unknown option '" + shown(a) + "'";
    else
      p.files.push_back(a);
  }
  if (p.why.empty() && p.files.size() != 2) p.why = "needs a DRAWING.svg and an OUT.track";
  return p;
}

// The drawing's lines as roads into `roads`; an exit code other than kExitOk, said on stderr,
// when the file cannot be read, is no drawing or holds no line.
int read_roads(const std::string& in, const trackbuild::SvgRoadOptions& o,
               std::vector<trackbuild::RoadSpec>& roads) {
  if (const auto problem = input_problem(in)) return file_error("import-svg", in, *problem);
  const auto bytes = read_host_file(in);
  if (!bytes) return file_error("import-svg", in, {"cannot be read"});
  std::string error;
  const auto lines = trackbuild::read_svg(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error, o.step / 4);
  if (!lines) {
    std::fprintf(stderr, "rctool import-svg: %s: %s\n", shown(in).c_str(), error.c_str());
    return kExitRefused;
  }
  roads = trackbuild::roads_from_svg(*lines, o);
  if (roads.empty()) {
    std::fprintf(stderr, "rctool import-svg: %s: the drawing holds no line to make a road of\n",
                 shown(in).c_str());
    return kExitRefused;
  }
  return kExitOk;
}

// Every road is made once here, so a drawing that runs off the field is named now, not at build:
// the count of their segments into `total`, or kExitRefused, said on stderr.
int count_segments(const std::string& in, const std::vector<trackbuild::RoadSpec>& roads,
                   std::size_t& total) {
  total = 0;
  for (std::size_t k = 0; k < roads.size(); ++k) {
    std::vector<trackbuild::RoadSegment> made;
    trackbuild::RoadError why;
    if (!trackbuild::build_road(roads[k], made, why)) {
      const char* what = why.problem == trackbuild::RoadProblem::kOffField
                             ? "runs off the field (0..9999 m): try --scale or --offset"
                         : why.problem == trackbuild::RoadProblem::kSharpTurn
                             ? "turns back too sharply for its width"
                             : "cannot be made a road";
      std::fprintf(stderr, "rctool import-svg: %s: line %zu of the drawing %s\n", shown(in).c_str(), k + 1,
                   what);
      return kExitRefused;
    }
    total += made.size();
  }
  if (total > kestrun::kMaxSegments) {
    std::fprintf(stderr,
                 "rctool import-svg: %s: the roads make %zu segments, at most %u fit (try a longer --step)\n",
                 shown(in).c_str(), total, kestrun::kMaxSegments);
    return kExitRefused;
  }
  return kExitOk;
}

}  // namespace

int cmd_import_svg(const std::vector<std::string>& args) {
  if (wants_help(args)) {
    std::fputs(kUsage, stdout);
    std::fputs(kExitCodesText, stdout);
    return kExitOk;
  }
  const Parsed parsed = parse(args);
  if (!parsed.why.empty()) return usage_error("import-svg", parsed.why);
  const std::string& in = parsed.files[0];
  const std::string& out = parsed.files[1];
  std::vector<trackbuild::RoadSpec> roads;
  if (const int code = read_roads(in, parsed.options, roads); code != kExitOk) return code;
  std::size_t total = 0;
  if (const int code = count_segments(in, roads, total); code != kExitOk) return code;
  const std::string text = trackbuild::road_source(roads, std::filesystem::path(in).filename().string());
  if (!write_host_file(out, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) {
    std::fprintf(stderr, "rctool import-svg: %s: %s\n", shown(out).c_str(), output_problem(out).c_str());
    return kExitFile;
  }
  std::printf("%s: %zu roads, %zu segments\n", shown(out).c_str(), roads.size(), total);
  return kExitOk;
}

}  // namespace rctool
