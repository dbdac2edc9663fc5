// The tools' command lines (rctool, fontsheet, imbuild) as a user meets them: --help on every command, a
// mistake named in the message, files that are missing, directories, empty or of the wrong kind said as such,
// one set of exit codes (0 done, 1 refused, 2 wrong command line, 3 a file that cannot be read or written),
// and never a raw control byte echoed to the terminal. Then `rctool view`'s font and 4:3 picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_pixels.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// The first control byte of the output other than a line end, or -1.
int control_byte(const std::string& s) {
  for (const char c : s) {
    // Plain char may be signed, and then a byte from 0x80 up would be negative and pass for a
    // control byte. As unsigned it is let through, so the UTF-8 Ω in an error message does not
    // count.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && u != '\n') || u == 0x7F) return u;
  }
  return -1;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a `to` that itself contains `from` is not
  // replaced again. `from` must not be empty, as an empty string is found at every position.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The bytes of a later-edition track part with no segment and no result: count, start, heading,
// finish, reserved byte, four colours (none of them the original's "S" marker), height.
std::string later_track_part() {
  // The 29 bytes are 2 for the count, 4 for the start, 1 for the heading, 8 for the finish and 1
  // reserved, which makes 16; then 12 for the colours (16 to 27) and 1 for the height (28).
  std::string s(29, '\0');
  for (int i = 16; i < 28; ++i) s[static_cast<std::size_t>(i)] = 32;
  s[28] = 10;
  return s;
}

// Gives each test its own directory with one small file for every way an input can be good or bad,
// so that a case only has to name the file. The track `t.rc` is built by `rctool` itself, and the
// cases that view, inspect or list it depend on that build.
class ToolCommandLine : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.path() / "adir");
    // The .rc ending is one that `info` accepts, so the answer expected is that this is a
    // directory, not that the kind of file is unknown.
    std::filesystem::create_directory(dir.path() / "adir.rc");
    dir.write("empty.track", "");
    dir.write("empty.rc", "");
    dir.write("notes.txt", "hello\n");
    // The literal is split because a hex escape takes every hex digit after it, and the E of ELF
    // is one. The length 10 is given because the zero bytes would otherwise end the string early.
    dir.write("binary.track", std::string("\x7F"
                                          "ELF\x02\x01\x01\0\0\0",
                                          10));
    dir.write("escape.track", "track\n\x1B[31mbad 1 2\n");
    // Split for the same reason: 3 and 1 are hex digits and would be drawn into the escape.
    dir.write("c1.track",
              "track\n\xC2\x9B"
              "31mbad 1 2\n");  // U+009B, the one-byte CSI
    dir.write("quoted.track", "track\nΩ 1 2\n");
    dir.write("t.track",
              "track\nlow 10 20 30 40\nstart 5 6 64\nfinish 1 2 3 4\n"
              "colour ground 1 2 3\ncolour walls 4 5 6\ncolour arches 7 8 9\n");
    // The count is stored low byte first: 0xB9 + 0x0B * 256 = 185 + 2816 = 3001. No segments
    // follow, yet the refusal expected is about the count, one over the limit of 3000.
    dir.write("huge.rc", std::string("\xB9\x0B", 2));  // 3001 segments
    // Counts one segment but stops a byte later, well inside the track part.
    dir.write("short.rc", std::string("\x01\0\0", 3));
    dir.write("later.rc", later_track_part());
    dir.write("a.picture", "12\n34\n");
    const auto built = testing_support::run_command(std::string(RCTOOL_PATH) + " build '" +
                                                    (dir.path() / "t.track").string() + "' '" +
                                                    (dir.path() / "t.rc").string() + "'");
    // A fatal failure here keeps the test body from running, so a broken build is reported once
    // and not again by each case that needs `t.rc`.
    ASSERT_EQ(built.exit_code, 0) << built.output;
  }
  TempDir dir;
};

