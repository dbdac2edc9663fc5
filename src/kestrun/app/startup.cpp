// The game's main program (see startup.h).
#include "kestrun/app/startup.h"

#include <memory>

#include "kestrun/app/settings.h"
#include "kestrun/menu/menu.h"
#include "kestrun/race/race.h"

namespace kestrun {

void startup(Shell& sh) {
  Game& g = sh.game;
  sh.pc.randomize();
  open_menu_screen(sh);

  g.choices() = MenuChoices{};
  g.nick = read_nick(sh.pc.dos());

  g.display() = DisplaySettings{};
  for (bool& stripe : g.Texture) stripe = sh.pc.random(3) < 2;

  read_graph_settings(sh.pc.dos(), g);
}

void kestrun_main(pc::Pc& pc) {
  // The game state is large (the path table, the track): it lives on the heap.
  auto game = std::make_unique<Game>();
  kestrun_main(pc, *game);
}

void kestrun_main(pc::Pc& pc, Game& game) {
  graph::Graph graph(pc);
  ColGraph cg(pc);
  mouse::Mouse mouse(pc);
  Shell sh{pc, graph, cg, mouse, game};
  kestrun_main(sh);
}

void kestrun_main(Shell& sh) {
  startup(sh);
  for (;;) {
    openfile(sh);
    runfile(sh);
  }
}

}  // namespace kestrun
