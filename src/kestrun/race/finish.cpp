// Records at the finish (see finish.h).
#include "kestrun/race/finish.h"

#include <algorithm>
#include <cmath>

#include "formats/track.h"

namespace kestrun {

bool is_new_record(const Game& game, const pc::Dos& dos) {
  // An equal time is no record, and the negated comparison also turns away a time that is not a
  // number.
  if (!(game.rectime > game.time)) return false;
  if (game.cheetmosh || game.cheetper || game.cheetcar || game.cheetund) return false;
  if (!(game.time > 0)) return false;
  return equals(dos, game.name, game.track);
}

Record finish_record(const Game& game) {
  Record rec;
  const double rounded = std::nearbyint(std::clamp(game.time, 0.0, double(kMaxRecordTime)));
  rec.time = static_cast<uint16_t>(rounded);
  rec.name = game.nick.substr(0, kMaxRecordName);
  rec.bus = game.busnum >= 1 && game.busnum <= kMaxRecordBus ? game.busnum : 0;
  rec.path.assign(rec.time, PathPoint{});
  // Entry 0 keeps its default point: a time of 61.5 rounds to 62, giving 62 entries of which 1 to
  // 61 are copied; a time of 0 or 1 copies nothing.
  for (std::size_t s = 1; s < rec.time; ++s) rec.path[s] = {game.koord[s].X1, game.koord[s].Y1};
  return rec;
}

bool store_record(const pc::Dos& dos, const Game& game) {
  Track track = game.track;
  // The name is set on a copy, so the game's own track stays as it was raced.
  track.name = game.name;
  return write_record(dos, track, finish_record(game));
}

}  // namespace kestrun
