// The later edition's race step.
#include "later/race.h"

#include <algorithm>

#include "later/results.h"
#include "text/cp866.h"
#include "text/i18n.h"

namespace later {

namespace {

// Runs one race as a loop with one bus step per pass: input sets the controls, the bus moves, the
// frame is shown, this wait holds the pass until the tick count changes, and then the step is
// recorded and the endings are tested. A pass that took several ticks returns at once and the
// missed ticks are not made up. After the loop the ending picks the messages, and only a finish
// reaches the track file.
void WaitNextTick(pc::Pc& pc, uint32_t& remembered) {
  while (pc.ticks() == remembered) pc.idle();
  remembered = pc.ticks();
}

}  // namespace

RaceResult Race(pc::Pc& pc, RaceInput& input, Later& st) {
  input.set_mouse_range(kFieldWidth - 1, kFieldHeight - 1);
  BusObj& bus = st.Bus;
  bus.BusInit(st.BusNum);
  bus.Bus.X = st.Map.StartX;
  bus.Bus.Y = st.Map.StartY;
  bus.Bus.Angle = -st.Map.Heading;
  RunRecorder recorder(st.Gamer);
  recorder.start(st.Nick, bus.Bus.Name);

  uint32_t remembered = pc.ticks();
  bool quit = false, c = false, f = false, s = false;
  for (;;) {
    const RaceInput::State in = input.read();
    bus.GetAccRt(in.Mx, in.My);
    bus.SetIndex(in.Key);
    bus.Move();
    input.frame(bus);
    // Counted once the views are drawn, so a frame that takes longer than a tick shows it.
    const uint32_t behind = pc.ticks() - remembered;
    // Capped while still unsigned: a count below the remembered one wraps to a huge value and
    // gives 40 marks, not a negative number.
    input.overrun(static_cast<int>(std::min<uint32_t>(behind, kMaxOverrunMarks)));
    WaitNextTick(pc, remembered);
    recorder.tick(bus.Bus.X, bus.Bus.Y, bus.Bus.Speed);
    if (in.Key == kEscKey) {
      input.set_mouse_range(kScreenWidth - 1, kScreenHeight - 1);
      input.set_mouse_position(kScreenWidth / 2, kScreenHeight / 2);
      quit = input.ask(text::tr("Вы действительно хотите выйти? Ваша текущая игра будет прекращена."));
      input.set_mouse_range(kFieldWidth - 1, kFieldHeight - 1);
      // After "no" the pedal and steering resume where they were; the time spent on the question
      // is not recorded.
      input.set_mouse_position(in.Mx, in.My);
    }
    c = bus.Crash(st.Map);
    f = bus.Win(st.Map);
    s = bus.Bus.w2 < 100;
    if (quit || c || f || s) break;
  }
  input.set_mouse_range(kScreenWidth - 1, kScreenHeight - 1);
  input.set_mouse_position(kScreenWidth / 2, kScreenHeight / 2);

  RaceResult result;
  // Several endings can fall in one tick: a crash outranks a stall, a stall outranks a finish, and
  // quitting counts only when none of them happened.
  if (c) {
    result.end = RaceEnd::kCrash;
    result.messages.emplace_back(text::tr("Вы не справились с управлением!"));
  } else if (s) {
    result.end = RaceEnd::kStall;
    result.messages.emplace_back(text::tr("Заглох двигатель!"));
  } else if (f) {
    result.end = RaceEnd::kFinish;
    result.messages = StoreResult(pc.dos(), st.FileName, st.Map, st.Gamer);
  } else {
    result.end = RaceEnd::kQuit;
  }
  for (const auto& m : result.messages) input.show(m);
  return result;
}

}  // namespace later
