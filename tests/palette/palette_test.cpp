// The race palette: ramps from the sky colour to the colour sets, the band to the sky, a bright
// background, the sky choices, read back from the DAC and checked against hand-worked numbers.
#include "kestrun/render/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "kestrun/render/colgraph.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override { cg.bInitGraph(); }
  Rgb dac(int i) const { return pc->dac_entry(i); }

  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  kestrun::ColGraph cg{*pc};
  kestrun::Game game;
  kestrun::RaceColours colours;
};

TEST_F(PaletteTest, NightRampFromBlackToTheColourSet) {
  game.ScC = 1;
  colours.r = {63, 0, 0, 0};
  const auto text = kestrun::SetRacePalette(cg, game, colours, true, false);
  EXPECT_EQ(dac(100), (Rgb{0, 0, 0}));
  EXPECT_EQ(dac(112), (Rgb{32, 0, 0}));  // 63 * 12 / 24 = 31.5
  EXPECT_EQ(dac(104), (Rgb{10, 0, 0}));  // 63 * 4 / 24 = 10.5: halves go to the even neighbour
  EXPECT_EQ(dac(124), (Rgb{63, 0, 0}));
  EXPECT_EQ(dac(1), (Rgb{63, 0, 0}));
  EXPECT_EQ(dac(55), (Rgb{0, 0, 0}));
  EXPECT_EQ((Rgb{game.SkyR, game.SkyG, game.SkyB}), (Rgb{0, 0, 0}));
  EXPECT_EQ(text.Wht, 15);
  EXPECT_EQ(text.Grn, 10);
  EXPECT_EQ(text.Yll, 14);
}

TEST_F(PaletteTest, DayRampsStartHalfWay) {
  game.ScC = 2;
  colours.r = {0, 0, 20, 63};
  colours.g = {0, 0, 40, 63};
  colours.b = {0, 0, 60, 0};
  kestrun::SetRacePalette(cg, game, colours, true, true);
  EXPECT_EQ((Rgb{game.SkyR, game.SkyG, game.SkyB}), (Rgb{10, 48, 63}));
  EXPECT_EQ(dac(125), (Rgb{5, 24, 32}));  // sky / 2, 31.5 rounds up to the even 32
  EXPECT_EQ(dac(199), (Rgb{0, 0, 0}));
  EXPECT_EQ(dac(100), (Rgb{5, 24, 32}));  // (C * 24 + S * 24) / 48 with C = 0
  // Colour set 2 = (20, 40, 60): entry 200 is (20*24 + S*24) / 48 = (15, 44, 61.5 -> 62).
  EXPECT_EQ(dac(200), (Rgb{15, 44, 62}));
  EXPECT_EQ(dac(224), (Rgb{20, 40, 60}));
  EXPECT_EQ(dac(249), (Rgb{63, 63, 0}));
  // Band: entry 31 + i = S / 48 * i for i = 0..23, then the sky itself at 55.
  EXPECT_EQ(dac(31), (Rgb{0, 0, 0}));
  EXPECT_EQ(dac(54), (Rgb{5, 23, 30}));  // 4.79, 23, 30.19
  EXPECT_EQ(dac(55), (Rgb{10, 48, 63}));
  EXPECT_EQ(dac(5), (Rgb{20, 40, 60}));
  EXPECT_EQ(dac(7), (Rgb{63, 63, 0}));
}

TEST_F(PaletteTest, GreyDayBandReachesTheSky) {
  game.ScC = 3;
  colours.g = {0, 63, 0, 0};
  kestrun::SetRacePalette(cg, game, colours, false, false);
  EXPECT_EQ(dac(31), (Rgb{0, 0, 0}));
  EXPECT_EQ(dac(43), (Rgb{24, 24, 25}));  // (48, 48, 50) / 24 * 12
  EXPECT_EQ(dac(55), (Rgb{48, 48, 50}));
  EXPECT_EQ(dac(125), (Rgb{48, 48, 50}));
  EXPECT_EQ(dac(162), (Rgb{24, 56, 25}));  // (C * 37 + S * 37) / 74 = (24, 55.5 -> 56, 25)
  EXPECT_EQ(dac(199), (Rgb{0, 63, 0}));
}