TEST_F(ToolCommandLine, HelpMistakesAndExitCodes) {
  struct Case {
    const char* tool;  // "rctool", "fontsheet" or "imbuild"
    // The arguments reach the shell unquoted, so spaces separate them and the directory's path
    // must hold nothing the shell would interpret.
    std::string args;  // $D is the test's directory
    int code;
    // A piece of the output, not all of it; $D is filled in here as well.
    const char* says;
  };
  // The cases share one directory, and the test ends by checking that `o.rc` does not exist. A new
  // case that builds successfully must therefore write to another name.
  const std::vector<Case> cases = {
      // Help on every command goes to stdout with exit 0 and lists the exit codes.
      {"rctool", "--help", 0, "exit codes: 0 done, 1 the input is refused"},
      {"rctool", "build --help", 0, "usage: rctool build SOURCE OUTPUT"},
      {"rctool", "info -h", 0, "usage: rctool info [--brief] FILE..."},
      {"rctool", "view --help", 0, "--aspect[=W]"},
      {"rctool", "results --help", 0, "usage: rctool results TRACK.rc"},
      {"fontsheet", "--help", 0, "usage: fontsheet OUT.png"},
      {"imbuild", "--help", 0, "usage: imbuild build SOURCE.picture OUTPUT.im"},
      // The command line is wrong: 2, with the mistake named.
      {"rctool", "", 2, "usage: rctool COMMAND"},
      {"rctool", "frob", 2, "rctool: unknown command 'frob'"},
      {"rctool", "build", 2, "rctool build: needs a SOURCE and an OUTPUT"},
      {"rctool", "build a b c", 2, "takes only a SOURCE and an OUTPUT"},
      {"rctool", "build --fast $D/t.track $D/o.rc", 2, "rctool build: unknown option '--fast'"},
      {"rctool", "info", 2, "rctool info: needs one or more files"},
      {"rctool", "info -q $D/t.rc", 2, "rctool info: unknown option '-q'"},
      {"rctool", "view", 2, "rctool view: needs a TRACK.rc"},
      {"rctool", "view --bogus $D/t.rc", 2, "rctool view: unknown option '--bogus'"},
      {"rctool", "view --sky 9 $D/t.rc", 2, "--sky wants a whole number 1..4, not '9'"},
      {"rctool", "view --range=1.5 $D/t.rc", 2, "--range wants a whole number 0..3, not '1.5'"},
      {"rctool", "view --time -1 $D/t.rc", 2, "--time wants a number 0..2000, not '-1'"},
      {"rctool", "view $D/t.rc --x", 2, "--x needs a value"},
      {"rctool", "view --aspect=400 $D/t.rc", 2, "--aspect wants the width 320 or 640, not '400'"},
      {"rctool", "view --no-stars=1 $D/t.rc", 2, "--no-stars takes no value"},
      {"rctool", "view $D/t.rc $D/t.rc", 2, "takes one track file"},
      {"rctool", "results", 2, "rctool results: needs a TRACK.rc"},
      {"rctool", "results $D/t.rc $D/t.rc", 2, "takes one track file"},
      {"rctool", "results --all $D/t.rc", 2, "unknown option '--all'"},
      {"fontsheet", "", 2, "fontsheet: needs the OUT.png to write"},
      {"fontsheet", "a.png b.png", 2, "fontsheet: takes one OUT.png"},
      {"fontsheet", "-x", 2, "fontsheet: unknown option '-x'"},
      {"imbuild", "", 2, "imbuild: needs a command, build or text"},
      {"imbuild", "paint x.im", 2, "imbuild: unknown command 'paint'"},
      {"imbuild", "build $D/a.picture", 2, "build needs a SOURCE.picture and an OUTPUT.im"},
      {"imbuild", "text -v $D/a.im", 2, "imbuild: unknown option '-v'"},
      // A file that cannot be read or written: 3, said in words.
      {"rctool", "build $D/missing.track $D/o.rc", 3, "rctool build: $D/missing.track: no such file"},
      {"rctool", "build $D/adir $D/o.rc", 3, "rctool build: $D/adir: is a directory"},
      {"rctool", "build $D/t.track $D/adir", 3, "rctool build: $D/adir: is a directory"},
      {"rctool", "build $D/t.track $D/nodir/o.rc", 3, "no such directory $D/nodir"},
      {"rctool", "info $D/missing.rc", 3, "rctool info: $D/missing.rc: no such file"},
      {"rctool", "info $D/adir.rc", 3, "rctool info: $D/adir.rc: is a directory"},
      {"rctool", "view $D/adir.rc", 3, "rctool view: $D/adir.rc: is a directory"},
      {"rctool", "view --font $D/missing.fnt $D/t.rc", 3, "$D/missing.fnt: no such file"},
      {"rctool", "view $D/t.rc -o $D/adir", 3, "rctool view: $D/adir: is a directory"},
      {"rctool", "results $D/missing.rc", 3, "rctool results: $D/missing.rc: no such file"},
      {"rctool", "results $D/adir.rc", 3, "rctool results: $D/adir.rc: is a directory"},
      {"fontsheet", "$D/adir", 3, "fontsheet: $D/adir: is a directory"},
      {"fontsheet", "$D/nodir/x.png", 3, "fontsheet: $D/nodir/x.png: no such directory"},
      {"imbuild", "text $D/missing.im", 3, "imbuild: $D/missing.im: no such file"},
      {"imbuild", "build $D/adir $D/o.im", 3, "imbuild: $D/adir: is a directory"},
      {"imbuild", "build $D/a.picture $D/adir", 3, "imbuild: $D/adir: is a directory"},
      // The input is refused: 1, with what it is.
      {"rctool", "build $D/empty.track $D/o.rc", 1, "$D/empty.track: error: empty file"},
      {"rctool", "build $D/binary.track $D/o.rc", 1, "error: not a text source"},
      {"rctool", "build $D/escape.track $D/o.rc", 1, "escape.track: error: not a text source"},
      {"rctool", "build $D/c1.track $D/o.rc", 1, "c1.track: error: not a text source"},
      {"rctool", "build $D/quoted.track $D/o.rc", 1, "quoted.track:2: error: unknown directive 'Ω'"},
      {"rctool", "info $D/empty.rc", 1, "rctool info: $D/empty.rc: empty file"},
      {"rctool", "info $D/notes.txt", 1, "unknown kind of file (expected .rc, .D3D or .RCM)"},
      {"rctool", "info $D/huge.rc", 1, "refuses it: it holds 3001 segments, more than 3000"},
      {"rctool", "view $D/empty.rc", 1, "rctool view: $D/empty.rc: empty file"},
      {"rctool", "view $D/huge.rc", 1, "not a track the race loads: it holds 3001 segments"},
      {"rctool", "results $D/empty.rc", 1, "rctool results: $D/empty.rc: empty file"},
      {"rctool", "results $D/short.rc", 1, "not a track file: it ends inside the track part (3 bytes"},
      {"rctool", "results $D/t.rc", 1, "no results: a track of the original edition"},
      {"imbuild", "text $D/empty.rc", 1, "imbuild: $D/empty.rc: empty file"},
      {"imbuild", "text $D/huge.rc", 1, "not a picture (no size in 1..78 x 1..50)"},
      // Done, and honest about a later-edition track that has no result yet.
      {"rctool", "results $D/later.rc", 0, "0 results; the file ends after the track part"},
      {"rctool", "info --brief $D/t.rc", 0, "race loader: loads it"},
  };
  for (const Case& c : cases) {
    const std::string name = c.tool;
    // Any name other than the first two runs `imbuild`, so a misspelt tool in the table would show
    // up as an odd failure of that program.
    const std::string tool = name == "rctool"      ? RCTOOL_PATH
                             : name == "fontsheet" ? FONTSHEET_PATH
                                                   : IMBUILD_PATH;
    const std::string args = replaced(c.args, "$D", dir.str());
    // With empty standard input a tool that tried to read from it would meet the end of file at
    // once and not hold up the test run.
    const auto run = testing_support::run_command(tool + " " + args + " </dev/null");
    const std::string where = std::string(c.tool) + " " + c.args + "\n" + run.output;
    // Only this check ends the loop; the ones below let the remaining cases run, so one pass shows
    // all the wrong messages. `where` carries the command and its output, since the failing line
    // is the same for every case.
    ASSERT_TRUE(run.exited) << where;
    EXPECT_EQ(run.exit_code, c.code) << where;
    // `run_command` joins stdout and stderr, so the text is found whichever of the two carried it.
    EXPECT_TRUE(contains(run.output, replaced(c.says, "$D", dir.str()))) << "wanted: " << c.says << "\n"
                                                                         << where;
    EXPECT_EQ(control_byte(run.output), -1) << where;
  }
  // Nothing was written by the refused builds.
  EXPECT_FALSE(dir.exists("o.rc"));
}

