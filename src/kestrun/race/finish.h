// Records at the finish: whether a finished run is a new record of the track, and the record the
// run leaves (time rounded, holder, bus, its own path).
#pragma once

#include "formats/records.h"
#include "kestrun/game/game.h"
#include "pc/dos.h"

namespace kestrun {

// The four tests in their order: faster than the record state (not rounded), no cheat flag,
// a time above 0, and the track file still holds the track that was raced.
bool is_new_record(const Game& game, const pc::Dos& dos);

// The record of the run just finished: T = the race time rounded to the nearest (ties to even),
// the player name, the bus, and the run's own path samples for seconds 1..T-1. A bus that is no
// menu model (the cheat bus kept after its flag was switched off) is stored as 0, "unknown bus":
// a record naming bus 5 would be refused by every reader and the record it beat lost with it.
Record finish_record(const Game& game);

// Stores the record in the track file game.name (whole or not at all); false when not stored.
bool store_record(const pc::Dos& dos, const Game& game);

}  // namespace kestrun
