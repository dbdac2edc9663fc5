// The race input read from the PC: the mouse driver (INT 33h) for the control field and the
// BIOS keyboard for the last key. The edition's dialogs are not part of it: the question and the
// messages go to the functions the caller gives.
#pragma once

#include <functional>

#include "later/race.h"

namespace later {

class PcRaceInput : public RaceInput {
 public:
  using Ask = std::function<bool(std::string_view)>;
  using Show = std::function<void(std::string_view)>;
  PcRaceInput(pc::Pc& pc, Ask ask, Show show) : pc_(pc), ask_(std::move(ask)), show_(std::move(show)) {}

  State read() override;
  void set_mouse_range(int16_t x_max, int16_t y_max) override;
  void set_mouse_position(int16_t x, int16_t y) override;
  bool ask(std::string_view question) override { return ask_ && ask_(question); }
  void show(std::string_view message) override {
    if (show_) show_(message);
  }

 private:
  pc::Pc& pc_;
  Ask ask_;
  Show show_;
};

}  // namespace later
