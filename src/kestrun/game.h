// The game's program-wide state: the settings of the menu and of "Graph.txt" with their start
// values, and the race state shared by the shell, the renderer and the overlay. One Game is
// created in main and handed down by reference.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kestrun {

struct Game {
  // Settings chosen in the menu or by keys.
  uint8_t busnum = 1;
  bool autostup = true;
  uint8_t zaderzkom = 1;
  uint8_t ScC = 1;  // 1 night, 2 day, 3 grey day, 4 evening
  uint8_t number = 1;
  std::string nick;  // CP866, at most 15 characters
  std::string name;  // track file of the current or next race
  bool cheetmosh = false, cheetper = false, cheetcar = false, cheetund = false;
  uint8_t ismap = 0;
  bool ispribor = true;
  bool issound = false;
  bool isob = true;
  uint8_t rassto = 1;
  bool IsStars = true;

  // Display settings, fixed for the run after start-up.
  bool GrBack = false;
  uint8_t BlR = 0, BlG = 0, BlB = 0;
  bool GrSky = false;
  uint8_t SkyR = 0, SkyG = 0, SkyB = 0;
  bool GrWalls = true;
  uint8_t He = 10;
  bool GrStarFall = false;
  bool Mono = false;
  std::array<bool, 33> Texture{};  // drawn at start-up: true with probability 2/3

  // Frame pacing: the tick count at the start of the current frame.
  int32_t t = 0;
};

}  // namespace kestrun
