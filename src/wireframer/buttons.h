// The editor's widgets on the 640x350 screen: rectangular buttons (text captions split at "&", or a
// ".im" picture after "@") and the one-line name fields for file names and model names. They keep
// no state between calls and read the mouse as levels.
#pragma once

#include <cstdint>
#include <string>

#include "wireframer/devices.h"

namespace wireframer {

struct Button {
  std::string name;  // the caption, CP866, possibly with the control prefixes of Showbutton
  uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Caption prefixes, in this order: code 16 and a frame colour; a text colour code 0..15; "?" for
// a dimmed picture; "@" and a picture file name.
void Showbutton(Devices& dev, const Button& butt);
// The left button is down now over the rectangle (corners in any order, borders inside).
bool Buttonpressed(Devices& dev, const Button& butt);

// File name field: letters, digits and "_", up to 8, finished by Enter or a five-pass press only
// when not empty.
void readname(Devices& dev, int16_t x, int16_t y, std::string& st);
// Model name field: any character from code 32 up, up to 15, finished by Enter or a five-pass
// press, also when empty.
void read1name(Devices& dev, int16_t x, int16_t y, std::string& st);

}  // namespace wireframer
