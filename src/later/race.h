// The later edition's race: the bus driven once per BIOS tick from the mouse control field and
// the keys, the run recorded, and the race ended by a collision, a stall, a stop in the finish
// or the player's Esc, with the ending's message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "later/state.h"
#include "pc/pc.h"

namespace later {

// What the race needs of the edition's control set and dialogs.
class RaceInput {
 public:
  struct State {
    int16_t Mx = 0, My = 0;
    uint8_t buttons = 0;
    std::optional<uint8_t> Key;  // the character of the last key read
  };
  virtual ~RaceInput() = default;
  virtual State read() = 0;
  // Confines the mouse to 0..x_max x 0..y_max.
  virtual void set_mouse_range(int16_t x_max, int16_t y_max) = 0;
  virtual void set_mouse_position(int16_t x, int16_t y) = 0;
  // A question with yes and no; true for yes.
  virtual bool ask(std::string_view question) = 0;
  virtual void show(std::string_view message) = 0;
  // The frame of this tick is drawn (the views are not part of the race step itself).
  virtual void frame(const BusObj& /*bus*/) {}
  // Then, on that frame, the frame-overrun indicator: one mark for each BIOS tick that has passed
  // since the tick remembered at the end of the previous pass's wait (drawing included), at most 40.
  virtual void overrun(int /*marks*/) {}
};

enum class RaceEnd { kCrash, kStall, kFinish, kQuit };

struct RaceResult {
  RaceEnd end = RaceEnd::kQuit;
  std::vector<std::string> messages;  // as shown, in order
};

inline constexpr int16_t kFieldWidth = 2400, kFieldHeight = 480;
inline constexpr int16_t kScreenWidth = 640, kScreenHeight = 480;
inline constexpr uint8_t kEscKey = 27;
inline constexpr int kMaxOverrunMarks = 40;

// One race on the track `st.Map` (file `st.FileName`) with the player `st.Nick` and bus `st.BusNum`.
RaceResult Race(pc::Pc& pc, RaceInput& input, Later& st);

}  // namespace later
