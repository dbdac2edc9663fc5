// The window's settings file (window_settings.h).
#include "pc/host/window_settings.h"

#include <cctype>
#include <charconv>

namespace pc::host {

namespace {

// Returns a view into the caller's characters, so it must not outlive them. The casts matter
// because isspace is undefined for negative char values.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Comparing the lengths first keeps b[i] within bounds.
bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// from_chars skips no spaces, hence the trim. "2x" fails the end check, while "0", "-1" and "17"
// parse and then fail the range.
std::optional<WindowScale> parse_window_scale(std::string_view text) {
  text = trimmed(text);
  if (same_without_case(text, "fit")) return WindowScale{true, 0};
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 1 || n > kMaxScale)
    return std::nullopt;
  return WindowScale{false, n};
}

// A `times` of 0 becomes "0", which parse_window_scale refuses, so reading it back leaves the
// default, again 0.
std::string window_scale_text(const WindowScale& scale) {
  return scale.fit ? std::string("fit") : std::to_string(scale.times);
}

WindowSettings read_window_settings(const Dos& dos) {
  WindowSettings settings;
  auto file = File::open_read(dos, kWindowSettingsFile);
  if (!file) return settings;
  while (const auto line = file->read_line()) {
    const std::string_view text = trimmed(*line);
    const auto eq = text.find('=');
    if (text.empty() || text.front() == '#' || eq == std::string_view::npos) continue;
    const std::string_view key = trimmed(text.substr(0, eq));
    if (!same_without_case(key, "scale")) continue;
    // A bad value leaves the scale found so far, so the last good line wins: "scale=2" and then
    // "scale=x" gives 2.
    if (const auto scale = parse_window_scale(text.substr(eq + 1))) settings.scale = *scale;
  }
  return settings;
}

bool write_window_settings(const Dos& dos, const WindowSettings& settings) {
  auto writer = SafeWriter::begin(dos, kWindowSettingsFile);
  if (!writer) return false;
  const std::string text =
      "# The window of the PC, kept between starts (see docs/desktop.md).\n"
      "scale=" +
      window_scale_text(settings.scale) + "\n";
  // A failed write skips the commit, which is what would put the new text in place of the old
  // file.
  return writer->write(text) && writer->commit();
}

}  // namespace pc::host
