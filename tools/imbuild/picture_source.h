// The readable source of a ".im" picture: one text row a picture row, one hex digit a cell
// (0 black .. f white, '.' black as well), '#' lines are comments. `parse_picture` turns it into
// the file's bytes (width, height, the cells row by row); `picture_text` turns bytes back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace imbuild {

// The bytes of the picture, or nullopt with `error` naming the line ("line 4: ...").
std::optional<std::string> parse_picture(std::string_view source, std::string& error);

// The source text of a picture file's bytes as the editor reads them (a width of 1..78, a height
// of 1..50, missing cells 26, cells modulo 16); nullopt for a size out of range.
std::optional<std::string> picture_text(std::string_view bytes);

}  // namespace imbuild
