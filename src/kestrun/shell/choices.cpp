// The remembered menu choices (see choices.h).
#include "kestrun/shell/choices.h"

#include <charconv>

namespace kestrun {

namespace {

// Turns the menu choices into key=value text and back. Reading loads the whole file and parses it
// line by line; storing formats the fields that are set and commits them through a SafeWriter.
// Values are checked one by one, so a bad line costs only its own choice.
constexpr std::size_t kMaxFileBytes = 4096;  // far more than the four lines: a larger file is no such file
constexpr std::size_t kMaxTrackName = 255;

std::optional<uint8_t> one_to_four(std::string_view v) {
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The number must use up the whole value, so "3" passes while "3x", " 3", "+3" and an empty
  // value give nullopt.
  if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 4) return std::nullopt;
  return static_cast<uint8_t>(n);
}

// A name the track list could show: not empty, one line, no path.
bool plain_name(std::string_view v) {
  return !v.empty() && v.size() <= kMaxTrackName && v.find_first_of("\r\n/\\") == std::string_view::npos &&
         v.find('\0') == std::string_view::npos;
}

}  // namespace

Choices parse_choices(std::string_view text) {
  Choices c;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    // Without a newline eol is npos and substr takes all that is left, so the last line needs no
    // line end.
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "bus") {
      // Assigned even when invalid: "bus=2" followed by "bus=9" leaves bus empty, not 2.
      c.bus = one_to_four(value);
    } else if (key == "sky") {
      c.sky = one_to_four(value);
    } else if (key == "gearbox") {
      c.automatic = value == "automatic" ? std::optional(true)
                    : value == "manual"  ? std::optional(false)
                                         : std::nullopt;
    } else if (key == "track") {
      c.track = plain_name(value) ? std::optional(std::string(value)) : std::nullopt;
    }
  }
  return c;
}

std::string format_choices(const Choices& c) {
  std::string out;
  if (c.bus) out += "bus=" + std::to_string(*c.bus) + "\r\n";
  if (c.automatic) out += std::string("gearbox=") + (*c.automatic ? "automatic" : "manual") + "\r\n";
  if (c.sky) out += "sky=" + std::to_string(*c.sky) + "\r\n";
  // Checked again on the way out, since a line break inside the name would start a new line that
  // parse_choices could take for another key.
  if (c.track && plain_name(*c.track)) out += "track=" + *c.track + "\r\n";
  return out;
}

Choices read_choices(const pc::Dos& dos) {
  auto file = pc::File::open_read(dos, kChoicesFile);
  if (!file || file->size() > kMaxFileBytes) return {};
  std::string text(file->size(), '\0');
  const std::size_t got = file->read(std::span(reinterpret_cast<uint8_t*>(text.data()), text.size()));
  // After a short read the tail still holds zero bytes, which would otherwise join the last value.
  text.resize(got);
  file->close();
  return parse_choices(text);
}

bool store_choices(const pc::Dos& dos, const Choices& c) {
  auto writer = pc::SafeWriter::begin(dos, kChoicesFile);
  return writer && writer->write(format_choices(c)) && writer->commit();
}

}  // namespace kestrun
