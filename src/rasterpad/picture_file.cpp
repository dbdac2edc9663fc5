// Opening and reading a picture file.
#include "rasterpad/picture_file.h"

#include <filesystem>
#include <system_error>

namespace rasterpad {

std::optional<pc::File> open_picture(const pc::Dos& dos, std::string_view name) {
  // Tested before the open, since opening a named pipe could already block.
  if (!dos.is_plain_file(name)) return std::nullopt;
  return pc::File::open_read(dos, name);
}

bool replaceable(const pc::Dos& dos, std::string_view name) {
  std::error_code ec;
  // Follows links and reports failure through `ec` instead of throwing; a status that cannot be
  // determined ends as false.
  const auto status = std::filesystem::status(dos.resolve(name), ec);
  return status.type() == std::filesystem::file_type::not_found || std::filesystem::is_regular_file(status);
}

bool read_picture(pc::File& file, int16_t& x, int16_t& y, ColorGrid& color) {
  formats::ByteReader in(file, formats::kDosPastEnd);
  const formats::Picture picture = formats::read_picture(in, {.size_limits = true, .cells_past_end = true});
  // Set before the size test, so the caller gets the refused size too.
  x = static_cast<int16_t>(picture.width);
  y = static_cast<int16_t>(picture.height);
  if (picture.size_refused) return false;
  std::size_t k = 0;
  // Cells come row by row: with width 3, cells[3] is column 1 of row 2. Grid entries outside the
  // picture keep their old values.
  for (int row = 1; row <= y; ++row)
    for (int col = 1; col <= x; ++col) color[col][row] = picture.cells[k++] % 16;
  return true;
}

}  // namespace rasterpad
