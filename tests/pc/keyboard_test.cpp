// The BIOS keyboard buffer and the typematic repeat, seen through the PC.
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_backend.h"

namespace {

using pc_test::FakeHost;
using pc_test::make_fake_pc;

std::vector<int> drain(pc::Pc& pc) {
  std::vector<int> out;
  while (pc.keypressed()) out.push_back(pc.readkey());
  return out;
}

TEST(KeyBuffer, HoldsFifteenKeysAndDropsTheRest) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  for (int i = 0; i < 20; ++i) pc->host_key_stroke(static_cast<uint8_t>('a' + i), 0);
  const auto keys = drain(*pc);
  ASSERT_EQ(keys.size(), 15u);
  EXPECT_EQ(keys.front(), 'a');
  EXPECT_EQ(keys.back(), 'a' + 14);
  // Once read, there is room again.
  pc->host_key_stroke('z', 0);
  EXPECT_EQ(drain(*pc), std::vector<int>{'z'});
}

TEST(KeyBuffer, ExtendedKeyGivesZeroThenScanCodeAndTakesOneSlot) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  pc->host_key_stroke(0, 72);  // Up
  pc->host_key_stroke('x', 45);
  pc->host_key_stroke(0, 107);  // Alt+F4
  EXPECT_EQ(drain(*pc), (std::vector<int>{0, 72, 'x', 0, 107}));
  for (int i = 0; i < 15; ++i) pc->host_key_stroke(0, 80);
  pc->host_key_stroke('q', 16);  // the sixteenth key is dropped even though the slots hold two bytes each
  const auto keys = drain(*pc);
  EXPECT_EQ(keys.size(), 30u);
  EXPECT_EQ(keys.back(), 80);
}

TEST(KeyBuffer, FlushDropsWaitingKeysAndAPendingScanCode) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  pc->host_key_stroke(0, 59);
  pc->host_key_stroke('a', 30);
  EXPECT_EQ(pc->readkey(), 0);  // the scan code 59 is now pending
  pc->flush_keys();
  EXPECT_FALSE(pc->keypressed());
  pc->host_key_stroke('b', 48);
  EXPECT_EQ(pc->readkey(), 'b');
}

TEST(KeyBuffer, ReadkeyIdlesUntilAKeyArrives) {
  // A backend that delivers a key on its third idle.
  struct LateKey final : pc::Backend {
    uint32_t now = 0;
    uint32_t ticks() override { return now; }
    void idle(pc::Pc& pc) override {
      if (++now == 3) pc.host_key_stroke('k', 37);
    }
    void speaker(unsigned) override {}
    void shutdown(pc::Pc&) override {}
  };
  auto backend = std::make_unique<LateKey>();
  auto* raw = backend.get();
  pc::Pc pc(std::move(backend), {});
  EXPECT_EQ(pc.readkey(), 'k');
  EXPECT_EQ(raw->now, 3u);
}

// Repeats come at 9 ticks held, then every 1193182 / 655360 = 1.8207 ticks (ten a second):
// repeat j falls due when the key has been held 9 + ceil((j - 1) * 1.8207) ticks.
TEST(KeyBuffer, BiosReadkeyGivesCharacterAndScanCodeTogether) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  pc->host_key_stroke(0xE3, 18);  // "у" on the E key of a Russian keyboard
  pc->host_key_stroke(0, 59);     // F1
  pc->host_key_stroke(0, 72);     // Up, whose 0 byte is read on its own below
  pc->host_key_stroke('1', 2);
  auto k = pc->bios_readkey();
  EXPECT_EQ(k.ch, 0xE3);
  EXPECT_EQ(k.scan, 18);
  k = pc->bios_readkey();
  EXPECT_EQ(k.ch, 0);
  EXPECT_EQ(k.scan, 59);
  EXPECT_EQ(pc->readkey(), 0);
  k = pc->bios_readkey();  // the Up key's scan code is still waiting
  EXPECT_EQ(k.ch, 0);
  EXPECT_EQ(k.scan, 72);
  k = pc->bios_readkey();
  EXPECT_EQ(k.ch, '1');
  EXPECT_EQ(k.scan, 2);
  EXPECT_FALSE(pc->keypressed());
}

TEST(KeyBuffer, UsCharacterOfLetterAndDigitKeys) {
  const std::pair<uint8_t, char> cases[] = {{2, '1'},  {10, '9'}, {11, '0'}, {16, 'q'}, {18, 'e'}, {25, 'p'},
                                            {30, 'a'}, {32, 'd'}, {34, 'g'}, {38, 'l'}, {44, 'z'}, {48, 'b'},
                                            {50, 'm'}, {0, 0},    {1, 0},    {12, 0},   {26, 0},   {39, 0},
                                            {51, 0},   {57, 0},   {59, 0},   {72, 0},   {255, 0}};
  for (const auto& [scan, ch] : cases) EXPECT_EQ(pc::us_character(scan), ch) << int(scan);
}

TEST(Speaker, NoToneAtEighteenHertzOrLess) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  pc->sound(19);
  pc->sound(18);
  pc->sound(1);
  pc->nosound();
  pc->sound(766);
  EXPECT_EQ(host.speaker, (std::vector<unsigned>{19, 0, 766}));
}

TEST(Typematic, RepeatsAfterTheDelayThenTenASecond) {
  struct Case {
    uint32_t held;
    uint32_t repeats;
  };
  const Case cases[] = {{0, 0},  {8, 0},  {9, 1},  {10, 1}, {11, 2},
                        {12, 2}, {13, 3}, {15, 4}, {20, 7}, {22, 8}};
  for (const auto& c : cases) EXPECT_EQ(pc::Typematic::repeats_due(c.held), c.repeats) << "held " << c.held;
  // Over 182 ticks (ten seconds) of steady repeat exactly 100 repeats.
  EXPECT_EQ(pc::Typematic::repeats_due(282) - pc::Typematic::repeats_due(100), 100u);
}

TEST(Typematic, HeldKeyRepeatsThroughIdleUntilReleased) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  pc->host_key_down(1, 'e', 18);
  int keys = static_cast<int>(drain(*pc).size());
  EXPECT_EQ(keys, 1);  // the press itself
  for (int i = 0; i < 22; ++i) {
    pc->idle();
    keys += static_cast<int>(drain(*pc).size());
  }
  EXPECT_EQ(keys, 1 + 8);  // held 22 ticks
  pc->host_key_up(1);
  for (int i = 0; i < 40; ++i) pc->idle();
  EXPECT_FALSE(pc->keypressed());
}

TEST(Typematic, ANewKeyTakesOverAndAHostRepeatOfThePressAddsNothing) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  pc->host_key_down(1, 'a', 30);
  pc->host_key_down(1, 'a', 30);  // the host's own repeat of the same press
  for (int i = 0; i < 5; ++i) pc->idle();
  pc->host_key_down(2, 0, 80);  // Down takes over; 'a' stops repeating
  for (int i = 0; i < 9; ++i) pc->idle();
  pc->host_key_up(1);  // releasing the older key does not stop Down
  pc->idle();
  EXPECT_EQ(drain(*pc), (std::vector<int>{'a', 0, 80, 0, 80}));
}

TEST(Typematic, RepeatsDoNotQueueUpWhenTheProgramStalls) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  pc->host_key_down(1, 'a', 30);
  host.now = 100;  // a long stall without idling
  pc->idle();
  EXPECT_EQ(drain(*pc).size(), 2u);
}

}  // namespace
