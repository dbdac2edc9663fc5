// The later program's small kit on top of the game's buttons: clicks taken from the button
// levels (a press that began on this screen), boxes in the menu's style, text wrapped into a box,
// and the two dialogs every screen uses: a message with one button and a question with yes and
// no. The dialogs draw in colours the race palette leaves as they are, so they look the same over
// the race view and over the menus.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrun/menu/buttons2.h"
#include "kestrun_later/app.h"

namespace kestrun_later {

// The bus's name as the screens show it, in the chosen language (the results keep the bus's number;
// later::BusName is the original's own text).
std::string shown_bus_name(uint8_t bus);

// A button whose frame is drawn in colour 10 (light green) whatever the palette.
kestrun::Button framed_button(std::string_view caption, int x1, int y1, int x2, int y2);

bool inside(const kestrun::Button& b, int x, int y);

// Presses of the left button, each reported once in the tick it is first seen held. A button
// already held when the screen begins counts only after it has been let go.
class Clicks {
 public:
  explicit Clicks(mouse::Mouse& m) : mouse_(&m), down_(m.lBPressed()) {}
  struct At {
    int x, y;
  };
  std::optional<At> poll();

 private:
  mouse::Mouse* mouse_;
  bool down_;
};

// A black box with a frame.
void draw_box(graph::Graph& g, int x1, int y1, int x2, int y2, int frame = graph::Green);
// Words of `text` in lines no wider than `width` pixels at the current text style.
std::vector<std::string> wrap_text(const graph::Graph& g, std::string_view text, int width);

// Shows `text` (code page 866) with a button "Далее" until it is clicked or Enter, Esc or Space is
// pressed. The mouse moves freely over the screen while it is shown.
void message_box(App& app, std::string_view text);
// Asks `text` with "Да" and "Нет"; Enter or Y/Д is yes, Esc or N/Н is no.
bool question(App& app, std::string_view text);

}  // namespace kestrun_later
