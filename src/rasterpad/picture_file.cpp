// Opening a picture for reading.
#include "rasterpad/picture_file.h"

#include <filesystem>
#include <system_error>

namespace rasterpad {

std::optional<pc::File> open_picture(const pc::Dos& dos, std::string_view name) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(dos.resolve(name), ec)) return std::nullopt;
  return pc::File::open_read(dos, name);
}

}  // namespace rasterpad
