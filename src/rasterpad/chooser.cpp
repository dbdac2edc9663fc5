// The file chooser `open`: the sorted list of pictures in the current directory, "New" with the
// name editor, and "Exit" (or Escape) after a yes/no question.
#include "rasterpad/rasterpad.h"
#include "text/cp866.h"
#include "text/i18n.h"

namespace rasterpad {

void Rasterpad::open() {
  kit.st = text::tr("Do you really want exit? (Y/N)");
  for (;;) {
    // The screen, read and drawn afresh on entry and after a no to the exit question.
    const int16_t cou = show_chooser();
    if (chosen(cou)) return;
  }
}

int16_t Rasterpad::show_chooser() {
  kit.clear();
  console.set_attribute(0);
  console.clear();
  console.set_attribute(15);
  getfiles(pc.dos(), "*.im", s);
  sort_names(s);
  const int16_t cou = std::max<int16_t>(s.count, 4);
  kit.writexy(30, 1, text::tr("Select file:"));
  for (int i = 1; i <= s.count; ++i)
    kit.writeact(1, static_cast<int16_t>(i), s.component[static_cast<std::size_t>(i - 1)]);
  kit.writeact(20, static_cast<int16_t>(cou - 1), text::tr("New"));
  kit.writeact(20, cou, text::tr("Exit"));
  mouse.ShowMouse();
  return cou;
}

bool Rasterpad::chosen(int16_t cou) {
  for (;;) {
    read_key();
    read_mouse_cell();
    // A close (here, or one that ended a screen before this) ends the program without asking:
    // the chooser holds nothing unsaved.
    if (kit.closing) hal();
    if (kit.pressed(text::tr("Exit")) || leave_key()) {
      mouse.HideMouse();
      if (kit.confirm()) hal();
      return false;
    }
    if (kit.pressed(text::tr("New"))) {
      kit.writexy(60, static_cast<int16_t>(cou - 1), text::tr("Enter name of file:"));
      kit.readfname(62, cou, selection);
      if (kit.closing) hal();
      selection += ".im"_cp;
      return true;
    }
    // A listed name, by its row: names stand in rows 1..count in list order.
    if (kit.pressed("") && my >= 1 && my <= s.count) {
      selection = s.full[static_cast<std::size_t>(my - 1)];
      return true;
    }
    console.goto_xy(80, 50);
    kit.wait(1);
  }
}

}  // namespace rasterpad
