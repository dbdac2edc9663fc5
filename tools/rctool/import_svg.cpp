// rctool import-svg DRAWING.svg OUT.track: the lines, polylines and paths of a vector drawing as
// the road blocks of a track source, each road of the kind and width the options give.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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

}  // namespace

int cmd_import_svg(const std::vector<std::string>& args) {
  if (wants_help(args)) {
    std::fputs(kUsage, stdout);
    std::fputs(kExitCodesText, stdout);
    return kExitOk;
  }
  trackbuild::SvgRoadOptions o;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) return nullptr;
      (void)what;
      return &args[++i];
    };
    if (a == "--kind") {
      const std::string* v = value("kind");
      if (!v) return usage_error("import-svg", "--kind needs low, high, ground or arch");
      if (*v == "low")
        o.kind = kestrun::SegmentKind::LowWall;
      else if (*v == "high")
        o.kind = kestrun::SegmentKind::HighWall;
      else if (*v == "ground")
        o.kind = kestrun::SegmentKind::Ground;
      else if (*v == "arch")
        o.kind = kestrun::SegmentKind::Arch;
      else
        return usage_error("import-svg", "unknown kind '" + shown(*v) + "' (low, high, ground or arch)");
    } else if (a == "--width" || a == "--scale" || a == "--step" || a == "--gates") {
      const std::string* v = value(a.c_str());
      double d = 0;
      if (!v || !positive(*v, d, a == "--gates"))
        return usage_error("import-svg", a + " needs a number above 0");
      if (a == "--width") o.width = d;
      if (a == "--scale") o.scale = d;
      if (a == "--step") {
        if (d < 1) return usage_error("import-svg", "--step must be at least 1 metre");
        o.step = d;
      }
      if (a == "--gates") o.gates = d;
    } else if (a == "--offset") {
      if (i + 2 >= args.size()) return usage_error("import-svg", "--offset needs X and Y");
      char* e1 = nullptr;
      char* e2 = nullptr;
      o.offset_x = std::strtod(args[i + 1].c_str(), &e1);
      o.offset_y = std::strtod(args[i + 2].c_str(), &e2);
      if (*e1 != '\0' || *e2 != '\0' || e1 == args[i + 1].c_str() || e2 == args[i + 2].c_str() ||
          !std::isfinite(o.offset_x) || !std::isfinite(o.offset_y))
        return usage_error("import-svg", "--offset needs two numbers");
      i += 2;
    } else if (a.size() > 1 && a.starts_with("-")) {
      return usage_error("import-svg", "unknown option '" + shown(a) + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return usage_error("import-svg", "needs a DRAWING.svg and an OUT.track");
  const std::string& in = files[0];
  const std::string& out = files[1];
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
  const auto roads = trackbuild::roads_from_svg(*lines, o);
  if (roads.empty()) {
    std::fprintf(stderr, "rctool import-svg: %s: the drawing holds no line to make a road of\n",
                 shown(in).c_str());
    return kExitRefused;
  }
  // Every road is made once here, so a drawing that runs off the field is named now, not at build.
  std::size_t total = 0;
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
  const std::string text = trackbuild::road_source(roads, std::filesystem::path(in).filename().string());
  if (!write_host_file(out, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) {
    std::fprintf(stderr, "rctool import-svg: %s: %s\n", shown(out).c_str(), output_problem(out).c_str());
    return kExitFile;
  }
  std::printf("%s: %zu roads, %zu segments\n", shown(out).c_str(), roads.size(), total);
  return kExitOk;
}

}  // namespace rctool
