// Builds the PC a program runs on from its command line: `--headless [--script FILE]
// [--shots DIR] [--seed N] [--mem N]` gives the headless PC, anything else the SDL window.
// The PC's options are removed from `args`, which keeps the program's own arguments.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/pc.h"

namespace pc::host {

std::unique_ptr<Pc> make_pc(std::vector<std::string>& args, const std::string& window_title);

// Runs `program` on the PC and turns a halt() into the exit code.
int run(Pc& pc, const std::function<void(Pc&)>& program);

}  // namespace pc::host
