// The remembered menu choices put back at start-up (see choices.h).
#include "kestrun/app/choices.h"

#include "kestrun/menu/menu_list.h"

namespace kestrun {

void apply_choices(Shell& sh, const Choices& c) {
  Game& g = sh.game;
  if (c.bus) g.busnum = *c.bus;
  if (c.automatic) g.autostup = *c.automatic;
  if (c.sky) g.ScC = *c.sky;
  if (!c.track) return;
  // The list as the menu is about to build it (measured at size 4); the exit entry (last) is never
  // a track. The screen's text style is given back as it was.
  const int font = sh.graph.gettextfont(), size = sh.graph.gettextsize();
  sh.graph.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  const auto list = track_list(sh.pc.dos(), sh.graph);
  sh.graph.settextstyle(font, graph::HorizDir, size);
  for (std::size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i].file == *c.track) g.number = static_cast<uint8_t>(i + 1);
}

}  // namespace kestrun
