// The editor's questions: a box over the top view with a question and its answers as buttons
// (also keys), a one-line field for a file name, and the colours box with its sky preview.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drevan/editor.h"

namespace drevan {

struct Answer {
  std::string caption;  // code page 866
  char key = 0;         // the letter that gives it (by the key's place, so any layout works)
};

// The index of the answer chosen; Esc and the window's close give `cancel`.
int ask(Editor& e, const std::string& question, const std::vector<Answer>& answers, int cancel);

// A typed line (letters, digits, "_", "." and "-", at most `limit`); nothing when Esc is pressed.
std::optional<std::string> edit_field(Editor& e, const std::string& prompt, std::string text,
                                      std::size_t limit = 12);

// The colours box: the three surface colours, the scenery colour and `He`, each changed with the
// mouse; "Небо" shows the first-person view from the start under each sky. One undo step.
void colours_box(Editor& e);

// Redraws the whole screen now.
void draw_all(Editor& e);

}  // namespace drevan
