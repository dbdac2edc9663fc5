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
