// The stroke font converter: the real Hershey fonts convert, and a missing, short or corrupt
// font file stops it with a message naming the file (never a crash, never a table).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using Run = testing_support::CommandRun;

Run strokefont(const std::string& latin, const std::string& cyrillic, const std::string& out) {
  return testing_support::run_command(std::string(STROKEFONT_PATH) + " '" + latin + "' '" + cyrillic + "' '" +
                                      out + "'");
}

// A well-formed glyph line: number, vertex count 2 (the margins and one point), the pairs.
std::string glyph_line(int number) {
  char line[32];
  std::snprintf(line, sizeof line, "%5d  2MWRR\n", number);
  return line;
}

std::string glyphs(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += glyph_line(i);
  return s;
}

const std::string kLatin = std::string(HERSHEY_DIR) + "/futural.jhf";
const std::string kCyrillic = std::string(HERSHEY_DIR) + "/cyrillic.jhf";

TEST(Strokefont, TheHersheyFontsConvert) {
  testing_support::TempDir dir;
  const auto run = strokefont(kLatin, kCyrillic, (dir.path() / "font.cpp").string());
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string table = dir.read("font.cpp");
  EXPECT_NE(table.find("kGlyphs[256]"), std::string::npos);
  EXPECT_NE(table.find("Hershey"), std::string::npos);  // the acknowledgement travels with it
}

TEST(Strokefont, BadFontFilesStopWithAMessageNamingTheFile) {
  testing_support::TempDir dir;
  dir.write("short.jhf", glyphs(94));  // one glyph fewer than the printable ASCII positions
  dir.write("cut.jhf", glyphs(95).substr(0, 95 * 13 - 20));
  dir.write("text.jhf", "this is not a font file at all\n");
  dir.write("zero.jhf", "    1  0\n" + glyphs(95));
  dir.write("signed.jhf", "    1 -5MWRR\n" + glyphs(95));
  dir.write("binary.jhf", std::string("\x00\xff\x13\x37\x80\x90\xa0\xb0\xc0\n\x01\x02", 12));
  dir.write("empty.jhf", "");
  struct Case {
    std::string file;
    const char* message;
  };
  const Case cases[] = {
      {(dir.path() / "missing.jhf").string(), "cannot be opened"},
      {(dir.path() / "empty.jhf").string(), "holds 0 glyphs, 95 are needed"},
      {(dir.path() / "short.jhf").string(), "holds 94 glyphs, 95 are needed"},
      {(dir.path() / "cut.jhf").string(), "holds 93 glyphs, 95 are needed"},
      {(dir.path() / "text.jhf").string(), ":1: not a glyph line"},
      {(dir.path() / "zero.jhf").string(), ":1: not a glyph line"},
      {(dir.path() / "signed.jhf").string(), ":1: not a glyph line"},
      {(dir.path() / "binary.jhf").string(), ":1: not a glyph line"},
  };
  const std::string out = (dir.path() / "out.cpp").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const bool as_latin : {true, false}) {
      const auto run = as_latin ? strokefont(c.file, kCyrillic, out) : strokefont(kLatin, c.file, out);
      ASSERT_TRUE(run.exited) << "the converter crashed: " << run.output;
      EXPECT_EQ(run.exit_code, 1) << run.output;
      EXPECT_NE(run.output.find("strokefont: cannot read the Hershey fonts: " + c.file), std::string::npos)
          << run.output;
      EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
      EXPECT_FALSE(dir.exists("out.cpp"));
    }
  }
  // 95 well-formed glyphs are enough for the Latin font's part of the table.
  dir.write("enough.jhf", glyphs(95));
  EXPECT_EQ(strokefont((dir.path() / "enough.jhf").string(), kCyrillic, out).exit_code, 0);
}

}  // namespace
