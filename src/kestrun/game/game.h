// The game's program-wide state in its groups: the menu choices, the display settings of
// "Graph.txt", the layout of the view and the overlay, and the race state shared by the shell, the
// renderer and the overlay, each with its start values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/objects.h"
#include "formats/track.h"
#include "kestrun/game/busobj.h"
#include "text/cp866.h"
#include "text/i18n.h"

namespace kestrun {

// Four reals: a ground segment of the record ghost's cross.
struct ExLines {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// A star of the star field: azimuth 0..32767 for a full turn and a height value.
struct StarPoint {
  int16_t X = 0, Y = 0;
};

inline constexpr int kStars = 1000;
inline constexpr int kPathSeconds = 2000;  // koord holds seconds 0..2000

// The view-distance texts, one for each value of `rassto` (shown through text::tr).
inline constexpr std::array<std::string_view, 4> Strings = {
    text::tr_noop("видимость 50 метров"), text::tr_noop("видимость 200 метров"),
    text::tr_noop("видимость 800 метров"), text::tr_noop("видимость бесконечна")};

// The choices of the start menu and of the race keys (F1..F6), with their start values; start-up
// assigns a fresh group.
struct MenuChoices {
  uint8_t busnum = 1;      // bus model 1..4 (5 through the cheat)
  bool autostup = true;    // automatic gearbox
  uint8_t zaderzkom = 1;   // command hold: frames a pedal key stays pressed after the key
  uint8_t ScC = 1;         // sky: 1 night, 2 day, 3 grey day, 4 evening
  uint8_t number = 1;      // the highlighted entry of the track list
  std::string nick;        // the player name, CP866, at most 15 characters
  std::string name;        // track file of the current or next race
  bool cheetmosh = false;  // cheat: the engine never wears
  bool cheetper = false;   // cheat: drive through walls
  bool cheetcar = false;   // cheat: the fifth bus
  bool cheetund = false;   // cheat: no crash
  uint8_t ismap = 0;       // in-race map: 0 off, 1 map, 2 map and trail (F1)
  bool ispribor = true;    // dials rather than numbers (F2)
  bool issound = false;    // engine sound (F3)
  bool isob = true;        // scenery objects shown (F4)
  uint8_t rassto = 1;      // view distance 0..3, see Strings (F5)
  bool IsStars = true;     // stars shown (F6)
};

// Display settings of "Graph.txt" and the wall textures, fixed for the run after start-up; start-up
// assigns a fresh group before it reads the file.
struct DisplaySettings {
  bool GrBack = false;  // BlR, BlG, BlB replace the ground colour
  uint8_t BlR = 0, BlG = 0, BlB = 0;
  bool GrSky = false;  // SkyR, SkyG, SkyB come from the file, not from the sky choice
  uint8_t SkyR = 0, SkyG = 0, SkyB = 0;
  bool GrWalls = true;
  uint8_t He = 10;  // wall height
  bool GrStarFall = false;
  bool Mono = false;
  std::array<bool, 33> Texture{};  // drawn at start-up: true with probability 2/3
};

// The layout of the view, the overlay and the finish screen, and the colours of stars, texts and the
// ghost (dark ones on a bright background, set by the palette); every race starts from a fresh
// group.
struct HudLayout {
  uint16_t horizont = 100;  // the horizon row
  uint16_t koeff1 = 2000;   // heights to rows
  uint16_t koeff2 = 69;
  double koeff3 = 5.0 / 12.0;
  // The dials: YY the row of their centres, YY1 the height of the speed marks' arc, YY2 the
  // dial outlines' half height, YY3 that of the revolution marks and the needles' long end, YY4
  // of the needles' short end. The in-race map: YY5 the divisor of its rows, YY6 its centre row.
  // yy7 is set and read by nothing.
  uint16_t YY = 172, YY1 = 20, YY2 = 25, YY3 = 17, YY4 = 5, YY5 = 4, YY6 = 100, yy7 = 16;
  uint16_t yyy1 = 70, yyy2 = 85, yyy3 = 100, yyy4 = 115;  // rows of the finish screen's four lines
  uint8_t Wht = 15, Grn = 10, Yll = 14;
};

// The race: the track, the bus, the clock, the record and the paths, the stars and the frame loop's
// state shared with its steps.
struct RaceState {
  // Frame pacing: the tick count at the start of the current frame (the menu paces with it too).
  int32_t t = 0;

  Track track;      // the loaded track (its name is `name`)
  Scenery scenery;  // Map, Objects and IsObjects of the track
  bus tekbus;       // the player's bus
  double time = 0;  // race time in seconds, capped at 2000

  // The record of the track highlighted last in the menu, and the path table: koord[s].X1/Y1 the
  // current run at second s, X2/Y2 the record run, both in sixths of a metre.
  bool isrec = false;
  uint16_t rectime = kMaxRecordTime;
  std::string recname = "Unknown";
  uint16_t recbus = 0;
  std::array<Lines, kPathSeconds + 1> koord{};

  // Star field, filled at every race start; Spd only with falling stars.
  std::array<StarPoint, kStars> Stars{};
  std::array<uint8_t, kStars> Spd{};

  // The record ghost's cross, set by the view every frame.
  std::array<ExLines, 2> racer{};

  uint8_t timer = 0;       // frames left to show the view-distance text
  uint8_t latency = 0;     // ticks the last frame took
  uint16_t MinSekond = 0;  // the record run's second nearest to the bus, renewed by the overlay

  // The frame loop's state shared with its steps: the pedal given to move, the steering wheel
  // (10 straight ahead), the key of this frame (hod the character, 0 for an extended key, 1 for
  // none; hod1 the extended code; hodscan the scan code of the physical key), the collision of
  // this frame (taran) and whether the 40 km/h line was written.
  xtype pr = 0;
  int16_t mx = 10;
  uint8_t hod = 1, hod1 = 0, hodscan = 0;
  bool taran = false;
  bool Was40 = false;
};

// The whole state: one Game is created in main and handed down by reference; each room reads the
// groups it needs through it.
struct Game : MenuChoices, DisplaySettings, HudLayout, RaceState {
  MenuChoices& choices() { return *this; }
  DisplaySettings& display() { return *this; }
  HudLayout& layout() { return *this; }
  RaceState& race() { return *this; }
};

}  // namespace kestrun
