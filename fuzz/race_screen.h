// The race screen for the harnesses that draw with ColGraph: a headless PC whose files are the
// in-memory DOS, with the 320x200 frame set up. Built once a run; each input draws over it.
#pragma once

#include <memory>

#include "fuzz_support.h"
#include "kestrun/render/colgraph.h"
#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"

namespace fuzz_support {

struct RaceScreen {
  testing_support::TempDir dir;
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(dir.path());
  kestrun::ColGraph cg{*pc};
  RaceScreen() {
    pc->dos() = fuzz_support::dos();
    cg.bInitGraph();
  }
};

}  // namespace fuzz_support
