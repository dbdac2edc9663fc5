// `kestrun --timedemo SCRIPT`: the game on the headless PC driven by SCRIPT as fast as the
// machine can run it, every frame drawn, followed by a line with the frames shown, the seconds
// the run took and the frames a second.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/pc.h"

namespace kestrun {

// True when the arguments ask for a timed run ("--timedemo SCRIPT" or "--timedemo=SCRIPT").
bool wants_timedemo(const std::vector<std::string>& args);

// How the program builds its PC from arguments and runs itself on it (pc::host's make_pc and
// run, given by main so that the game's library needs no host).
using MakePc = std::function<std::unique_ptr<pc::Pc>(std::vector<std::string>&)>;
using RunOnPc = std::function<int(pc::Pc&, const std::function<void(pc::Pc&)>&)>;

// The timed run: the game on a headless PC (other PC options of `args`, such as --seed, kept),
// then "timedemo: F frames in S s, R frames a second" on standard output. Returns the game's
// exit code, or 1 when the arguments are wrong or the PC cannot be built.
int timedemo(std::vector<std::string> args, const MakePc& make_pc, const RunOnPc& run);

}  // namespace kestrun
