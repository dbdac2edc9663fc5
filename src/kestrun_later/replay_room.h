// The replay viewer: a stored run played on the track map (top view of the whole track, zoom and
// pan) or from the replayed bus's own seat, its bus moving between the second-by-second positions
// in straight lines, with play and pause, speeds from 1/4x to 16x, seeking by the slider or keys
// and the clock. When the player has finished a run on the same track in this session, that run
// is played beside it, with the time gap between the two.
#pragma once

#include <array>
#include <optional>

#include "kestrun_later/app.h"
#include "later/record.h"

namespace kestrun_later {

inline constexpr std::array<double, 7> kReplaySpeeds = {0.25, 0.5, 1, 2, 4, 8, 16};

// The player's progress relative to the run: how many seconds after (positive) or before the
// run's bus at `t` the other run passed the point nearest to it. Nothing without a usable other run.
std::optional<double> time_gap(const later::TRecord& run, const later::TRecord& other, double t);

// Plays `run` on app.st->Map until the player leaves (Esc or the button).
void replay_viewer(App& app, const later::TRecord& run);

}  // namespace kestrun_later
