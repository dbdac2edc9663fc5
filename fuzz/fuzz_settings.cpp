// Fuzz target for the game's start-up settings: "Name.txt" (the player name) and "Graph.txt"
// (display settings), from any bytes. The name keeps at most 15 characters; the settings stay
// within the game's ranges whatever the file says.
#include <cstdint>

#include "fuzz_support.h"
#include "kestrun/app/settings.h"
#include "kestrun/game/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz_support::require;
  const pc::Dos& dos = fuzz_support::dos();
  // The input is both files: "Name.txt" its first half, "Graph.txt" the whole of it.
  fuzz_support::put("Name.txt", std::span(data, size / 2));
  fuzz_support::put("Graph.txt", std::span(data, size));
  const std::string nick = kestrun::read_nick(dos);
  require(nick.size() <= kestrun::kMaxNick);
  kestrun::Game game;
  kestrun::read_graph_settings(dos, game);
  require(game.BlR <= 63 && game.BlG <= 63 && game.BlB <= 63);
  require(game.SkyR <= 63 && game.SkyG <= 63 && game.SkyB <= 63);
  // Each line as a value on its own.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at < text.size();) {
    const auto end = std::min(text.find('\n', at), text.size());
    kestrun::parse_value(text.substr(at, end - at));
    at = end + 1;
  }
  return 0;
}
