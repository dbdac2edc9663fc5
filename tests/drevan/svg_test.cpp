// Roads from vector drawings: the elements and path commands read, curves flattened, transforms
// applied, mistakes named; and rctool import-svg writing a source that rctool build compiles.
#include "trackbuild/svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "session.h"
#include "support/run_command.h"
#include "trackbuild/svg_roads.h"

namespace {

using trackbuild::read_svg;

// On an error this records the failure and returns an empty list, so callers check the number of
// lines before they index into it. The piece argument sets how finely curves are cut.
std::vector<trackbuild::SvgLine> lines_of(const std::string& body, double piece = 5) {
  std::string error;
  const auto lines = read_svg("<svg xmlns='http://www.w3.org/2000/svg'>" + body + "</svg>", error, piece);
  EXPECT_TRUE(lines) << error;
  return lines.value_or(std::vector<trackbuild::SvgLine>{});
}

TEST(Svg, StraightElementsGiveTheirPoints) {
  struct Case {
    const char* body;
    std::size_t points;
    bool closed;
  };
  // Closing sets a flag and does not repeat the first point, so the polygon has 3 points. In the
  // first path the extra pair after L is another line, giving (0,0), (10,0), (10,10), (0,10) and
  // then Z. The last path returns to (0,0) by v-10 without a Z, so it counts 5 points and stays
  // open.
  for (const Case c : {Case{"<line x1='1' y1='2' x2='30' y2='4'/>", 2, false},
                       Case{"<polyline points='0,0 10,0 10,10'/>", 3, false},
                       Case{"<polygon points='0 0 10 0 10 10'/>", 3, true},
                       Case{"<rect x='5' y='5' width='10' height='20'/>", 4, true},
                       Case{"<path d='M0 0 L10 0 10 10 H0 Z'/>", 4, true},
                       Case{"<path d='m0 0 l10 0 0 10 h-10 v-10'/>", 5, false}}) {
    SCOPED_TRACE(c.body);
    const auto lines = lines_of(c.body);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points.size(), c.points);
    EXPECT_EQ(lines[0].closed, c.closed);
  }
}

TEST(Svg, CurvesAreFlattenedOntoTheCurve) {
  // A quarter circle of radius 100 as an arc, and as its usual cubic approximation.
  for (const char* d : {"M100 0 A100 100 0 0 1 0 100", "M100 0 C100 55.23 55.23 100 0 100"}) {
    SCOPED_TRACE(d);
    const auto lines = lines_of(std::string("<path d='") + d + "'/>", 5);
    ASSERT_EQ(lines.size(), 1u);
    // The quarter circle is about 157 long, so pieces of 5 give some 32 points; 20 leaves room for
    // uneven cutting.
    EXPECT_GE(lines[0].points.size(), 20u);
    // The cubic strays from the true circle by less than 0.03 at this radius, so 0.1 holds for
    // both forms. The end point gets a far tighter check below, because it is given in the path
    // and must not drift.
    for (const auto& p : lines[0].points) EXPECT_NEAR(std::hypot(p.x, p.y), 100, 0.1);
    EXPECT_NEAR(lines[0].points.back().x, 0, 1e-9);
    EXPECT_NEAR(lines[0].points.back().y, 100, 1e-9);
  }
}

TEST(Svg, TransformsOfGroupsAndElementsApply) {
  const auto lines = lines_of(
      "<g transform='translate(100 200)'><line transform='scale(2)' x1='1' y1='1' x2='5' y2='1'/></g>"
      "<defs><line x1='0' y1='0' x2='9' y2='9'/></defs>");
  ASSERT_EQ(lines.size(), 1u);  // nothing inside <defs> is drawn
  // The element's own transform applies before its group's: 1 * 2 + 100 = 102, and 5 * 2 + 100 =
  // 110 for the far end. The other order would give (1 + 100) * 2 = 202.
  EXPECT_DOUBLE_EQ(lines[0].points[0].x, 102);
  EXPECT_DOUBLE_EQ(lines[0].points[0].y, 202);
  EXPECT_DOUBLE_EQ(lines[0].points[1].x, 110);
}

TEST(Svg, MistakesAreNamed) {
  // Calls read_svg directly, since lines_of would wrap each text in a valid svg element. Among the
  // cases are an unclosed root, a wrong root, an odd number of coordinates, an unknown path
  // command and an unknown transform.
  for (const char* text : {"", "<svg>", "<html></html>", "<svg><path d='M 0 0 L 10'/></svg>",
                           "<svg><path d='X 0 0'/></svg>", "<svg><line transform='spin(3)'/></svg>",
                           "<svg><polyline points='1 2 3'/></svg>", "\x89PNG\r\n\x1a\n"}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(read_svg(text, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(Svg, ImportSvgWritesASourceThatBuilds) {
  testing_support::TempDir dir;
  dir.write("ring.svg",
            "<svg xmlns='http://www.w3.org/2000/svg'><rect x='1000' y='1000' width='600' height='400'/>"
            "<path d='M2000 2000 C2300 2000 2300 2300 2600 2300'/></svg>");
  const std::string d = dir.str() + "/";
  // Standard error is joined to the output, so a failed assertion shows what the tool complained
  // about.
  const auto run = testing_support::run_command(std::string(RCTOOL_PATH) + " import-svg " + d + "ring.svg " +
                                                d + "ring.track --kind high --width 24 --gates 100 2>&1");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string source = dir.read("ring.track");
  // The width of 24 is split about the centre line, so each edge lies 12 from it. The word
  // "closed" has to come from the rectangle, as the curve is open.
  EXPECT_NE(source.find("edges high 12"), std::string::npos) << source;
  EXPECT_NE(source.find("closed"), std::string::npos) << source;
  // Each step reads the file the one before it wrote, which is why the exit codes are asserted
  // before going on.
  const auto build = testing_support::run_command(std::string(RCTOOL_PATH) + " build " + d + "ring.track " +
                                                  d + "ring.rc 2>&1");
  ASSERT_EQ(build.exit_code, 0) << build.output;
  const auto info =
      testing_support::run_command(std::string(RCTOOL_PATH) + " info --brief " + d + "ring.rc 2>&1");
  EXPECT_NE(info.output.find("finish reachable from the start: yes"), std::string::npos) << info.output;
}

TEST(Svg, ImportSvgRefusesADrawingOffTheField) {
  testing_support::TempDir dir;
  dir.write("far.svg", "<svg><line x1='0' y1='0' x2='20000' y2='0'/></svg>");
  // This one is cut off inside a tag and fails in parsing, while the other is well formed and
  // fails only because 20000 is off the field. Neither may leave an output file that a later build
  // could pick up.
  dir.write("bad.svg", "<svg><line x1='0'");
  const std::string d = dir.str() + "/";
  for (const char* name : {"far.svg", "bad.svg"}) {
    const auto run = testing_support::run_command(std::string(RCTOOL_PATH) + " import-svg " + d + name + " " +
                                                  d + "out.track 2>&1");
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_FALSE(dir.exists("out.track"));
  }
}

}  // namespace
