// Everything the later edition keeps while it runs: the track, the three result records, the
// names list, the player's choices and the bus.
#pragma once

#include <string>

#include "later/busobj.h"
#include "later/names.h"
#include "later/record.h"
#include "later/track.h"

namespace later {

struct Later {
  TTrack Map = NewTrack();
  std::string FileName;  // the track file of the next race
  TRecord Gamer;         // the run being driven
  TRecord Racer;         // the result last read from a file
  TRecord TrRacer;       // the opponent (no usable run until one is chosen)
  TNames Names;
  std::string Nick;    // the player's name
  uint8_t BusNum = 0;  // the player's bus, 0..3
  BusObj Bus;
};

}  // namespace later
