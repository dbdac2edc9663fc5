// Opening and closing the race screen: the memory check with its exit 203, the mode switch and
// its restore, the block copy to video memory and DAC writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "colgraph_fixture.h"
#include "support/program_end.h"
#include "text/cp866.h"

namespace colgraph_test {
namespace {

TEST(ColGraphScreen, InitSwitchesToMode13AndCloseRestores) {
  testing_support::TempDir dir;
  auto pc = pc::headless::make_test_pc(dir.path());
  pc->bios_set_mode(pc::kModeVga640x480);
  kestrun::ColGraph cg(*pc);
  EXPECT_FALSE(cg.is_open());
  cg.bInitGraph();
  EXPECT_TRUE(cg.is_open());
  EXPECT_EQ(pc->bios_get_mode(), pc::kMode13h);
  EXPECT_EQ(cg.bGetMaxX, 319);
  EXPECT_EQ(cg.bGetMaxY, 199);
  ASSERT_EQ(cg.frame_span().size(), 64000u);
  EXPECT_EQ(cg.char_table().size(), 2048u);
  // Both blocks start blank rather than holding whatever memory held.
  EXPECT_TRUE(std::all_of(cg.frame_span().begin(), cg.frame_span().end(), [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(cg.char_table().begin(), cg.char_table().end(), [](uint8_t b) { return b == 0; }));
  cg.bInitGraph();  // opened twice: the close still goes back to the first mode
  cg.bCloseGraph();
  EXPECT_FALSE(cg.is_open());
  EXPECT_EQ(cg.frame(), nullptr);
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeVga640x480);
  // Drawing while closed is harmless.
  cg.bPutPixel(0, 0, 1);
  cg.bFillTextXY(0, 0, "A", 1);
  EXPECT_EQ(cg.bGetPixel(0, 0), 0);
}

TEST(ColGraphScreen, TooLittleMemoryPrintsTwoLinesAndEnds203) {
  testing_support::TempDir dir;
  auto pc = pc::headless::make_test_pc(dir.path());
  const uint8_t mode_before = pc->bios_get_mode();
  pc->set_memAvail(66047);
  kestrun::ColGraph cg(*pc);
  testing::internal::CaptureStdout();
  const auto code = testing_support::exit_code_of([&] { cg.bInitGraph(); });
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 203);
  EXPECT_EQ(out,
            "Не хватает памяти. Осталось всего 66047 байт.\n"
            "Всего для инициализации надо 66048 байт.\n");
  EXPECT_FALSE(cg.is_open());
  EXPECT_EQ(pc->bios_get_mode(), mode_before);  // the video mode is not touched
}

TEST(ColGraphScreen, ExactlyEnoughMemoryProceeds) {
  testing_support::TempDir dir;
  auto pc = pc::headless::make_test_pc(dir.path());
  pc->set_memAvail(66048);
  kestrun::ColGraph cg(*pc);
  testing::internal::CaptureStdout();
  cg.bInitGraph();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(cg.is_open());
  EXPECT_EQ(pc->bios_get_mode(), pc::kMode13h);
}

TEST_F(ColGraphTest, OutBufferCopiesTheWholeFrame) {
  for (int y = 0; y < 200; ++y) cg.bHorLine(0, 319, y, static_cast<uint8_t>(y + 1));
  cg.bPutPixel(319, 199, 250);
  const auto screen = pc->mode13_memory();
  EXPECT_NE(screen[0], 1);  // nothing reaches the screen before the copy
  cg.bOutBuffer();
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), cg.frame()));
  EXPECT_EQ(screen[320 * 7], 8);
  EXPECT_EQ(screen[63999], 250);
}

TEST_F(ColGraphTest, SetRgbWritesTheDac) {
  cg.bSetRGB(200, 1, 2, 63);
  cg.bSetRGB(0, 63, 0, 32);
  EXPECT_EQ(pc->dac_entry(200), (std::array<uint8_t, 3>{1, 2, 63}));
  EXPECT_EQ(pc->dac_entry(0), (std::array<uint8_t, 3>{63, 0, 32}));
  cg.bSetRGB(201, 64 + 5, 255, 0);  // values go out unchanged; the DAC keeps six bits
  EXPECT_EQ(pc->dac_entry(201), (std::array<uint8_t, 3>{5, 63, 0}));
}

}  // namespace
}  // namespace colgraph_test
