// What the game makes of the track being edited: its first-person view from any point, drawn by
// the game's own renderer on the race screen, and a test drive, the game's own race on the track
// as it is now, back in the editor when it ends. A test drive stores no record.
#pragma once

#include <cstdint>

#include "drevan/editor.h"

namespace drevan {

// The view from (x, y) along `heading` (256ths of a turn) on the full race screen, until Esc,
// Enter or a click; the arrows walk and turn, 1..4 pick the sky (night, day, grey day, evening).
void first_person(Editor& e, double x, double y, uint8_t heading, bool sky_hint = false);

// The game's race on the track in memory. The track and its scenery are written to spare files
// in the current directory, raced and removed, so the track's own file and record are untouched.
void test_drive(Editor& e);

}  // namespace drevan