// Every ramp's first, middle and last entries (and one more) in both forms, worked out by hand.
// Colour sets C0 (63, 0, 30), C1 (0, 63, 12), C2 (40, 20, 0), C3 (9, 50, 63).
TEST_F(PaletteTest, EveryRampInBothForms) {
  struct Entry {
    int index;
    Rgb rgb;
  };
  colours.r = {63, 0, 40, 9};
  colours.g = {0, 63, 20, 50};
  colours.b = {30, 12, 0, 63};

  // Grey day, S (48, 48, 50): (C * i + S * (n - i)) / n; band S / 24 * i up to the sky at 55.
  // 112 is (C0 + S) / 2 with 55.5 to 56; 126 is (C1 + 73 S) / 74 = 47.35, 48.20, 49.49; 230 is
  // (5 C3 + 19 S) / 24 = 39.88, 48.42, 52.71; 237 has 28.5 and 56.5 going to the even neighbours.
  const Entry odd[] = {
      {100, {48, 48, 50}}, {112, {56, 24, 40}}, {124, {63, 0, 30}},  {125, {48, 48, 50}}, {126, {47, 48, 49}},
      {162, {24, 56, 31}}, {199, {0, 63, 12}},  {200, {48, 48, 50}}, {212, {44, 34, 25}}, {224, {40, 20, 0}},
      {225, {48, 48, 50}}, {230, {40, 48, 53}}, {237, {28, 49, 56}}, {249, {9, 50, 63}},  {31, {0, 0, 0}},
      {36, {10, 10, 10}},  {43, {24, 24, 25}},  {55, {48, 48, 50}},  {1, {63, 0, 30}},    {5, {40, 20, 0}},
      {7, {9, 50, 63}},
  };
  game.ScC = 3;
  kestrun::SetRacePalette(cg, game, colours, true, true);
  for (const Entry& e : odd) EXPECT_EQ(dac(e.index), e.rgb) << "odd form, entry " << e.index;

  // Evening, S (11, 11, 43): (C * (i + n) + S * (n - i)) / 2n; band S / 48 * i to 54, then S.
  // 100 is (C0 + S) / 2 with 5.5 to 6 and 36.5 to 36; 112 is (3 C0 + S) / 4; 54 is S * 23 / 48 =
  // 5.27, 20.60.
  const Entry even[] = {
      {100, {37, 6, 36}},  {112, {50, 3, 33}},  {124, {63, 0, 30}},  {125, {6, 37, 28}}, {162, {3, 50, 20}},
      {199, {0, 63, 12}},  {200, {26, 16, 22}}, {212, {33, 18, 11}}, {224, {40, 20, 0}}, {225, {10, 30, 53}},
      {237, {10, 40, 58}}, {249, {9, 50, 63}},  {31, {0, 0, 0}},     {43, {3, 3, 11}},   {54, {5, 5, 21}},
      {55, {11, 11, 43}},  {1, {63, 0, 30}},    {5, {40, 20, 0}},    {7, {9, 50, 63}},
  };
  game.ScC = 4;
  kestrun::SetRacePalette(cg, game, colours, true, true);
  for (const Entry& e : even) EXPECT_EQ(dac(e.index), e.rgb) << "even form, entry " << e.index;
}

TEST_F(PaletteTest, BrightBackgroundUsesAThirdOfTheColoursAndDarkText) {
  game.GrBack = true;
  game.BlR = game.BlG = game.BlB = 40;
  colours.r = {63, 0, 30, 9};
  colours.g = {30, 0, 0, 0};
  colours.b = {10, 0, 0, 0};
  const kestrun::RaceColours before = colours;
  for (int race = 0; race < 2; ++race) {  // a second race on the same track looks the same
    const auto text = kestrun::SetRacePalette(cg, game, colours, true, true);
    EXPECT_EQ(text.Wht, 3);
    EXPECT_EQ(text.Grn, 8);
    EXPECT_EQ(text.Yll, 3);
    EXPECT_EQ(dac(0), (Rgb{40, 40, 40}));
    EXPECT_EQ(dac(3), (Rgb{0, 0, 0}));
    EXPECT_EQ(dac(1), (Rgb{21, 10, 3}));
    EXPECT_EQ(dac(124), (Rgb{21, 10, 3}));
    EXPECT_EQ(dac(5), (Rgb{10, 0, 0}));
    EXPECT_EQ(dac(7), (Rgb{3, 0, 0}));
    EXPECT_EQ(colours.r, before.r);
    EXPECT_EQ(colours.g, before.g);
  }
}

