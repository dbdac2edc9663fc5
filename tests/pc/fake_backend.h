// A backend for unit tests of the PC: a clock the test can read, one tick per idle, and a log of
// what reached the speaker.
#pragma once

#include <memory>
#include <vector>

#include "pc/pc.h"

namespace pc_test {

struct FakeHost {
  uint32_t now = 0;
  std::vector<unsigned> speaker;
  int shutdowns = 0;
};

class FakeBackend final : public pc::Backend {
 public:
  explicit FakeBackend(FakeHost& host) : host_(host) {}
  uint32_t ticks() override { return host_.now; }
  void idle(pc::Pc&) override { ++host_.now; }
  void speaker(unsigned hz) override { host_.speaker.push_back(hz); }
  void shutdown(pc::Pc&) override { ++host_.shutdowns; }

 private:
  FakeHost& host_;
};

inline std::unique_ptr<pc::Pc> make_fake_pc(FakeHost& host, pc::Pc::Options options = {}) {
  return std::make_unique<pc::Pc>(std::make_unique<FakeBackend>(host), std::move(options));
}

}  // namespace pc_test
