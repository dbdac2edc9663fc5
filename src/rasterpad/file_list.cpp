// Directory search into the chooser's list, its exchange sort, and number texts.
#include "rasterpad/file_list.h"

#include <algorithm>
#include <utility>

namespace rasterpad {

namespace {

// A name that opens, as listed, the very entry the search found. A backslash would be taken for
// a DOS directory separator and open another path. Two host names can also give one DOS name
// (raw code page 866 bytes and the same letters in UTF-8): only the first of them is kept, the
// one that name opens.
bool openable_as_listed(const list& a, const std::string& name) {
  if (name.find('\\') != std::string::npos) return false;
  return std::none_of(a.full.begin(), a.full.begin() + a.count,
                      [&](const std::string& n) { return n == name; });
}

}  // namespace

void getfiles(const pc::Dos& dos, std::string_view mask, list& a) {
  a.count = 0;
  for (const std::string& name : dos.find(mask, pc::kAnyFile)) {
    if (a.count >= list::kEntries) break;
    if (!openable_as_listed(a, name)) continue;
    a.full[a.count] = name;
    a.component[a.count] = name.substr(0, list::kShown);
    ++a.count;
  }
}

void sort_names(list& a) {
  // std::string compares bytes as unsigned characters, a prefix first.
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = 0; i + 1 < a.count; ++i) {
      if (a.full[static_cast<std::size_t>(i)] > a.full[static_cast<std::size_t>(i + 1)]) {
        std::swap(a.full[static_cast<std::size_t>(i)], a.full[static_cast<std::size_t>(i + 1)]);
        std::swap(a.component[static_cast<std::size_t>(i)], a.component[static_cast<std::size_t>(i + 1)]);
        exchanged = true;
      }
    }
  }
}

std::string decimal_text(int32_t a) {
  return std::to_string(a);
}

}  // namespace rasterpad
