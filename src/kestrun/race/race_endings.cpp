// The endings of a race (see race_endings.h).
#include "kestrun/race/race_endings.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "kestrun/game/number_text.h"
#include "kestrun/race/finish.h"
#include "kestrun/race/race_frame.h"
#include "text/i18n.h"

namespace kestrun {

namespace {

// Logs the time and distance of a race and then leaves its screen, in that order because
// altf4_ending does not come back from bHal. The crash leaves the race screen before drawing its
// message, while the finish draws into the race frame, shows it and leaves after Enter. Both wait
// in wait_for_key, which may end the program instead of returning.
void record_not_stored(Shell& sh) {
  sh.pc.notice(text::tr("Рекорд не сохранён!"));
  std::fprintf(stderr, "kestrun: the record could not be written to %s\n",
               text::to_utf8(sh.game.name).c_str());
}

void log_distance(Shell& sh) {
  AddLog(sh.pc, join({"  Проехал "_cp, metres_text(sh.game.tekbus.Length), " метров."_cp}));
}

}  // namespace

void wait_for_key(Shell& sh, uint8_t ch) {
  for (;;) {
    const pc::KeyCode key = sh.pc.bios_readkey();
    if (key.ch == ch) return;
    if (sh.pc.take_close(key)) {
      // At the finish the race screen is still open, so bHal ends the program; after a crash ext
      // has already left it, so hal does.
      if (sh.cg.is_open()) bHal(sh);
      hal(sh);
    }
  }
}

void crash_ending(Shell& sh) {
  Game& g = sh.game;
  AddLog(sh.pc, join({"  Не справился с управлением на "_cp, seconds_text(g.time), " секунде."_cp}));
  AddLog(sh.pc, "  X: " + fixed3(g.tekbus.x));
  AddLog(sh.pc, "  Y: " + fixed3(g.tekbus.y));
  log_distance(sh);
  ext(sh);
  sh.graph.settextstyle(graph::SmallFont, graph::HorizDir, 7);
  sh.graph.setcolor(4);
  sh.graph.outtextxy(150, 240, text::tr("Вы не справились с управлением!"));
  sh.graph.outtextxy(240, 270, text::tr("Нажмите ENTER..."));
  wait_for_key(sh, kEnter);
}

void finish_ending(Shell& sh) {
  Game& g = sh.game;
  sh.pc.nosound();
  AddLog(sh.pc, join({"  Финишировал на "_cp, seconds_text(g.time), " секунде."_cp}));
  log_distance(sh);

  sh.cg.bFillTextXY(104, g.yyy1, text::tr("Поздравляем!!!"), 12);
  // Rounded to whole seconds before the split, so the seconds never reach 60: 119.6 becomes 120,
  // which is 2 and 0, not 1 and 60.
  const int R = static_cast<int>(std::nearbyint(g.time));
  const std::string line = join({text::tr("Ваше время: "), instr(R / 60), ".", instr(R % 60)});
  // Centred on the 320-pixel row: half of an 8-pixel glyph is 4, so 15 characters start at 100.
  sh.cg.bFillTextXY(160 - 4 * static_cast<int>(line.size()), g.yyy2, line, 12);

  if (is_new_record(g, sh.pc.dos())) {
    AddLog(sh.pc, "  Новый рекорд!"_cp);
    sh.cg.bFillTextXY(108, g.yyy3, text::tr("Рекорд побит!"), 12);
    // A file that cannot be rewritten keeps its old contents; the race ends as usual, and the
    // player and the terminal learn that the record was not kept.
    if (!store_record(sh.pc.dos(), g)) record_not_stored(sh);
  }
  sh.cg.bFillTextXY(96, g.yyy4, text::tr("Нажмите ENTER..."), 12);
  // The texts so far are only in the frame; without this copy the player would wait on a screen
  // that lacks them.
  sh.cg.bOutBuffer();
  wait_for_key(sh, kEnter);
  ext(sh);
}

void esc_ending(Shell& sh) {
  Game& g = sh.game;
  sh.pc.nosound();
  AddLog(sh.pc, join({"  Вышел на "_cp, seconds_text(g.time), " секунде."_cp}));
  log_distance(sh);
  ext(sh);
}

void altf4_ending(Shell& sh) {
  Game& g = sh.game;
  AddLog(sh.pc, join({"  Вышел из программы на "_cp, seconds_text(g.time), " секунде."_cp}));
  log_distance(sh);
  bHal(sh);
}

}  // namespace kestrun
