// The gap to the record run: the record path's second nearest to the bus (`Nearest`, with the
// squared distance `Dst`), renewed in the first frames of every race second, and its text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kestrun/game/game.h"

namespace kestrun {

// Seconds of the path table in metres, kept from call to call (in a HudCache): a second's two divisions by 6
// are made again only when its sixths differ from the ones they were made from.
class PathMetres {
 public:
  // Brings seconds 0..last (at most kPathSeconds) of the run's half of koord (X1/Y1) or the
  // record's (X2/Y2) up to date.
  void update(const std::array<Lines, kPathSeconds + 1>& koord, bool record, int last);
  double x(int s) const { return x_[static_cast<std::size_t>(s)]; }
  double y(int s) const { return y_[static_cast<std::size_t>(s)]; }

 private:
  // At first every second's sixths are 0, whose metres are 0.
  std::array<uint32_t, kPathSeconds + 1> sixths_{};
  std::array<double, kPathSeconds + 1> x_{}, y_{};
};

// Squared distance between (x1, y1) and (x2, y2).
double Dst(double x1, double y1, double x2, double y2);

// The second I = 0 .. rectime - 3 of the record path nearest to the bus (the earliest on a tie).
// With rectime below 3 there is nothing to search and MinSekond is left as it is.
// The record path in metres is kept in `record_path` (the form without it makes one for the call).
void Nearest(const Game& game, uint16_t& MinSekond, PathMetres& record_path);
void Nearest(const Game& game, uint16_t& MinSekond);

// True in the frames that renew the gap: the fractional part of the race time is below 0.055.
bool gap_renewal_frame(double time);

// Renews MinSekond in a renewal frame, keeps it otherwise. A record too short to search (below
// 3 s) counts from second 0, so no second of an earlier track's record is ever shown.
void renew_gap(const Game& game, uint16_t& MinSekond, PathMetres& record_path);
void renew_gap(const Game& game, uint16_t& MinSekond);

// "Отрыв: " with the sign of MinSekond - time ("+" when the player is ahead or level) and the
// rounded difference as two-digit minutes "." two-digit seconds: 3 s ahead gives "+00.03".
std::string gap_text(uint16_t MinSekond, double time);

}  // namespace kestrun
