// Opening a file by name for reading only when it is a plain file: a directory, a device or a
// pipe under a model set's or a picture's name is treated as a file that cannot be opened (a pipe
// would otherwise block the editor on its first read).
#pragma once

#include <optional>
#include <string_view>

#include "pc/dos.h"

namespace wireframer {

inline bool is_plain_file(const pc::Dos& dos, std::string_view name) {
  return dos.is_plain_file(name);
}

inline std::optional<pc::File> open_plain_file(const pc::Dos& dos, std::string_view name) {
  if (!is_plain_file(dos, name)) return std::nullopt;
  return pc::File::open_read(dos, name);
}

}  // namespace wireframer
