// Splitting the text sources into words and reading typed values from them, with messages that
// say on which line and what was expected.
#include "source.h"

#include <charconv>
#include <cmath>

#include "text/cp866.h"

namespace rctool {

// Cuts source text into words and hands them out as checked values. split_source stores just the
// lines that hold a word, which lets LineReader take the first word as the keyword without a test.
// The reader then moves through the rest from left to right, and its failures go through fail,
// which records the line number and returns false for the caller to pass on.
bool split_source(std::string_view text, std::vector<SourceLine>& lines, SourceError& error) {
  int number = 0;
  std::size_t pos = 0;
  if (text.starts_with("\xEF\xBB\xBF")) pos = 3;  // a UTF-8 byte order mark some editors write
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before empty lines are dropped, so messages match the file.
    ++number;
    SourceLine line;
    line.number = number;
    std::size_t i = 0;
    while (i < raw.size()) {
      const char c = raw[i];
      // A carriage return counts as a blank, so CRLF files read the same.
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '#') {
        break;
      } else if (c == '"') {
        // Blanks and '#' between quotes belong to the name, and \"\" gives an empty word that is
        // kept.
        const std::size_t close = raw.find('"', i + 1);
        if (close == std::string_view::npos) {
          error = {number, "unterminated quoted name"};
          return false;
        }
        line.words.push_back({std::string(raw.substr(i + 1, close - i - 1)), true});
        i = close + 1;
      } else {
        // A '#' ends a bare word even without a blank before it: 20#x reads as 20.
        std::size_t j = i;
        while (j < raw.size() && raw[j] != ' ' && raw[j] != '\t' && raw[j] != '\r' && raw[j] != '#') ++j;
        line.words.push_back({std::string(raw.substr(i, j - i)), false});
        i = j;
      }
    }
    if (!line.words.empty()) lines.push_back(std::move(line));
  }
  return true;
}

bool LineReader::fail(std::string message) {
  error_ = {line_.number, std::move(message)};
  return false;
}

bool LineReader::word(std::string_view what, Word& out) {
  if (at_end()) return fail("'" + keyword() + "' needs " + std::string(what));
  out = line_.words[next_++];
  return true;
}

bool LineReader::integer(std::string_view what, long lo, long hi, long& out) {
  Word w;
  if (!word(what, w)) return false;
  long v = 0;
  const char* first = w.text.data();
  const char* last = first + w.text.size();
  const auto [ptr, ec] = std::from_chars(first, last, v);
  // from_chars stops at the first character that does not fit, so 12a leaves ptr short of last.
  // out is written only once the range holds too.
  if (w.quoted || ec != std::errc() || ptr != last)
    return fail(std::string(what) + " must be a whole number, not '" + w.text + "'");
  if (v < lo || v > hi)
    return fail(std::string(what) + " " + w.text + " is out of range " + std::to_string(lo) + ".." +
                std::to_string(hi));
  out = v;
  return true;
}

bool LineReader::real(std::string_view what, double& out) {
  Word w;
  if (!word(what, w)) return false;
  double v = 0;
  const char* first = w.text.data();
  const char* last = first + w.text.size();
  const auto [ptr, ec] = std::from_chars(first, last, v);
  // from_chars also accepts inf and nan, which no later range test should meet.
  if (w.quoted || ec != std::errc() || ptr != last || !std::isfinite(v))
    return fail(std::string(what) + " must be a number, not '" + w.text + "'");
  out = v;
  return true;
}

bool LineReader::name(std::string_view what, std::size_t max_length, std::string& cp866) {
  Word w;
  if (!word(what, w)) return false;
  std::string bad;
  if (!utf8_to_cp866(w.text, cp866, bad))
    return fail(std::string(what) + " has a character outside code page 866: " + bad);
  // Measured after conversion, when one byte is one character; a Cyrillic letter takes two bytes
  // in UTF-8.
  if (cp866.size() > max_length)
    return fail(std::string(what) + " \"" + w.text + "\" is longer than " + std::to_string(max_length) +
                " characters");
  return true;
}

bool LineReader::finish() {
  if (at_end()) return true;
  return fail("unexpected '" + line_.words[next_].text + "' after '" + keyword() + "'");
}

bool utf8_to_cp866(std::string_view utf8, std::string& cp866, std::string& bad) {
  cp866.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    // next_utf8 moves i past the character, which is why the loop has no step of its own and bad
    // can take the exact bytes.
    const char32_t u = text::next_utf8(utf8, i);
    const auto code = text::cp866_from_unicode(u);
    if (!code || u == 0xFFFD) {
      bad = std::string(utf8.substr(start, i - start));
      return false;
    }
    cp866.push_back(static_cast<char>(*code));
  }
  return true;
}

}  // namespace rctool
