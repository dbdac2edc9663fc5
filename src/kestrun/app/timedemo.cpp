// The timed headless run (see timedemo.h). Frames are counted where they reach the screen: every
// copy of the race frame to video memory is one frame (the race loop copies each frame once).
#include "kestrun/app/timedemo.h"

#include <chrono>
#include <cstdio>

#include "kestrun/app/startup.h"
#include "mouse/mouse.h"

namespace kestrun {

bool wants_timedemo(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--timedemo" || a.rfind("--timedemo=", 0) == 0) return true;
  return false;
}

int timedemo(std::vector<std::string> args, const MakePc& make_pc, const RunOnPc& run) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  std::vector<std::string> pc_args = {"--headless"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--timedemo") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "--timedemo needs a script\n");
        return 1;
      }
      pc_args.push_back("--script");
      pc_args.push_back(args[++i]);
    } else if (args[i].rfind("--timedemo=", 0) == 0) {
      pc_args.push_back("--script=" + args[i].substr(11));
    } else {
      pc_args.push_back(args[i]);
    }
  }
  auto pc = make_pc(pc_args);
  if (!pc) return 1;
  auto game = std::make_unique<Game>();
  graph::Graph graph(*pc);
  ColGraph cg(*pc);
  mouse::Mouse mouse(*pc);
  Shell sh{*pc, graph, cg, mouse, *game};
  const int code = run(*pc, [&](pc::Pc&) { kestrun_main(sh); });
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const auto frames = static_cast<unsigned long long>(cg.frames_shown());
  std::printf("timedemo: %llu frames in %.3f s, %.0f frames a second\n", frames, seconds,
              seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
  std::fflush(stdout);
  return code;
}

}  // namespace kestrun