TEST_F(PaletteTest, DimBackgroundKeepsColours) {
  game.GrBack = true;
  game.BlR = 32;
  game.BlG = 32;
  game.BlB = 32;  // 96 is not above 96
  colours.r = {63, 0, 0, 0};
  cg.bSetRGB(3, 1, 2, 3);
  const auto text = kestrun::SetRacePalette(cg, game, colours, true, false);
  EXPECT_EQ(text.Wht, 15);
  EXPECT_EQ(dac(0), (Rgb{32, 32, 32}));
  EXPECT_EQ(dac(1), (Rgb{63, 0, 0}));
  EXPECT_EQ(dac(3), (Rgb{1, 2, 3}));
}

TEST_F(PaletteTest, GivenSkyColourWinsButTheFormFollowsTheChoice) {
  game.GrSky = true;
  game.SkyR = 20;
  game.SkyG = 30;
  game.SkyB = 40;
  game.ScC = 4;  // evening: even form, its own sky colour is not used
  kestrun::SetRacePalette(cg, game, colours, false, false);
  EXPECT_EQ((Rgb{game.SkyR, game.SkyG, game.SkyB}), (Rgb{20, 30, 40}));
  EXPECT_EQ(dac(55), (Rgb{20, 30, 40}));
  EXPECT_EQ(dac(100), (Rgb{10, 15, 20}));  // half-way to the colour set (0, 0, 0)
  EXPECT_EQ(dac(54), (Rgb{10, 14, 19}));   // (20, 30, 40) / 48 * 23 = 9.58, 14.38, 19.17

  game.GrSky = false;
  kestrun::SetRacePalette(cg, game, colours, false, false);
  EXPECT_EQ((Rgb{game.SkyR, game.SkyG, game.SkyB}), (Rgb{11, 11, 43}));
  EXPECT_EQ(dac(55), (Rgb{11, 11, 43}));
}

TEST_F(PaletteTest, UnmentionedEntriesKeepTheirValues) {
  const Rgb e0 = dac(0), e2 = dac(2), e4 = dac(4), e30 = dac(30), e56 = dac(56), e99 = dac(99),
            e250 = dac(250);
  cg.bSetRGB(1, 9, 9, 9);
  cg.bSetRGB(5, 8, 8, 8);
  cg.bSetRGB(7, 7, 7, 7);
  game.ScC = 2;
  colours.r = {63, 63, 63, 63};
  kestrun::SetRacePalette(cg, game, colours, false, false);  // no colour block, no scenery
  EXPECT_EQ(dac(1), (Rgb{9, 9, 9}));
  EXPECT_EQ(dac(5), (Rgb{8, 8, 8}));
  EXPECT_EQ(dac(7), (Rgb{7, 7, 7}));
  EXPECT_EQ(dac(2), e2);
  EXPECT_EQ(dac(4), e4);
  EXPECT_EQ(dac(30), e30);
  EXPECT_EQ(dac(56), e56);
  EXPECT_EQ(dac(99), e99);
  EXPECT_EQ(dac(250), e250);
  EXPECT_EQ(dac(0), e0);  // no background colour given
}

TEST_F(PaletteTest, FromTheGameState) {
  game.ScC = 1;
  game.GrBack = true;
  game.BlR = 63;
  game.BlG = 63;
  game.BlB = 0;
  game.track.r = {63, 0, 0, 0};
  game.track.g = {0, 0, 0, 33};
  game.track.iscolor = true;
  game.scenery.IsObjects = true;
  kestrun::SetRacePalette(cg, game);
  EXPECT_EQ(dac(1), (Rgb{21, 0, 0}));
  EXPECT_EQ(dac(124), (Rgb{21, 0, 0}));
  EXPECT_EQ(dac(7), (Rgb{0, 11, 0}));
  EXPECT_EQ(game.Wht, 3);
  EXPECT_EQ(game.Grn, 8);
  EXPECT_EQ(game.Yll, 3);
  EXPECT_EQ(game.track.r[0], 63);
}

TEST(SkyOfChoice, Table) {
  EXPECT_EQ(kestrun::sky_of_choice(1), (Rgb{0, 0, 0}));
  EXPECT_EQ(kestrun::sky_of_choice(2), (Rgb{10, 48, 63}));
  EXPECT_EQ(kestrun::sky_of_choice(3), (Rgb{48, 48, 50}));
  EXPECT_EQ(kestrun::sky_of_choice(4), (Rgb{11, 11, 43}));
}

}  // namespace
