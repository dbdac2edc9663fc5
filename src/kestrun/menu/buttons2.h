// The start menu's controls: push buttons with text or picture captions, groups of mutually
// exclusive buttons, and a one-line text field. They draw with the menu screen's graphics
// library, read the mouse through Mouse and the keyboard directly, and keep no state of their
// own: the caller owns the records and polls the controls once per iteration of its loop.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graph/graph.h"
#include "mouse/mouse.h"
#include "pc/pc.h"

namespace kestrun {

inline constexpr std::size_t kButtonNameLength = 20;
inline constexpr int kGroupSize = 4;
inline constexpr std::size_t kFieldLength = 15;  // what read1name lets the text grow to

// A caption may start with prefixes: #16 and a character (frame colour = its code), a character
// 0..15 (text colour), "?" (washed-out picture), "@" (the rest names a picture file); "&" splits
// the text into lines. Corners may be given in either order.
struct Button {
  std::string name;  // at most kButtonNameLength characters (CP866)
  uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The caption is cut to the record's 20 characters.
Button make_button(std::string_view name, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);

struct buttgroup {
  uint8_t count = 0;  // buttons in use, 1..4 (larger values act as 4)
  std::array<Button, kGroupSize> butt{};
  uint8_t active = 0;  // outside 1..count: none selected
};

// What the controls draw on and read from.
struct Widgets {
  pc::Pc& pc;
  graph::Graph& graph;
  mouse::Mouse& mouse;
};

// The normal look: black face, frame (colour 2 unless the caption says), text or picture.
void Showbutton(const Widgets& w, Button b);
// The selected look: yellow frame, pictures with colour 0 transparent.
void ShowActiveButton(const Widgets& w, Button b);
// The left mouse button is held with the cursor inside b, edges included.
bool Buttonpressed(const Widgets& w, Button b);
// The 16x16 cursor box at the mouse position overlaps b.
bool CursorOverButton(const Widgets& w, Button b);

// Draws every button of g, the active one selected.
void Showgroup(const Widgets& w, const buttgroup& g);
// Selects the button being pressed (the last one when several are) and redraws all frames.
void Checkgroup(const Widgets& w, buttgroup& g);

// Edits s in place on one line at (x, y): characters, Backspace, Delete, Left, Right; at most
// kFieldLength characters. Ends on Enter (the field is then erased) or when the left mouse
// button has been held for five ticks.
void read1name(const Widgets& w, int x, int y, std::string& s);

// s with "a".."z" turned into "A".."Z"; everything else, Cyrillic included, unchanged.
std::string Upstring(std::string_view s);

}  // namespace kestrun
