// On-screen texts through the message catalogue. A text the player reads is written in the source
// as its original Russian (UTF-8) and passed through tr(), which gives it in the language chosen at
// start-up as code page 866 bytes:
//   g.OutTextXY(10, 10, text::tr("Начать игру"));
// Texts stored in files (logs, records, results) never go through tr(): they stay the original
// bytes (the _cp literals of cp866.h) whatever the language.
#pragma once

#include <string>

#include "text/cp866.h"

namespace text {

// The text in the chosen language, as code page 866. Until a catalogue is loaded this is the
// original text itself.
inline std::string tr(const char* utf8_original) {
  return from_utf8(utf8_original);
}

}  // namespace text
