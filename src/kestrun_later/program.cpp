// The program flow of kestrun-later (program.h).
#include "kestrun_later/program.h"

#include "kestrun_later/app.h"
#include "kestrun_later/menu_room.h"
#include "kestrun_later/palette16.h"
#include "kestrun_later/race_room.h"
#include "kestrun_later/results_room.h"
#include "kestrun_later/ui.h"
#include "later/names.h"
#include "later/track.h"
#include "text/i18n.h"

namespace kestrun_later {

namespace {

// The race of the menu's choice, with the checks before it.
void race(App& app) {
  later::Later& st = *app.st;
  if (st.FileName.empty()) return message_box(app, text::tr("Нет трассы для гонки."));
  if (st.Nick.empty()) return message_box(app, text::tr("Введите имя игрока!"));
  later::TTrack track = later::NewTrack();
  if (!later::OpenMap(app.pc.dos(), st.FileName, track))
    return message_box(app, text::tr("Не удалось открыть трассу ") + st.FileName + ".");
  st.Map = std::move(track);
  later::AddName(st.Names, st.Nick);
  run_race(app);
}

// Writes the names list back (at the end of the menu, also when the program is ended from a race).
void write_names(App& app, bool tell) {
  if (!later::WriteList(app.pc.dos(), app.st->Names) && tell)
    message_box(app, text::tr("Не удалось записать список игроков names.txt."));
}

}  // namespace

void later_main(pc::Pc& pc) {
  App app(pc);
  app.graph.initgraph(graph::VgaHi);
  set_menu_palette(pc);
  later::ReadList(pc.dos(), app.st->Names);
  if (!app.st->Names.empty()) app.st->Nick = app.st->Names.front();
  try {
    for (bool leave = false; !leave;) {
      StartMenu menu(app);
      switch (menu.run()) {
        case MenuChoice::kRace:
          race(app);
          break;
        case MenuChoice::kResults:
          if (!app.st->FileName.empty()) results_screen(app);
          break;
        case MenuChoice::kLeave:
          leave = true;
          break;
      }
      // A close on the results or replay screen took the player back here: it ends the program.
      if (app.pc.take_close()) leave = true;
    }
  } catch (const pc::ProgramEnd&) {
    write_names(app, false);
    throw;
  }
  write_names(app, true);
  app.graph.closegraph();
}

}  // namespace kestrun_later
