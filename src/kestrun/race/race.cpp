// One race (see race.h): set-up, the wait for the space bar, the count-in and the frame loop,
// whose steps follow the order in which the loop runs them; the endings are in race_endings.cpp.
#include "kestrun/race/race.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "kestrun/race/race_endings.h"
#include "kestrun/race/race_frame.h"
#include "kestrun/race/show_world.h"
#include "kestrun/render/palette.h"
#include "kestrun/render/view.h"
#include "text/i18n.h"

namespace kestrun {

namespace {

void fill_stars(Shell& sh) {
  Game& g = sh.game;
  for (int i = 0; i < kStars; ++i) {
    g.Stars[i].X = static_cast<int16_t>(sh.pc.random(32768));
    g.Stars[i].Y = static_cast<int16_t>(sh.pc.random(800));
    if (g.GrStarFall) g.Spd[i] = static_cast<uint8_t>(sh.pc.random(20) + 1);
  }
}

void show_scene(Shell& sh, FrameCaches& caches) {
  draw_background(sh.cg);
  const bus& b = sh.game.tekbus;
  ShowWorld(sh.game, sh.cg, caches, static_cast<double>(b.x), static_cast<double>(b.y),
            static_cast<double>(b.rotation));
}

// The race set-up: the track and its scenery, the race screen with its font and palette, the
// layout and the stars, the start line in the log and a fresh bus; false when the track does not
// load (the menu screen is still open).
bool set_up(Shell& sh) {
  Game& g = sh.game;
  g.taran = false;
  auto track = load_track(sh.pc.dos(), g.name);
  if (!track) return false;
  g.track = std::move(*track);
  load_scenery(sh.pc.dos(), g.track, g.scenery);

  sh.graph.closegraph();
  sh.cg.bInitGraph();
  sh.cg.bReadCharTable("stand8x8.fnt");
  sh.mouse.HideMouse();

  g.layout() = HudLayout{};  // the layout and the text colours the palette starts from
  SetRacePalette(sh.cg, g);
  g.Was40 = false;
  fill_stars(sh);

  AddLog(sh.pc, join({"Игра на "_cp, g.name, ", игрок "_cp, g.nick, ", автобус "_cp, bus_name(g.busnum), ", ",
                      Aut[g.autostup ? 1 : 0]}));
  if (g.cheetcar) g.busnum = 5;

  g.time = 0;
  // A fresh bus: nothing of the last race (a reverse request left by a crash while backing)
  // carries over, since init sets only what a new race needs.
  g.tekbus = bus{};
  g.MinSekond = 0;  // the gap starts from the record's first second, not the last race's
  g.tekbus.init(g.track.startx, g.track.starty, g.track.alpha, g.busnum, g.autostup);
  return true;
}

// Before the start: the still scene, the wait for the space bar and the count-in.
void start_screens(Shell& sh, FrameCaches& caches) {
  show_scene(sh, caches);
  sh.cg.bFillTextXY(32, 80, text::tr("Нажмите пробел для начала игры..."), 15);
  sh.cg.bOutBuffer();

  sh.pc.flush_keys();
  wait_for_key(sh, kSpace);

  show_scene(sh, caches);
  sh.cg.bOutBuffer();
  sh.cg.bFillTextXY(88, 80, text::tr("Сейчас начнется..."), 15);
  for (int k = 1; k <= 20; ++k) {
    // A close is an exit from the race, logged as one (the Alt+F4 key waits for the first frame).
    if (sh.pc.take_close()) altf4_ending(sh);
    delay(sh);
    sh.cg.bLine(15 * k - 5, 100, 15 * k + 10, 100, 3);
    sh.cg.bOutBuffer();
  }
}

// The frame's key: one key a frame, the rest dropped.
void read_frame_key(Shell& sh, bool& Pause) {
  Game& g = sh.game;
  if (sh.pc.keypressed()) {
    pc::KeyCode key = sh.pc.bios_readkey();
    // The Left and Right arrows steer by being held: their presses and repeats do not take the
    // frame's key from a key that acts.
    const auto steering = [](pc::KeyCode k) { return k.ch == 0 && (k.scan == kLeft || k.scan == kRight); };
    while (steering(key) && sh.pc.keypressed()) key = sh.pc.bios_readkey();
    g.hod = key.ch;
    g.hodscan = key.scan;
    Pause = false;
  } else {
    g.hod = kNoKey;
    g.hodscan = 0;
  }
  g.hod1 = g.hod == 0 ? g.hodscan : 0;
  if (g.hod == kSpace) {
    Pause = true;
    sh.pc.notice(text::tr("Пауза"));
  }
  sh.pc.flush_keys();
}

void steer(Shell& sh) {
  Game& g = sh.game;
  if (g.mx < 10) ++g.mx;
  if (g.mx > 10) --g.mx;
  // The Left and Right arrows held steer as the buttons do.
  if (sh.mouse.lBPressed() || sh.pc.key_held(kLeft)) g.mx = static_cast<int16_t>(g.mx - 2);
  if (sh.mouse.rBPressed() || sh.pc.key_held(kRight)) g.mx = static_cast<int16_t>(g.mx + 2);
  g.mx = std::clamp<int16_t>(g.mx, 0, 20);
  g.tekbus.rotate((g.mx - 10) / 10.0L);
}

void gear_keys(Game& g, uint8_t letter) {
  bus& b = g.tekbus;
  if (letter == 'A' || letter == 'a' || letter == 'G' || letter == 'g') b.upstup();
  if (letter == 'Z' || letter == 'z' || letter == 'B' || letter == 'b') b.downstup();
  if (letter >= '1' && letter <= '0' + std::min<int>(b.colper, 9))
    b.setstup(static_cast<uint8_t>(letter - '0'));
}

void function_keys(Shell& sh) {
  Game& g = sh.game;
  switch (g.hod1) {
    case kF1:
      g.ismap = static_cast<uint8_t>((g.ismap + 1) % 3);
      break;
    case kF1 + 1:
      g.ispribor = !g.ispribor;
      break;
    case kF1 + 2:
      g.issound = !g.issound;
      break;
    case kF1 + 3:
      g.isob = !g.isob;
      break;
    case kF1 + 4:
      g.rassto = static_cast<uint8_t>((g.rassto + 1) % 4);
      g.timer = 40;
      break;
    case kF1 + 5:
      g.IsStars = !g.IsStars;
      break;
    case kF7:
      write_screenshot(sh.pc.dos(), sh.cg);
      break;
    default:
      break;
  }
}

// The pedals: throttle, then brake (which overrides it), each held on for zaderzkom frames.
void pedals(Game& g, uint8_t letter, uint8_t& UTimer_Delay, uint8_t& DTimer_Delay) {
  bus& b = g.tekbus;
  const bool gas = letter == 'E' || letter == 'e' || g.hod1 == kUp;
  if (gas && b.oborot < 2300) {
    g.pr = 1;
    UTimer_Delay = g.zaderzkom;
  } else if (UTimer_Delay > 0 && b.oborot < 2300) {
    g.pr = 1;
    --UTimer_Delay;
  } else {
    g.pr = 0;
  }
  const auto brake = [&] {
    if (b.speed > 0) {
      g.pr = -1;
    } else {
      b.back = true;
    }
  };
  if (letter == 'D' || letter == 'd' || g.hod1 == kDown) {
    brake();
    DTimer_Delay = g.zaderzkom;
  } else if (DTimer_Delay > 0) {
    brake();
    --DTimer_Delay;
  }
}

// The bus's place at the start of each second, for the trail and the record.
void note_second(Game& g) {
  if (!(g.time - std::trunc(g.time) < 0.06)) return;
  const auto s = static_cast<std::size_t>(std::clamp(g.time, 0.0, kMaxRaceTime));
  g.koord[s].X1 = to_sixths(g.tekbus.x);
  g.koord[s].Y1 = to_sixths(g.tekbus.y);
}

// The engine's note, a third of its revolutions, while the sound is on.
void engine_sound(Shell& sh) {
  sh.pc.nosound();
  if (!sh.game.issound) return;
  const long double revs = std::clamp<long double>(std::nearbyint(sh.game.tekbus.oborot), 0, 1e6L);
  sh.pc.sound(static_cast<unsigned>(revs) / 3);
}

// The frame drawn with the latency it ran late by, shown, and the wait for the next tick.
void show_frame(Shell& sh, FrameCaches& caches) {
  Game& g = sh.game;
  show_scene(sh, caches);
  g.latency = static_cast<uint8_t>((sh.pc.ticks() - static_cast<uint32_t>(g.t)) % 256);
  draw_overrun(sh.cg, g.latency);
  sh.cg.bOutBuffer();
  delay(sh);
}

// The controls of a frame that is not paused: steering, gears, function keys and pedals; then the
// first 40 km/h logged, a close request, the gear box and the collision test.
void drive(Shell& sh, uint8_t letter, uint8_t& UTimer_Delay, uint8_t& DTimer_Delay) {
  Game& g = sh.game;
  bus& b = g.tekbus;
  steer(sh);
  gear_keys(g, letter);
  function_keys(sh);
  if (g.timer > 0) --g.timer;
  pedals(g, letter, UTimer_Delay, DTimer_Delay);
  if (!g.Was40 && b.speed >= 40) {
    g.Was40 = true;
    AddLog(sh.pc, join({"  Достиг 40 км/ч в "_cp, seconds_text(g.time), " секунд."_cp}));
  }
  if (sh.pc.take_close({g.hod, g.hodscan})) altf4_ending(sh);
  b.checkstup();
  g.taran = collides(g);
}

// A collision ends the race, except that with the cheat the bus just stops; true when it ended.
bool crashed(Shell& sh) {
  Game& g = sh.game;
  if (!g.taran) return false;
  if (g.cheetund) {
    g.tekbus.speed = 0;
    return false;
  }
  crash_ending(sh);
  return true;
}

// The bus moved by a frame and the clock run on, unless paused; the clock stops at the limit.
void move_bus(Game& g, bool Pause) {
  bus& b = g.tekbus;
  if (b.mosh < 5) b.mosh = 5;
  if (!Pause) {
    b.move(g.pr, g.cheetund);
    g.time += kFrameSeconds;
  }
  if (g.time > kMaxRaceTime) g.time = kMaxRaceTime;
}

// The finish reached or Esc pressed ends the race; true when it ended.
bool race_over(Shell& sh) {
  Game& g = sh.game;
  if (in_finish(g.track.tpr, g.tekbus.x, g.tekbus.y)) {
    finish_ending(sh);
    return true;
  }
  if (g.hod == kEsc) {
    esc_ending(sh);
    return true;
  }
  return false;
}

}  // namespace

void runfile(Shell& sh) {
  Game& g = sh.game;
  if (!set_up(sh)) return;
  // What the race's frames keep from one to the next (kept drawings, star order, helpers...).
  const auto caches = std::make_unique<FrameCaches>();
  start_screens(sh, *caches);
  const pc::PointerGrab grab(sh.pc);  // the buttons steer: keep the pointer in the window

  uint8_t UTimer_Delay = 0, DTimer_Delay = 0;
  g.mx = 10;
  bool Pause = false;

  for (;;) {
    note_second(g);
    read_frame_key(sh, Pause);
    const uint8_t letter = race_letter(g.hod, g.hodscan);
    engine_sound(sh);
    show_frame(sh, *caches);
    if (!Pause) drive(sh, letter, UTimer_Delay, DTimer_Delay);
    if (crashed(sh)) return;
    move_bus(g, Pause);
    if (race_over(sh)) return;
  }
}

}  // namespace kestrun
