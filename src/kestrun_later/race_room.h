// The race screen: the edition's race step driven from the mouse control field (the pointer
// grabbed and moved by relative motion while the field is larger than the screen), the keys and
// a controller, with the view, the panel, the question on Esc and the ending's messages.
#pragma once

#include <memory>
#include <optional>

#include "kestrun_later/app.h"
#include "later/race.h"

namespace kestrun_later {

// One race frame: the view from the driver's seat with the opponent, and the panel.
class RaceScreen {
 public:
  RaceScreen(App& app, bool with_opponent);
  ~RaceScreen();
  void draw(const later::BusObj& bus, int16_t Mx, int16_t My);
  void overrun(int marks);

 private:
  struct Parts;
  App& app_;
  bool with_opponent_;
  std::unique_ptr<Parts> parts_;
};

// Races the track app.st->Map (already opened from app.st->FileName) with the player's name and
// bus. The opponent is shown when one was chosen on this track.
later::RaceResult run_race(App& app);

// The key the race step gets for a key read in the race: Alt+F4 (the window's close) asks the
// question Esc asks; A and Z (by their place on the keyboard, also a controller's shoulder
// buttons) select the next gear up or down as the digit keys do; other extended keys none.
std::optional<uint8_t> race_key(const Key& key, int8_t ManualIndex, uint8_t CountT);

}  // namespace kestrun_later
