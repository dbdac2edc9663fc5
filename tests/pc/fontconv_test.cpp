// The font converter: the game's 8x8 font file, and clear failures on missing or broken fonts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pc/glyphs.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using Run = testing_support::CommandRun;

// The arguments are joined to the program's path exactly as given, so the callers put single
// quotes around their own paths.
Run fontconv(const std::string& args) {
  return testing_support::run_command(std::string(FONTCONV_PATH) + " " + args);
}

// Builds a PSF1 font: two magic bytes, a zero mode byte, the glyph height, then glyph_bytes bytes
// of 0x55. The length is not tied to the height, so a test can ask for a font whose header and
// size disagree.
std::string psf1(int height, int glyph_bytes) {
  std::string s = {'\x36', '\x04', '\x00', static_cast<char>(height)};
  s.append(static_cast<std::size_t>(glyph_bytes), '\x55');
  return s;
}

TEST(Fontconv, TheBuiltFontFileIsThe8x8GlyphTable) {
  const std::string built = std::string(KESTRUN_DATA_DIR) + "/stand8x8.fnt";
  std::FILE* f = std::fopen(built.c_str(), "rb");
  ASSERT_NE(f, nullptr) << built;
  // The buffer is twice the expected 256 * 8 = 2048 bytes, so a file that is too long fails the
  // size check instead of being cut to fit.
  std::string bytes(4096, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  const auto glyphs = pc::glyphs8x8();
  ASSERT_EQ(bytes.size(), 2048u);
  EXPECT_EQ(bytes, std::string(glyphs.begin(), glyphs.end()));
}

TEST(Fontconv, BrokenInputFailsWithAMessageAndWritesNothing) {
  testing_support::TempDir dir;
  dir.write("short.psf", psf1(8, 2047));
  dir.write("magic.psf", "PSF2 or something else");
  // 256 glyphs of 16 rows are 4096 bytes, so this font is complete and only its height is wrong.
  dir.write("tall.psf", psf1(16, 4096));
  const std::string out = (dir.path() / "out.fnt").string();
  struct Case {
    std::string input;
    const char* message;
  };
  const Case cases[] = {
      {(dir.path() / "missing.psf.gz").string(), "cannot open"},
      {(dir.path() / "short.psf").string(), "file is short: 2051 bytes, 256 glyphs need 2052"},
      {(dir.path() / "magic.psf").string(), "not a PSF1 font"},
      {(dir.path() / "tall.psf").string(), "glyph height is 16, expected 8"},
  };
  // The cases share one output name, so a file left behind by one case would fail the checks of
  // the later ones too.
  for (const auto& c : cases) {
    const auto run = fontconv("fnt '" + c.input + "' '" + out + "'");
    EXPECT_EQ(run.exit_code, 1) << c.input;
    EXPECT_NE(run.output.find(c.input), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_FALSE(dir.exists("out.fnt"));
    EXPECT_FALSE(dir.exists("out.fnt.tmp"));
  }
  EXPECT_EQ(fontconv("cpp only-one-font").exit_code, 2);  // usage
}

TEST(Fontconv, AWholeFontConvertsToItsGlyphBytes) {
  testing_support::TempDir dir;
  dir.write("ok.psf", psf1(8, 2048 + 512));  // glyphs past 256 (a 512-glyph font) are left out
  const auto run =
      fontconv("fnt '" + (dir.path() / "ok.psf").string() + "' '" + (dir.path() / "o.fnt").string() + "'");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // Neither the four header bytes nor the 512 extra glyph bytes reach the output.
  EXPECT_EQ(dir.read("o.fnt"), std::string(2048, '\x55'));
}

}  // namespace
