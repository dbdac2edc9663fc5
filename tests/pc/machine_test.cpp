// Speaker, free memory, program end, the random generator and the DOS services' home.
#include <gtest/gtest.h>

#include "fake_backend.h"
#include "pc/headless/headless_backend.h"
#include "support/program_end.h"
#include "support/temp_dir.h"

namespace {

using pc_test::FakeHost;
using pc_test::make_fake_pc;

TEST(Speaker, SoundAndNosoundReachTheBackend) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  pc->sound(440);
  pc->nosound();
  // The backend has no separate call for silence: nosound() arrives as a frequency of 0.
  EXPECT_EQ(host.speaker, (std::vector<unsigned>{440, 0}));
}

TEST(Memory, DefaultAndSet) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  EXPECT_EQ(pc->memAvail(), 400000u);
  pc->set_memAvail(66047);
  EXPECT_EQ(pc->memAvail(), 66047u);
  pc::Pc::Options o;
  o.mem_avail = 1234;
  EXPECT_EQ(make_fake_pc(host, o)->memAvail(), 1234u);
}

TEST(Halt, SilencesRestoresTextModeAndThrowsTheCode) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  // Graphics mode and a sounding tone come first, so the checks after halt() see a real change.
  pc->bios_set_mode(pc::kMode13h);
  pc->sound(1000);
  // halt() leaves by an exception; exit_code_of turns it into a number, and pc stays alive to be
  // inspected.
  EXPECT_EQ(testing_support::exit_code_of([&] { pc->halt(203); }), 203);
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeText80);
  EXPECT_EQ(host.speaker.back(), 0u);
}

TEST(Random, FollowsTheLinearCongruentialRule) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  pc->set_seed(0);
  // seed = seed * 134775813 + 1; random(n) = seed * n >> 32.
  EXPECT_EQ(pc->random(100), 0);        // seed 1
  // The product is shifted, not rounded: 134775814 * 100 = 13477581400, which over 2^32 is 3.14,
  // so 3.
  EXPECT_EQ(pc->random(100), 3);        // seed 134775814
  EXPECT_EQ(pc->random(100), 86);       // seed 3698175007
  EXPECT_EQ(pc->random(1000), 202);     // seed 870078620
  // About 17885.9 before the shift drops the fraction.
  EXPECT_EQ(pc->random(65535), 17885);  // seed 1172187917
  EXPECT_EQ(pc->random(0), 0);
}

TEST(Random, FixedSeedRepeatsEvenThroughRandomize) {
  FakeHost host;
  pc::Pc::Options o;
  o.seed = 42;
  auto a = make_fake_pc(host, o), b = make_fake_pc(host, o);
  a->randomize();
  // This extra draw moves b's seed away from a's, so the sequences can only match if randomize()
  // returns to the fixed seed.
  b->random(7);
  b->randomize();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a->random(1000), b->random(1000));
}

TEST(Dos, WorksInTheGivenRoot) {
  testing_support::TempDir dir;
  dir.write("Name.txt", "Ivan");
  auto pc = pc::headless::make_test_pc(dir.path());
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->dos().root(), dir.path());
  EXPECT_TRUE(pc->dos().exists("Name.txt"));
}

}  // namespace
