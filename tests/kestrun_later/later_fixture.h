// What the later program's tests share: a directory with the demo tracks of the later edition,
// a headless PC on it (optionally with a hook called after every tick), the route of the training
// loop, and reading back the results stored in a track file.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kestrun_later/autopilot.h"
#include "later/record.h"
#include "later/results.h"
#include "later/track.h"
#include "pc/headless/headless_backend.h"
#include "pc/pc.h"
#include "support/temp_dir.h"

namespace later_test {

namespace fs = std::filesystem;

inline const fs::path kLaterData = fs::path(KESTRUN_DATA_DIR) / "later";

// Copies the later demo track `name` (with its model set and objects) into `dir`.
inline void copy_track(const fs::path& dir, const std::string& name) {
  for (const char* ext : {".rc", ".D3D", ".RCM"})
    if (fs::exists(kLaterData / (name + ext)))
      fs::copy_file(kLaterData / (name + ext), dir / (name + ext), fs::copy_options::overwrite_existing);
}

inline std::vector<kestrun_later::RoutePoint> route_of(const std::string& name) {
  std::ifstream in(fs::path(KESTRUN_SOURCE_DIR) / "data/later" / (name + ".route"));
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  return kestrun_later::parse_route(text.str(), error).value_or(std::vector<kestrun_later::RoutePoint>{});
}

inline later::TTrack open_track(const fs::path& dir, const std::string& file) {
  later::TTrack t = later::NewTrack();
  later::OpenMap(pc::Dos(dir), file, t);
  return t;
}

// Every result stored in the track file, oldest first.
inline std::vector<std::unique_ptr<later::TRecord>> results_of(const fs::path& dir, const std::string& file) {
  std::vector<std::unique_ptr<later::TRecord>> out;
  const pc::Dos dos(dir);
  auto racer = std::make_unique<later::TRecord>();
  later::ResultsBrowser browser(dos, file, *racer);
  for (auto failed = browser.first(); !failed; failed = browser.next())
    out.push_back(std::make_unique<later::TRecord>(*racer));
  return out;
}

// A backend that calls `hook` with the tick count after every idle of the headless one.
class HookedBackend final : public pc::Backend {
 public:
  HookedBackend(std::unique_ptr<pc::Backend> inner, std::function<void(uint32_t)> hook)
      : inner_(std::move(inner)), hook_(std::move(hook)) {}
  uint32_t ticks() override { return inner_->ticks(); }
  void idle(pc::Pc& pc) override {
    inner_->idle(pc);
    if (hook_) hook_(inner_->ticks());
  }
  void speaker(unsigned hz) override { inner_->speaker(hz); }
  void shutdown(pc::Pc& pc) override { inner_->shutdown(pc); }

 private:
  std::unique_ptr<pc::Backend> inner_;
  std::function<void(uint32_t)> hook_;
};

inline std::unique_ptr<pc::Pc> make_pc(const fs::path& dir, const std::string& script,
                                       std::function<void(uint32_t)> hook = {}) {
  pc::headless::HeadlessOptions o;
  o.script_text = script;
  o.shots_dir = dir;
  auto backend = pc::headless::make_headless_backend(o);
  if (!backend) return nullptr;
  pc::Pc::Options options;
  options.root = dir.string();
  options.seed = 1;
  return std::make_unique<pc::Pc>(std::make_unique<HookedBackend>(std::move(backend), std::move(hook)),
                                  options);
}

inline std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The standard EGA colours as a shot shows them.
inline constexpr uint32_t kYellow = 0xFFFF55, kLightRed = 0xFF5555, kLightGreen = 0x55FF55,
                          kLightCyan = 0x55FFFF;

}  // namespace later_test
