// The controller over the later edition's control field: the pointer's place from the left stick
// and the triggers, the dead zone, the edges of the range.
#include <gtest/gtest.h>

#include "pc/sdl/pad_map.h"

namespace {

using pc::sdl::pad_field_pointer;
using pc::sdl::PadPointer;
using pc::sdl::PadState;

TEST(PadField, StickAndTriggersSetThePointerInTheField) {
  struct Case {
    PadState pad;
    PadPointer at;
  };
  const Case cases[] = {
      {{}, {1200, 240}},                                               // at rest: the centre cell
      {{.left_x = 9000}, {1200, 240}},                                 // inside the dead zone
      {{.left_x = -32768}, {0, 240}},                                  // full left
      {{.left_x = 32767}, {2399, 240}},                                // full right
      {{.right_trigger = 32767}, {1200, 0}},                           // full throttle: the top edge
      {{.left_trigger = 32767}, {1200, 479}},                          // full brake: the bottom edge
      {{.left_trigger = 32767, .right_trigger = 32767}, {1200, 240}},  // both: they cancel
  };
  for (const Case& c : cases) {
    const PadPointer p = pad_field_pointer(c.pad, 0, 2399, 0, 479);
    EXPECT_EQ(p.x, c.at.x);
    EXPECT_EQ(p.y, c.at.y);
  }
}

}  // namespace
