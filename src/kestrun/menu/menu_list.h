// The start menu's track list: the track files of the current directory that can be opened as
// listed, sorted, with the text each entry shows and the exact file name behind it, and the exit
// entry "Выход" last.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graph/graph.h"
#include "pc/dos.h"
#include "text/cp866.h"

namespace kestrun {

inline constexpr std::size_t kMaxTracks = 39;
inline constexpr std::string_view kExitEntry = "Выход"_cp;
// Widest text an entry may show: its highlight outline (to textwidth + 3) stays inside the
// list's frame, whose right edge is column 120.
inline constexpr int kListTextWidth = 116;

struct ListEntry {
  std::string file;   // the name the file services open (the exit entry: "Выход")
  std::string shown;  // what the list shows, CP866, cut to fit the list with a "~"
};

// The files matching "*.rc" in the order the directory search gives them, at most 39, sorted by
// their character codes, then the exit entry. Directories, names that do not open as a file
// and names with a path separator are left out. `g` measures the shown texts (size 4).
std::vector<ListEntry> track_list(const pc::Dos& dos, const graph::Graph& g);

// The CP866 text a directory name shows: a host name in UTF-8 that the code page cannot hold
// whole shows its characters with "?" for the missing ones; then cut to `max_width` pixels.
std::string shown_name(const pc::Dos& dos, std::string_view file, const graph::Graph& g, int max_width);

}  // namespace kestrun
