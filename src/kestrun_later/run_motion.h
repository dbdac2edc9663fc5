// Where a stored run's bus is at a moment of its run and which way it faces: between the
// second-by-second positions in a straight line (the opponent's rule), facing along its path.
#pragma once

#include <optional>

#include "kestrun_later/view3d.h"
#include "later/record.h"

namespace kestrun_later {

// Nothing when the run holds no usable path (bus 4 or more).
std::optional<ViewBus> bus_on_run(const later::TRecord& run, double t);

// The whole seconds of a run that its path covers (its last position's number).
int run_end_second(const later::TRecord& run);

}  // namespace kestrun_later
