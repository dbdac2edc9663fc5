// Reading "Name.txt" and "Graph.txt" (see settings.h).
#include "kestrun/app/settings.h"

#include <charconv>
#include <vector>

namespace kestrun {

namespace {

// A text line as a string variable holds it: at most 255 characters, the rest of the line dropped.
std::string as_string(std::string line) {
  if (line.size() > kMaxStringLength) line.resize(kMaxStringLength);
  return line;
}

long floor_mod(long v, long m) {
  const long r = v % m;
  return r < 0 ? r + m : r;
}

// A colour component: the value modulo 256 and then modulo 64, 0 on a parse error.
uint8_t component(const std::optional<long>& v) {
  return v ? static_cast<uint8_t>(floor_mod(floor_mod(*v, 256), 64)) : 0;
}

}  // namespace

std::string read_nick(const pc::Dos& dos) {
  auto file = pc::File::open_read(dos, "Name.txt");
  if (!file) return "Unknown";
  std::string nick = as_string(file->read_line().value_or(std::string()));
  if (nick.size() > kMaxNick) nick.resize(kMaxNick);
  file->close();
  return nick;
}

std::optional<long> parse_value(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  line.remove_prefix(i);
  if (!line.empty() && line.front() == '+') line.remove_prefix(1);
  if (line.empty()) return std::nullopt;
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
  if (ec != std::errc() || end != line.data() + line.size()) return std::nullopt;
  return v;
}

void apply_graph_settings(std::span<const std::string> lines, Game& game) {
  std::size_t next = 0;
  // A value line; past the end of the file a read gives an empty line, which does not parse.
  const auto value = [&]() -> std::optional<long> {
    if (next >= lines.size()) return std::nullopt;
    return parse_value(lines[next++]);
  };
  while (next < lines.size()) {
    const std::string& key = lines[next++];
    if (key == "BackColor") {
      game.GrBack = true;
      game.BlR = component(value());
      game.BlG = component(value());
      game.BlB = component(value());
    } else if (key == "SkyColor") {
      game.GrSky = true;
      game.SkyR = component(value());
      game.SkyG = component(value());
      game.SkyB = component(value());
    } else if (key == "High") {
      const auto v = value();
      game.He = v ? static_cast<uint8_t>(floor_mod(*v, 256)) : 10;
    } else if (key == "StarFall") {
      game.GrStarFall = true;
    } else if (key == "Mono") {
      game.Mono = true;
    }
  }
}

void read_graph_settings(const pc::Dos& dos, Game& game) {
  auto file = pc::File::open_read(dos, "Graph.txt");
  if (!file) return;
  std::vector<std::string> lines;
  while (auto line = file->read_line()) lines.push_back(as_string(std::move(*line)));
  file->close();
  apply_graph_settings(lines, game);
}

}  // namespace kestrun
