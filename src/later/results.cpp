// Recording, storing and browsing results, and the recorded opponent.
#include "later/results.h"

#include <algorithm>
#include <cmath>

#include "text/cp866.h"
#include "text/i18n.h"

namespace later {

namespace {

// A position times 6, rounded, kept inside the word it is stored in (the bus may stand a little
// outside the field in the tick it leaves it).
uint16_t Scaled(double v) {
  const double s = std::nearbyint(v * 6.0);
  if (!(s > 0)) return 0;
  return static_cast<uint16_t>(std::min(s, 65535.0));
}

std::optional<Bytes> ReadWhole(const pc::Dos& dos, std::string_view name) {
  auto f = pc::File::open_read(dos, name);
  if (!f) return std::nullopt;
  Bytes bytes(f->size());
  if (f->read(bytes) != bytes.size()) return std::nullopt;
  return bytes;
}

}  // namespace

void RunRecorder::start(std::string_view name, uint8_t bus) {
  Gamer_.Name.assign(name.substr(0, kMaxNameLen));
  Gamer_.Bus = bus;
  Gamer_.Time = 0;
  Gamer_.MaxSpeed = 0;
  Gamer_.AvSpeed = 0;
  Gamer_.Dist = 0;
  P_ = 1.0;
}

void RunRecorder::tick(double X, double Y, double v) {
  Gamer_.Time += kTickSeconds;
  const double whole = std::floor(Gamer_.Time);
  const double frac = Gamer_.Time - whole;
  if (whole < kMaxPositions && frac < P_)
    Gamer_.Positions[static_cast<std::size_t>(whole)] = {Scaled(X), Scaled(Y)};
  const double speed = std::fabs(v);
  Gamer_.MaxSpeed = std::max(Gamer_.MaxSpeed, speed * 20);
  Gamer_.Dist += speed * kTickDistance;
  Gamer_.AvSpeed = Gamer_.Dist / Gamer_.Time * 3.6;
  P_ = frac;
  if (Gamer_.Time > kMaxRunTime) Gamer_.Time = kMaxRunTime;
}

std::vector<std::string> StoreResult(const pc::Dos& dos, std::string_view FileName, const TTrack& track,
                                     const TRecord& Gamer) {
  std::vector<std::string> messages;
  if (!EqualMap(dos, FileName, track)) {
    messages.emplace_back(text::tr("Вы изменили карту!!!"));
    return messages;
  }
  const long T = static_cast<long>(Gamer.Time);
  std::string congrats;
  congrats += text::tr("Поздравляю! Ваше время: ");
  congrats += TimeText(T);
  congrats += text::tr("; пройденное расстояние: ");
  congrats += Fixed2(Gamer.Dist);
  congrats += text::tr("; максимальная скорость: ");
  congrats += Fixed2(Gamer.MaxSpeed);
  congrats += text::tr("; средняя скорость: ");
  congrats += Fixed2(Gamer.AvSpeed);
  messages.push_back(std::move(congrats));
  if (T >= kMaxPositions) {
    messages.emplace_back(
        text::tr("Ваш результат невозможно записать: вы слишком долго ехали (максимум 2:16:32)!"));
    return messages;
  }
  // The old bytes plus the new block go to a new file that replaces the old one only when it is
  // complete, so a failed store leaves the track and its earlier results as they were.
  auto bytes = ReadWhole(dos, FileName);
  bool stored = bytes.has_value() && WriteRecord(Gamer, *bytes);
  if (stored) {
    auto w = pc::SafeWriter::begin(dos, FileName);
    stored = w && w->write(*bytes) && w->commit();
  }
  if (!stored) messages.emplace_back(text::tr("Ваш результат невозможно записать!"));
  return messages;
}

std::optional<std::string> ResultsBrowser::first() {
  in_.reset();
  file_.reset();
  shown_ = false;
  Racer_.Bus = kBusCount;  // nothing shown yet
  RRResult_ = kRREnd;      // a file that cannot be opened holds no results
  file_ = pc::File::open_read(dos_, FileName_);
  if (file_) {
    in_.emplace(*file_, formats::kZeroPastEnd);
    TTrack skipped;
    StandRead(*in_, skipped);
  }
  return read(true);
}

std::optional<std::string> ResultsBrowser::next() {
  return read(!shown_);
}

std::optional<std::string> ResultsBrowser::read(bool first_read) {
  // A block is taken into Racer only when it was read whole; once a read has failed the screen
  // stays at its end until it is restarted.
  if (in_ && ReadRecord(*in_, scratch_, RRResult_)) {
    Racer_ = scratch_;
    shown_ = true;
    return std::nullopt;
  }
  in_.reset();
  return first_read ? text::tr("Нет результатов!") : text::tr("Больше нет результатов!");
}

std::optional<std::string> ResultsBrowser::check_usable() const {
  if (Racer_.Bus >= kBusCount) return text::tr("Не выбран игрок!");
  return std::nullopt;
}

std::optional<std::string> ResultsBrowser::choose_opponent(TRecord& TrRacer) const {
  if (auto refusal = check_usable()) return refusal;
  TrRacer = Racer_;
  return std::nullopt;
}

std::optional<std::pair<double, double>> OpponentPosition(const TRecord& TrRacer, double GamerTime) {
  if (TrRacer.Bus >= kBusCount || !(GamerTime >= 0)) return std::nullopt;
  const double end = std::clamp(std::floor(TrRacer.Time), 0.0, double{kMaxPositions - 1});
  const double whole = std::floor(GamerTime);
  if (whole < end) {
    const auto s = static_cast<std::size_t>(whole);
    const double w = GamerTime - whole;
    const auto& a = TrRacer.Positions[s];
    const auto& b = TrRacer.Positions[s + 1];
    return std::pair{(a.X + (b.X - a.X) * w) / 6.0, (a.Y + (b.Y - a.Y) * w) / 6.0};
  }
  const auto& p = TrRacer.Positions[static_cast<std::size_t>(end)];
  return std::pair{p.X / 6.0, p.Y / 6.0};
}

}  // namespace later
