// The editor's files: a track with its model set and object list read in whole, each with a
// clear reason when it cannot be used, and saved whole (temp file and rename) so that a failed
// save leaves the old file as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drevan/work.h"
#include "formats/models.h"
#include "pc/dos.h"

namespace drevan {

// No track, model set, object list or drawing the editor reads is larger.
inline constexpr std::size_t kMaxEditorFile = 16u << 20;

// The whole file, or why not (for the screen): missing, a directory, not a plain file, too large.
std::optional<std::vector<uint8_t>> read_whole(const pc::Dos& dos, std::string_view name,
                                               std::string& problem);

struct Opened {
  Work work;
  std::optional<models::TMap> models;  // the track's model set, when it has a usable one
  bool scenery = true;                 // objects can be placed (the game's layout of .D3D / .RCM)
  std::vector<std::string> notes;      // what was not read and why, for the screen
};

// The track `name` with its companions; nullopt with `problem` when the track cannot be opened.
// A name that is not there gives a new track (`is_new`).
std::optional<Opened> open_track(const pc::Dos& dos, std::string_view name, bool& is_new,
                                 std::string& problem);

// The model set and object list beside a track of the game's layouts.
void read_scenery(const pc::Dos& dos, std::string_view track_name, Opened& out);

// Writes the track in `format` (and the object list when it differs from `on_disk`); false with
// `problem` when a file could not be written (the old one is then untouched).
bool save_track(const pc::Dos& dos, std::string_view name, const Work& work, Format format, bool drop_record,
                const ObjectList* on_disk_objects, std::string& problem);

// A track file name from what the user typed: ".rc" added when it has no extension.
std::string track_file_name(std::string typed);

}  // namespace drevan
