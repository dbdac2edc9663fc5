// The editor's screen apart from the top view: the column of buttons on the left (the model
// editor's buttons) and the status lines below the view (the pointer's coordinates, the scale
// and grid, what the tool does, the last message and the checks).
#pragma once

#include <optional>
#include <string>

#include "drevan/editor.h"
#include "wireframer/buttons.h"

namespace drevan {

enum class Command {
  kGround,
  kLow,
  kHigh,
  kArch,
  kRoad,
  kSelect,
  kStart,
  kFinish,
  kObjects,
  kView,
  kTest,
  kColours,
  kImport,
  kOpen,
  kSave,
  kExit,
};
inline constexpr int kCommands = 16;

inline constexpr int kButtonLeft = 4, kButtonRight = 125, kButtonTop = 4, kButtonHeight = 21,
                     kButtonPitch = 24;
inline constexpr int kStatusTop = 402;

wireframer::Button command_button(const Editor& e, Command c);
// The command whose button holds the screen point.
std::optional<Command> command_at(int x, int y);
// The tool a command selects, if it is one.
std::optional<Tool> tool_of(Command c);

void draw_panel(Editor& e);
void draw_status(Editor& e);

// A short message on the status line (code page 866); red for a problem.
void say(Editor& e, const std::string& text, bool problem = false);

}  // namespace drevan
