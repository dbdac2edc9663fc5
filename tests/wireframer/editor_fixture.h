// What the model editor's tests share: the program run whole on a headless PC in a temporary
// directory with an input script, its shots read back as RGB pixels, the EGA colours, and model
// sets written and read at the byte level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/models.h"
#include "pc/headless/headless_backend.h"
#include "pc/pc.h"
#include "support/png_pixels.h"
#include "support/program_end.h"
#include "support/temp_dir.h"
#include "wireframer/editor.h"

namespace wireframer_test {

// The default EGA palette as the screen shows it.
inline constexpr uint32_t kBlack = 0x000000, kGreen = 0x00AA00, kRed = 0xAA0000, kLightGray = 0xAAAAAA,
                          kLightRed = 0xFF5555, kYellow = 0xFFFF55, kWhite = 0xFFFFFF, kCyan = 0x00AAAA;

using Shot = testing_support::Pixels;

inline std::optional<Shot> read_shot(const std::filesystem::path& file) {
  return testing_support::read_png(file);
}

// Runs the whole editor with `args` on a headless PC in `dir` driven by `script` (shots land in
// `dir`); the exit code (3 when the script ended while the editor still waited).
inline int run_editor(const testing_support::TempDir& dir, const std::string& script,
                      const std::vector<std::string>& args = {}) {
  auto pc = pc::headless::make_test_pc(dir.path(), script);
  if (!pc) return -1;
  // -2 never: the editor ends only through halt.
  return testing_support::exit_code_of([&] { wireframer::wireframer_main(*pc, args); }).value_or(-2);
}

inline models::T3DModel model(std::string name, std::vector<models::T3DPoint> lines) {
  models::T3DModel m;
  m.Name = std::move(name);
  m.Count = static_cast<uint8_t>(lines.size());
  for (std::size_t i = 0; i < lines.size() && i < models::kMaxLines; ++i) m.Lines[i] = lines[i];
  return m;
}

inline models::TMap set_of(const std::vector<models::T3DModel>& ms) {
  models::TMap map;
  map.Count = static_cast<uint8_t>(ms.size());
  for (std::size_t i = 0; i < ms.size() && i < models::kMaxModels; ++i) map.Models[i] = ms[i];
  return map;
}

inline void write_set(const testing_support::TempDir& dir, const std::string& name, const models::TMap& map) {
  dir.write(name, models::encode_map(map));
}

inline std::optional<models::TMap> read_set(const testing_support::TempDir& dir, const std::string& name) {
  const std::string bytes = dir.read(name);
  models::TMap map;
  if (!models::decode_map(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), map))
    return std::nullopt;
  return map;
}

// The view's projection with the start values (no turn, shifts 0, -10, 0), worked out here on its
// own: the screen column and row of grid point (x, y, z).
inline int start_column(double x, double y) {
  return 160 + static_cast<int>(std::nearbyint(239 * ((x - 7.5) / (y + 2.5) + 1)));
}
inline int start_row(double y, double z) {
  return static_cast<int>(std::nearbyint(174 * ((z - 7.5) / (y + 2.5) + 1)));
}

// Script lines that click the editor's and the picker's places: its buttons, picker entry k (10
// pixels a row), model list row k (15 pixels), import list row k.
inline const std::string kSave = "click left 75 205\nwait 3\n";
inline const std::string kImport = "click left 75 245\nwait 3\n";
inline const std::string kDelete = "click left 75 285\nwait 3\n";
inline const std::string kExit = "click left 75 325\nwait 3\n";
inline const std::string kPickerExit = "click left 560 320\nwait 3\n";
inline std::string picker_entry(int k) {
  return "click left 6 " + std::to_string(10 * k - 5) + "\nwait 3\n";
}
inline std::string list_marker(int k) {
  return "click left 5 " + std::to_string(15 * k - 7) + "\nwait 3\n";
}
inline std::string list_name(int k) {
  return "click left 40 " + std::to_string(15 * k - 7) + "\nwait 3\n";
}
inline std::string import_row(int k) {
  return "click left 3 " + std::to_string(15 * k - 10) + "\nwait 3\n";
}

// Script lines: a press at (x1, y1) dragged to (x2, y2) and released.
inline std::string drag(int x1, int y1, int x2, int y2) {
  return "mouse " + std::to_string(x1) + " " + std::to_string(y1) + "\nwait 2\npress left\nwait 2\nmouse " +
         std::to_string(x2) + " " + std::to_string(y2) + "\nwait 3\nrelease left\nwait 2\n";
}
// The middle of grid cell (gx, gz) of the view under the mouse.
inline int cell_x(int gx) {
  return 160 + 30 * gx + 15;
}
inline int cell_y(int gz) {
  return 22 * gz + 11;
}

}  // namespace wireframer_test
