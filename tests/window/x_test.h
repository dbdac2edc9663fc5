// The start of every window test: Xvfb with the tools that drive it, or a skip where Xvfb is not
// installed. A skip or a fatal failure here ends only this function: call it from SetUp (gtest
// then runs no test body after either), or check IsSkipped() and HasFatalFailure() after it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "x_session.h"

namespace window_test {

inline void start_x_or_skip(XServer& x, std::initializer_list<const char*> tools = {"xdotool", "import"}) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no window tests";
  for (const char* tool : tools)
    ASSERT_TRUE(on_path(tool)) << tool << " is missing (Debian packages xdotool, imagemagick)";
  std::string error;
  ASSERT_TRUE(x.start(error)) << error;
}

}  // namespace window_test
