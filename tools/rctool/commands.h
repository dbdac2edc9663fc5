// The subcommands of rctool, one file each; main.cpp dispatches on the first argument.
#pragma once

#include <string>
#include <vector>

namespace rctool {

// Each takes the arguments after the subcommand name and returns the process exit code.
int cmd_build(const std::vector<std::string>& args);       // text sources -> .rc / .D3D / .RCM
int cmd_info(const std::vector<std::string>& args);        // readable dump of a .rc / .D3D / .RCM
int cmd_view(const std::vector<std::string>& args);        // one frame of the first-person view to PNG
int cmd_results(const std::vector<std::string>& args);     // result blocks of a later-edition track
int cmd_import_svg(const std::vector<std::string>& args);  // roads of a vector drawing -> track source

}  // namespace rctool
