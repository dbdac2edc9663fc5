// Reading and writing the player names file.
#include "later/names.h"

#include <algorithm>

#include "formats/byte_stream.h"

namespace later {

namespace {
// Turns the names file into a list and back: a menu name passes through AddName into the sorted
// list, which WriteList saves in the form ReadList splits again.
constexpr uint8_t kCR = 13, kLF = 10, kCtrlZ = 26;
}

void ReadList(const pc::Dos& dos, TNames& list) {
  auto f = pc::File::open_read(dos, kNamesFile);
  if (!f) return;
  formats::ByteReader in(*f, formats::kZeroPastEnd);
  constexpr int kEnd = -1;
  auto next = [&in]() -> int { return in.at_end() ? kEnd : in.byte(); };
  bool stop = false;
  while (!stop && !in.at_end() && list.size() < kMaxNames) {
    int c = next();
    while (c == kLF) c = next();
    std::string name;
    while (c != kEnd && c != kCR && c != kLF && c != kCtrlZ) {
      name.push_back(static_cast<char>(c));
      if (name.size() == kMaxPlayerName) {
        // A name cut at 15 characters: the rest of its line is passed over.
        do c = next();
        while (c != kEnd && c != kCR && c != kLF && c != kCtrlZ);
        break;
      }
      c = next();
    }
    // The name in front of Ctrl-Z is still added.
    stop = c == kCtrlZ;  // Ctrl-Z ends the text
    list.push_back(std::move(name));
  }
}

bool WriteList(const pc::Dos& dos, const TNames& list) {
  std::string bytes;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Separators go only between names; one after the last would be read back as an extra empty
    // name.
    if (i > 0) bytes += "\r\n";
    bytes += list[i];
  }
  auto w = pc::SafeWriter::begin(dos, kNamesFile);
  return w && w->write(bytes) && w->commit();
}

void AddName(TNames& list, std::string_view name) {
  // Cut before the search, so two names alike in their first 15 characters count as one.
  const std::string n(name.substr(0, kMaxPlayerName));
  if (std::find(list.begin(), list.end(), n) == list.end() && list.size() < kMaxNames) list.push_back(n);
  std::sort(list.begin(), list.end());
}

}  // namespace later