TEST_F(ToolCommandLine, NamesWithControlBytesAreShownEscaped) {
  // This file exists but is empty, which alone would give exit code 1; the second name is never
  // created. Both messages are checked below, so a first bad file must not stop `info` from going
  // on to the next.
  dir.write(std::string("a\x1B[2Jb.rc"), "");
  // The single quotes hand the names to the tool unchanged, with the raw escape and bell bytes in
  // them and the bracket left alone by the shell.
  const auto run = testing_support::run_command(std::string(RCTOOL_PATH) + " info '" + dir.str() +
                                                "/a\x1B[2Jb.rc' '" + dir.str() + "/c\x07.rc'");
  EXPECT_EQ(run.exit_code, 3) << run.output;  // the worst of the two: the missing one
  // The doubled backslash makes this the four visible characters \x1B, the printed form of the
  // single byte in the name.
  EXPECT_TRUE(contains(run.output, "/a\\x1B[2Jb.rc: empty file")) << run.output;
  EXPECT_TRUE(contains(run.output, "/c\\x07.rc: no such file")) << run.output;
  EXPECT_EQ(control_byte(run.output), -1) << run.output;
}

TEST(RctoolView, FindsTheFontInTheDataDirectoryAndStretchesTo4By3AsTheWindowDoes) {
  TempDir dir;
  const std::string data = KESTRUN_DATA_DIR;
  // Only the track's own three files are copied, so that no font lies beside it and the lookup has
  // to go on to the data directory.
  for (const char* f : {"town.rc", "town.D3D", "town.RCM"})
    std::filesystem::copy_file(data + "/" + f, dir.path() / f);
  // A font of nothing but zero bytes gives a second picture to compare with: if both came out the
  // same, the font would have had no effect on the first.
  dir.write("blank.fnt", std::string(2048, '\0'));
  // The trailing space lets each run below append its own options.
  const std::string view = std::string(RCTOOL_PATH) + " view '" + dir.str() + "/town.rc' ";

  // No font beside the track: the one in the data directory draws the frame's texts.
  auto run = testing_support::run_command(view + "-o '" + dir.str() + "/plain.png'");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(contains(run.output, "warning")) << run.output;
  run = testing_support::run_command(view + "--font '" + dir.str() + "/blank.fnt' -o '" + dir.str() +
                                     "/blank.png'");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const auto plain = testing_support::read_png(dir.path() / "plain.png");
  const auto blank = testing_support::read_png(dir.path() / "blank.png");
  // Both pictures must have been read before either is dereferenced.
  ASSERT_TRUE(plain && blank);
  // The size is settled first because `at` does not check its bounds and the scaling below counts
  // on a frame of 320 x 200.
  ASSERT_EQ(plain->width, 320);
  ASSERT_EQ(plain->height, 200);
  EXPECT_NE(plain->pixels, blank->pixels)
      << "the texts of the frame are drawn with the data directory's font";

  // 4:3: each output pixel is the frame's pixel at (x * 320 / W, y * 200 / H), nearest neighbour.
  for (const int width : {320, 640}) {
    const std::string out = dir.str() + "/a" + std::to_string(width) + ".png";
    // The width has to be joined with `=`, because the option also works bare, as the last run
    // shows, and a separate word would not be taken as its value.
    run = testing_support::run_command(view + "--aspect=" + std::to_string(width) + " -o '" + out + "'");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto wide = testing_support::read_png(out);
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->width, width);
    // 320 gives 240 rows and 640 gives 480.
    ASSERT_EQ(wide->height, width * 3 / 4);
    // Differences are counted and reported as one number; a check per pixel could print up to
    // 307200 failures at width 640.
    int differing = 0;
    for (int y = 0; y < wide->height; ++y)
      for (int x = 0; x < wide->width; ++x)
        differing += wide->at(x, y) != plain->at(x * 320 / wide->width, y * 200 / wide->height);
    EXPECT_EQ(differing, 0) << width;
  }
  run = testing_support::run_command(view + "--aspect -o '" + dir.str() + "/default.png'");
  // The exit code is not checked here, but the directory is new, so a run that wrote no picture
  // leaves nothing to read and fails the next line.
  const auto standard = testing_support::read_png(dir.path() / "default.png");
  ASSERT_TRUE(standard);
  EXPECT_EQ(standard->width, 640);
  EXPECT_EQ(standard->height, 480);
}

}  // namespace
