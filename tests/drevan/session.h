// Runs the editor on the headless PC in a directory of its own, with an input script, as the
// program itself runs it.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drevan/editor.h"
#include "pc/headless/headless_backend.h"
#include "pc/host/host.h"
#include "support/temp_dir.h"

namespace drevan_test {

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The exit code of `drevan ARGS` run with the script in `dir`.
inline int run_editor(const testing_support::TempDir& dir, const std::string& script,
                      const std::vector<std::string>& args = {}) {
  auto pc = pc::headless::make_test_pc(dir.path(), script);
  return pc::host::run(*pc, [&](pc::Pc& p) { drevan::drevan_main(p, args); });
}

inline void copy_data(const testing_support::TempDir& dir, const std::string& from, const std::string& to) {
  std::filesystem::copy_file(std::filesystem::path(KESTRUN_DATA_DIR) / from, dir.path() / to,
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace drevan_test
