// The player's bus: a point vehicle on the track plane with its heading, speed, engine revolutions
// and gearbox, and the five bus models it can be. Pure arithmetic in extended precision; the race
// loop owns one instance (`tekbus`) and calls init once per race, then rotate, the gear methods and
// move every frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/cp866.h"
#include "text/i18n.h"

namespace kestrun {

// Pedal state handed to bus::move: -1 brake, 0 no pedal, 1 throttle.
using xtype = int8_t;

// Gear table: per[g] (g = 1..5) is the speed in km/h at which the engine turns 1500 rpm in gear g;
// 0 for gears the model lacks. Slot 0 is unused so the gear number indexes it directly.
using pertype = std::array<uint8_t, 6>;

inline constexpr int kBusModels = 5;  // models 1..5; 1..4 in the menu, 5 through a cheat
inline constexpr std::size_t kBusNameLength = 8;

// Per-model tables, indexed by the model number. The names table also has entry 0, shown for a
// record that names no valid model. The resistances are single-precision values on purpose: the
// bus uses them widened from the nearest single (1.6 is 1.600000023841858).
inline constexpr std::array<std::string_view, kBusModels + 1> namebus1 = {
    "Неоп.Авт."_cp, "ЛАЗ"_cp, "МАЗ"_cp, "Икарус"_cp, "ЛИАЗ"_cp, "Scania"_cp};
// The same names as the menu and the minimap show them, in the chosen language (through text::tr);
// the table above is the one the log and the records keep.
inline constexpr std::array<const char*, kBusModels + 1> kBusNamesShown = {
    text::tr_noop("Неоп.Авт."), text::tr_noop("ЛАЗ"),  text::tr_noop("МАЗ"),
    text::tr_noop("Икарус"),    text::tr_noop("ЛИАЗ"), text::tr_noop("Scania")};
inline constexpr std::array<uint8_t, kBusModels + 1> colper1 = {0, 4, 5, 5, 4, 3};
inline constexpr std::array<pertype, kBusModels + 1> per1 = {{{0, 0, 0, 0, 0, 0},
                                                              {0, 20, 35, 55, 70, 0},
                                                              {0, 12, 26, 38, 49, 61},
                                                              {0, 15, 25, 35, 45, 60},
                                                              {0, 17, 34, 47, 63, 0},
                                                              {0, 25, 40, 80, 0, 0}}};
inline constexpr std::array<float, kBusModels + 1> trmeh1 = {0.0f, 1.6f, 2.1f, 2.1f, 2.0f, 1.6f};
inline constexpr std::array<float, kBusModels + 1> trvozd1 = {0.0f, 0.003f, 0.0043f, 0.004f, 0.005f, 0.004f};
inline constexpr std::array<long double, kBusModels + 1> mosh1 = {0.0L, 12.0L, 12.8L, 13.1L, 13.5L, 15.0L};
inline constexpr std::array<long double, kBusModels + 1> manevr1 = {0.0L, 6.3L, 6.2L, 6.0L, 5.6L, 5.9L};
inline constexpr std::array<uint8_t, kBusModels + 1> torm1 = {0, 37, 40, 42, 38, 39};

// The name of bus model `num` for display; "Неоп.Авт." for any number that is no model.
std::string_view bus_name(unsigned num);

// Metres per frame and km/h: one frame is one BIOS tick of 0.05492 s, and 0.05492 / 3.6 = 0.015255.
inline constexpr long double kMetresPerKmhFrame = 0.015255L;

struct bus {
  long double trmeh = 0;   // rolling resistance, a constant deceleration term
  long double trvozd = 0;  // air resistance coefficient, multiplied by the speed
  long double manevr = 0;  // steering gain
  long double torm = 0;    // brake strength
  pertype per{};
  bool aut = false;      // automatic gearbox
  uint16_t tekstup = 1;  // current gear, 1..colper
  uint8_t colper = 0;    // number of gears of the model
  long double x = 0, y = 0;
  long double rotation = 0;  // heading in radians, kept in [0, 2*pi) by move
  long double speed = 0;     // km/h, positive forwards, exactly -1 while reversing
  long double mosh = 0;      // engine power, falls while over-revved
  long double oborot = 0;    // engine revolutions per minute, 0..2500
  uint8_t rez = 0;           // highest gear the automatic may select
  bool back = false;         // reverse requested for the current frame
  long double Length = 0;    // distance driven in metres, both directions
  std::string name;          // CP866, at most 8 characters

  // Prepares the bus at the start of a race. Alpha is the start heading in 256ths of a full turn.
  // A model number outside 1..5 drives model 1 rather than reading past the tables.
  void init(long double X, long double Y, long double Alpha, uint8_t num, bool au);
  // One frame: pedal, speed, position, distance, revs, engine wear, heading range.
  void move(xtype pr, bool nodamage);
  // Steering wheel a in -1..1; the turn per frame depends on the speed band.
  void rotate(long double a);
  void checkstup();  // automatic gear change
  void upstup();     // one gear up (manual only)
  void downstup();   // one gear down (manual only)
  // Gear n (manual) or the highest gear the automatic may use. 0 and values above colper are
  // ignored: gear 0 does not exist and would divide by a zero gear speed.
  void setstup(uint8_t n);
};

}  // namespace kestrun
