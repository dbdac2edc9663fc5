// Running code that may end the program: the PC's halt() unwinds to the program's main as
// pc::ProgramEnd, and a test catches it here to see the exit code.
#pragma once

#include <optional>
#include <utility>

#include "pc/pc.h"

namespace testing_support {

// Runs `body`; the exit code when it ended the program through halt(), nullopt when it returned.
template <class Body>
std::optional<int> exit_code_of(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const pc::ProgramEnd& end) {
    return end.code;
  }
  return std::nullopt;
}

}  // namespace testing_support
