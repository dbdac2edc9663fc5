// The window's settings file: the scale read leniently, written whole.
#include "pc/host/window_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <utility>

#include "support/temp_dir.h"

namespace {

using pc::host::WindowScale;

TEST(WindowSettings, ScaleIsFitOrAWholeNumber) {
  const std::pair<const char*, std::optional<WindowScale>> cases[] = {
      {"fit", WindowScale{true, 0}}, {"FIT", WindowScale{true, 0}},  {" fit ", WindowScale{true, 0}},
      {"1", WindowScale{false, 1}},  {"16", WindowScale{false, 16}}, {"0", std::nullopt},
      {"17", std::nullopt},          {"2x", std::nullopt},           {"", std::nullopt},
      {"-1", std::nullopt},          {"fitt", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(pc::host::parse_window_scale(text), expected) << text;
}

// Unknown keys, comments, blanks, CR LF and bad values are passed over; the last good scale
// counts; no file (or a directory of that name) leaves the default.
TEST(WindowSettings, AreReadLenientlyWhateverTheFileHolds) {
  const std::pair<const char*, WindowScale> cases[] = {
      {"scale=fit\n", {true, 0}},
      {"# a comment\r\n\r\n  Scale = 3 \r\nsize=9\n", {false, 3}},
      {"scale=fit\nscale=bogus\n", {true, 0}},
      {"scale=2\nscale=fit", {true, 0}},
      {"scale\n=fit\n\x1a\xff\xfe", {}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) {
    testing_support::TempDir dir;
    dir.write("window.cfg", text);
    EXPECT_EQ(pc::host::read_window_settings(pc::Dos(dir.path())).scale, expected) << text;
  }
  testing_support::TempDir none;
  EXPECT_EQ(pc::host::read_window_settings(pc::Dos(none.path())).scale, WindowScale{});
  std::filesystem::create_directory(none.path() / "window.cfg");
  EXPECT_EQ(pc::host::read_window_settings(pc::Dos(none.path())).scale, WindowScale{});
}

TEST(WindowSettings, AreWrittenWholeAndReadBack) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  for (const WindowScale scale : {WindowScale{true, 0}, WindowScale{false, 4}}) {
    pc::host::WindowSettings s;
    s.scale = scale;
    ASSERT_TRUE(pc::host::write_window_settings(dos, s));
    EXPECT_EQ(pc::host::read_window_settings(dos).scale, scale);
  }
  EXPECT_EQ(dir.read("window.cfg"),
            "# The window of the PC, kept between starts (see docs/desktop.md).\nscale=4\n");
  // A directory where the file would go: the write fails, nothing else is left behind.
  testing_support::TempDir blocked;
  std::filesystem::create_directory(blocked.path() / "window.cfg");
  EXPECT_FALSE(pc::host::write_window_settings(pc::Dos(blocked.path()), pc::host::WindowSettings{}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(blocked.path()), {}), 1);
}

}  // namespace
