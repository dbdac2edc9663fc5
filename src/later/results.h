// A run's result from start to file: the recording tick by tick, the storing at the finish (with
// its messages), the browsing of a track's results and the position of the recorded opponent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "later/record.h"
#include "later/track.h"
#include "pc/dos.h"

namespace later {

inline constexpr double kTickSeconds = 0.055008477563833535;
inline constexpr double kTickDistance = 0.30560265313240853;  // track units per unit of speed and tick
inline constexpr double kMaxRunTime = 15000;

// The recording of the run being driven into `Gamer`.
class RunRecorder {
 public:
  explicit RunRecorder(TRecord& Gamer) : Gamer_(Gamer) {}
  // Before the race: the player's name and bus, everything counted from 0.
  void start(std::string_view name, uint8_t bus);
  // One tick with the bus at (X, Y) in track units and speed value v (|v| * 20 is km/h).
  void tick(double X, double Y, double v);

 private:
  TRecord& Gamer_;
  double P_ = 1.0;  // fractional part of Time at the previous tick
};

// Stores `Gamer` at the end of the track file `FileName` when the track on disk is still the
// one in memory. Returns the messages to show, in order. The track part is never damaged: the
// whole new file is written beside the old one and replaces it only when complete.
std::vector<std::string> StoreResult(const pc::Dos& dos, std::string_view FileName, const TTrack& track,
                                     const TRecord& Gamer);

// The results screen's reading: first block, next block, restart. `Racer` holds the result
// shown; after a failed read it keeps the last good one (no usable run before the first).
class ResultsBrowser {
 public:
  ResultsBrowser(const pc::Dos& dos, std::string FileName, TRecord& Racer)
      : dos_(dos), FileName_(std::move(FileName)), Racer_(Racer) {}

  // Each returns the message to show when the read failed, or nothing when a result was read.
  std::optional<std::string> first();
  std::optional<std::string> next();
  std::optional<std::string> restart() { return first(); }

  int16_t RRResult() const { return RRResult_; }
  bool has_result() const { return shown_; }
  // The view and opponent buttons: nothing when `Racer` can be used, else the refusal.
  std::optional<std::string> check_usable() const;
  // The opponent button: copies `Racer` into `TrRacer`; the refusal instead when it is unusable.
  std::optional<std::string> choose_opponent(TRecord& TrRacer) const;

 private:
  std::optional<std::string> read(bool first_read);

  const pc::Dos& dos_;
  std::string FileName_;
  TRecord& Racer_;
  std::optional<pc::File> file_;
  std::optional<formats::ByteReader> in_;
  TRecord scratch_;
  int16_t RRResult_ = kRREnd;
  bool shown_ = false;
};

// Where the opponent stands at `GamerTime`, in track units; nothing when it has no usable run.
std::optional<std::pair<double, double>> OpponentPosition(const TRecord& TrRacer, double GamerTime);

}  // namespace later
