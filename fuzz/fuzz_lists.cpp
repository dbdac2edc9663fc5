// Fuzz target for the file lists the programs build from a directory search: the game's track
// list (names shown in CP866, cut to the list's width) and the picture editor's list, over a real
// directory holding files whose names come from the input (any bytes but "/" and NUL, UTF-8 or
// not, clashing without case). Every entry offered must open as listed; lists keep their limits.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "graph/graph.h"
#include "kestrun/menu/menu_list.h"
#include "pc/headless/headless_backend.h"
#include "rasterpad/file_list.h"

namespace {

struct Screen {
  // The directory is in memory where the host allows (it is emptied and filled for every input).
  std::filesystem::path root = fuzz_support::scratch_dir();
  std::unique_ptr<pc::Pc> pc = pc::headless::make_test_pc(root);
  graph::Graph graph{*pc};
  Screen() {
    graph.initgraph(graph::VgaHi);
    graph.settextstyle(graph::SmallFont, graph::HorizDir, 4);  // as the menu measures
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz_support::require;
  static Screen screen;
  const auto& root = screen.root;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(root, ec))
    std::filesystem::remove_all(e.path(), ec);
  // Names separated by NUL; a name's first byte picks an extension and whether it is a directory.
  std::vector<std::string> names;
  std::string cur;
  for (std::size_t i = 0; i <= size && names.size() < 12; ++i) {
    if (i == size || data[i] == 0) {
      if (!cur.empty()) names.push_back(cur);
      cur.clear();
    } else if (data[i] != '/') {
      cur.push_back(static_cast<char>(data[i]));
    }
  }
  for (std::string n : names) {
    const uint8_t how = static_cast<uint8_t>(n[0]);
    n = n.substr(1, 60);
    if (how & 1) n += (how & 2) ? ".rc" : ".RC";
    if (how & 4) n += ".im";
    if (n.empty() || n == "." || n == "..") continue;
    if (how & 8) {
      std::filesystem::create_directory(root / n, ec);
    } else if (std::FILE* f = std::fopen((root / n).c_str(), "wb")) {
      std::fclose(f);
    }
  }
  const pc::Dos& dos = screen.pc->dos();
  const auto tracks = kestrun::track_list(dos, screen.graph);
  require(!tracks.empty() && tracks.size() <= kestrun::kMaxTracks + 1 &&
          tracks.back().file == kestrun::kExitEntry);
  for (std::size_t i = 0; i + 1 < tracks.size(); ++i) {
    require(pc::File::open_read(dos, tracks[i].file).has_value());
    require(screen.graph.textwidth(tracks[i].shown) <= kestrun::kListTextWidth);
  }
  rasterpad::list pictures;
  rasterpad::getfiles(dos, "*.im", pictures);
  rasterpad::sort_names(pictures);
  require(pictures.count <= rasterpad::list::kEntries);
  for (int i = 0; i < pictures.count; ++i)
    require(pictures.component[static_cast<std::size_t>(i)].size() <= rasterpad::list::kShown);
  return 0;
}
