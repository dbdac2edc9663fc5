// Records at the finish (see finish.h).
#include "kestrun/finish.h"

#include <algorithm>
#include <cmath>

#include "kestrun/track.h"

namespace kestrun {

// A tie keeps the old record, and a run with a cheat on or a time of zero never counts.
bool is_new_record(const Game& game, const pc::Dos& dos) {
  if (!(game.rectime > game.time)) return false;
  if (game.cheetmosh || game.cheetper || game.cheetcar || game.cheetund) return false;
  if (!(game.time > 0)) return false;
  return equals(dos, game.name, game.track);
}

Record finish_record(const Game& game) {
  Record rec;
  // Clamped first so that it fits uint16_t; in the default rounding mode ties go to even: 62.5 s
  // becomes 62.
  const double rounded = std::nearbyint(std::clamp(game.time, 0.0, double(kMaxRecordTime)));
  rec.time = static_cast<uint16_t>(rounded);
  rec.name = game.nick.substr(0, kMaxRecordName);
  rec.bus = game.busnum >= 1 && game.busnum <= kMaxRecordBus ? game.busnum : 0;
  rec.path.assign(rec.time, PathPoint{});
  // Slot 0 keeps its default point, as the seconds count from 1: a time of 62 copies koord[1] to
  // koord[61].
  for (std::size_t s = 1; s < rec.time; ++s) rec.path[s] = {game.koord[s].X1, game.koord[s].Y1};
  return rec;
}

bool store_record(const pc::Dos& dos, const Game& game) {
  Track track = game.track;
  track.name = game.name;
  return write_record(dos, track, finish_record(game));
}

void set_record_state(Game& game, const std::optional<Record>& record) {
  // Wiped before the check, so neither a missing nor a shorter record leaves points of the
  // previous one; the current run in X1 and Y1 stays.
  for (Lines& k : game.koord) k.X2 = k.Y2 = 0;
  if (!record || record->time < 1 || record->time > kMaxRecordTime) {
    game.isrec = false;
    game.rectime = kMaxRecordTime;
    game.recname = "Unknown";
    game.recbus = 0;
    return;
  }
  game.isrec = true;
  game.rectime = record->time;
  game.recname = record->name;
  game.recbus = record->bus;
  const std::size_t n = std::min<std::size_t>(record->path.size(), kPathSeconds + 1);
  for (std::size_t s = 1; s < n; ++s) {
    game.koord[s].X2 = record->path[s].x;
    game.koord[s].Y2 = record->path[s].y;
  }
}

}  // namespace kestrun
