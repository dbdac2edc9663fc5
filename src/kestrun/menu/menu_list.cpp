// The start menu's track list (see menu_list.h).
#include "kestrun/menu/menu_list.h"

#include <algorithm>

#include "text/i18n.h"

namespace kestrun {
namespace {

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();)
    if (text::next_utf8(s, i) == 0xFFFD) return false;
  return true;
}

bool has_high_bytes(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

// The search hands out a host name in CP866 when the code page holds all its characters, and
// otherwise the host's own bytes. Those bytes are shown as UTF-8 when they are UTF-8; other bytes
// are taken to be CP866 already (files copied from a DOS disk as they were).
std::string readable(const pc::Dos& dos, std::string_view file) {
  if (!has_high_bytes(file) || !valid_utf8(file)) return std::string(file);
  const bool host_bytes = dos.resolve(file).filename().string() == file;
  return host_bytes ? text::from_utf8(file) : std::string(file);
}

// A name the list may offer: choosing it must open exactly this file.
bool openable(const pc::Dos& dos, std::string_view file) {
  if (file.find('/') != std::string_view::npos || file.find('\\') != std::string_view::npos) return false;
  return pc::File::open_read(dos, file).has_value();  // directories do not open
}

}  // namespace

std::string shown_name(const pc::Dos& dos, std::string_view file, const graph::Graph& g, int max_width) {
  std::string s = readable(dos, file);
  if (g.textwidth(s) <= max_width) return s;
  while (!s.empty() && g.textwidth(s + "~") > max_width) s.pop_back();
  return s + "~";
}

std::vector<ListEntry> track_list(const pc::Dos& dos, const graph::Graph& g) {
  std::vector<std::string> found;
  for (auto& f : dos.find("*.rc", pc::kAnyFile)) {
    if (found.size() == kMaxTracks) break;
    if (openable(dos, f) && std::find(found.begin(), found.end(), f) == found.end())
      found.push_back(std::move(f));
  }
  // Ascending by character codes; a name that is a prefix of another comes first.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
    });
  });
  std::vector<ListEntry> list;
  for (auto& f : found) {
    std::string shown = shown_name(dos, f, g, kListTextWidth);
    list.push_back({std::move(f), std::move(shown)});
  }
  list.push_back({std::string(kExitEntry), text::tr("Выход")});
  return list;
}

}  // namespace kestrun
