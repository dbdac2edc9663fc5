// The window's settings kept between starts: a small text file of the PC layer, `window.cfg`, in
// the program's directory beside its own files. One `key=value` a line; it is read leniently
// (unknown keys, bad values and a missing or unreadable file leave the defaults) and written
// through a temporary file, so a failed write never leaves half a file.
//   scale=fit     the picture as large as its 4:3 fits the window
//   scale=2       a window of twice 640x480, the picture at whole multiples
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pc/dos.h"

namespace pc::host {

inline constexpr std::string_view kWindowSettingsFile = "window.cfg";
inline constexpr int kMaxScale = 16;

// How the window shows the picture: `fit`, or whole multiples in a window `times` 640x480
// (0: the largest that fits the desktop).
struct WindowScale {
  bool fit = false;
  int times = 0;
  bool operator==(const WindowScale&) const = default;
};

// "fit" (any case) or a whole number 1..kMaxScale.
std::optional<WindowScale> parse_window_scale(std::string_view text);
std::string window_scale_text(const WindowScale& scale);

struct WindowSettings {
  WindowScale scale;
};

WindowSettings read_window_settings(const Dos& dos);
// False when the file could not be written (the old one, if any, is left as it was).
bool write_window_settings(const Dos& dos, const WindowSettings& settings);

}  // namespace pc::host
