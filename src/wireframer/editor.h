// The model editor program: its state (the file name, the set being edited, the tick of the last
// frame and the view), start-up, the file picker, the model import, one editing run and the exit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/models.h"
#include "wireframer/devices.h"
#include "wireframer/wireframe.h"

namespace wireframer {

struct Wireframer {
  Devices dev;
  std::string Name;  // CP866: the set's file, and the target of every save
  models::TMap Map;
  int32_t T = 0;  // the BIOS tick seen at the last frame
  Wireframe view;
  // Set when a save failed, until one succeeds: the editor shows it so no one leaves believing
  // the work is on disk.
  bool save_failed = false;

  explicit Wireframer(const Devices& d) : dev(d), view(d.graph) {}
};

inline constexpr int kMaxPickerFiles = 30;

// Restores the mouse range and the text screen and ends the program with exit code 0.
[[noreturn]] void Hal(Wireframer& w);
// The file picker: open mode (true) lists "*.D3D" and "Новый" with "Выйти"; import mode (false)
// lists them with "Задать имя". Sets Name.
void OpenFile(Wireframer& w, bool flag);
// The import picker: true when a model of another set replaced `Model` (its name kept when it has
// one). Name is restored unless the chosen file held no set.
bool OpenModel(Wireframer& w, models::T3DModel& Model);
// One editing run on Name, until "Выйти".
void RunFile(Wireframer& w);
// What the editor saves and shows as the file name of a command-line argument: code page 866 when
// the argument is UTF-8 text the code page has, else its bytes as they are.
std::string name_from_argument(const std::string& arg);

// The whole program on `pc` with its own arguments (the PC's options already taken off).
void wireframer_main(pc::Pc& pc, const std::vector<std::string>& args);

}  // namespace wireframer
