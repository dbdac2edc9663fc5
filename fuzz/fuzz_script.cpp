// Fuzz target for the headless PC's input script parser: any bytes either parse into events
// that keep the script's own rules or give one message naming a line of the input; the same
// checks run on mutations of a valid script that uses every command.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pc/headless/script.h"

namespace {

using pc::headless::ScriptEvent;

// Aborts instead of using assert, so a broken rule still stops the run in builds that define
// NDEBUG.
void check(bool ok) {
  if (!ok) std::abort();
}

// Must stay a script the parser accepts, since each input checks that before editing it. The byte
// order mark, the CRLF ending, the blank line and the trailing comment are there to be accepted
// too.
const std::string kValid =
    "\xEF\xBB\xBF# every command once\n"
    "wait 5\n"
    "key Enter\n"
    "key Alt+F10\n"
    "key Ctrl+Z\n"
    "key \"#\"\n"
    "key \xD0\x96\n"  // a Cyrillic letter
    "type \"Hi \\\"there\\\" \\\\ \xD0\xB4\xD0\xB0\"\n"
    "hold Up 30\r\n"
    "hold Space 1\n"
    "\n"
    "mouse -5 32767\n"
    "press left\n"
    "release Middle\n"
    "click right 100 50   # a comment\n"
    "shot screen.PNG\n"
    "wait 0\n";

// Many tokens sit on or just past a limit: 32768 and -32769 are one outside the mouse range that
// run checks. Others are malformed UTF-8, such as a lone lead byte or an overlong form.
const std::array<std::string_view, 40> kTokens = {"wait",
                                                  "key",
                                                  "type",
                                                  "hold",
                                                  "mouse",
                                                  "press",
                                                  "release",
                                                  "click",
                                                  "shot",
                                                  "0",
                                                  "1",
                                                  "-1",
                                                  "100000000",
                                                  "100000001",
                                                  "32768",
                                                  "-32769",
                                                  "\"",
                                                  "\"\\\"",
                                                  "\"\\\\\"",
                                                  "#",
                                                  "a.png",
                                                  "../x.png",
                                                  "x/y.png",
                                                  ".png",
                                                  "Alt+F",
                                                  "Alt+F0",
                                                  "Alt+F11",
                                                  "Ctrl+@",
                                                  "F13",
                                                  "left",
                                                  "\xFF",
                                                  "\xD0",
                                                  "\xE2\x82\xAC",
                                                  "\xEF\xBF\xBD",
                                                  "\"\xC0\x80\"",
                                                  "\"\xF4\x90\x80\x80\"",
                                                  "\t",
                                                  "\r",
                                                  "\n",
                                                  "99999999999999999999"};

// The number of lines the parser sees: one more than the newlines.
int line_count(std::string_view text) {
  // Text ending in a newline counts the empty line after it: "a\n" gives 2, and empty text gives
  // 1.
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Parses once, then checks either the form of the error message or the rules of every event.
void run(std::string_view text) {
  std::string error;
  const auto script = pc::headless::parse_script(text, error);
  const int lines = line_count(text);
  if (!script) {
    const std::string_view head = "script line ";
    check(error.compare(0, head.size(), head) == 0);
    std::size_t i = head.size();
    long n = 0;
    // The bound on n ends the loop before a long can overflow: 99999999 may take one more digit,
    // giving 999999999, and then the loop stops.
    while (i < error.size() && error[i] >= '0' && error[i] <= '9' && n < 100000000)
      n = n * 10 + (error[i++] - '0');
    // The first test demands at least one digit, so "script line : x" fails.
    check(i > head.size() && n >= 1 && n <= lines);
    check(error.compare(i, 2, ": ") == 0 && error.size() > i + 2);
    return;
  }
  int previous = 0;
  for (const ScriptEvent& e : script->events) {
    // Lines may repeat but not go back, so one line can give several events.
    check(e.line >= 1 && e.line <= lines && e.line >= previous);
    previous = e.line;
    switch (e.kind) {
      case ScriptEvent::Kind::kWait:
        // The valid script ends in "wait 0", so that command must not come out as a wait event of
        // zero ticks.
        check(e.ticks >= 1);
        break;
      case ScriptEvent::Kind::kPress:
      case ScriptEvent::Kind::kRelease:
        // One button an event, as a single bit; a combination such as 3 fails.
        check(e.button == 1 || e.button == 2 || e.button == 4);
        break;
      case ScriptEvent::Kind::kMouse:
        check(e.x >= -32768 && e.x <= 32767 && e.y >= -32768 && e.y <= 32767);
        break;
      case ScriptEvent::Kind::kShot:
        // Five characters is the shortest name with a four-character ending, as in "a.png"; ".png"
        // alone fails. Without separators the name cannot point into another directory.
        check(e.file.size() >= 5 && e.file.find_first_of("/\\") == std::string::npos);
        break;
      default:
        break;
    }
  }
  // With no events previous is still 0, so last_line must be 0 as well.
  check(script->last_line == previous);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  run(input);

  // The valid script edited by the input's first 500 triples (where, what, token): insert a
  // token or a byte, cut a piece out, duplicate a line or change a byte.
  std::string text = kValid;
  std::string error;
  check(pc::headless::parse_script(text, error).has_value());
  for (std::size_t i = 0; i + 2 < std::min<std::size_t>(size, 1500); i += 3) {
    // Scales one byte over the whole text: 128 in a text of 300 bytes gives 150. The result stays
    // below the size of a non-empty text, so insert and erase cannot throw.
    const std::size_t at = text.empty() ? 0 : data[i] * text.size() / 256;
    switch (data[i + 1] % 5) {
      case 0:
        // The spaces keep the token a word of its own, even when it lands inside another word.
        text.insert(at, std::string(" ") + std::string(kTokens[data[i + 2] % kTokens.size()]) + " ");
        break;
      case 1:
        text.insert(at, 1, static_cast<char>(data[i + 2]));
        break;
      case 2:
        // Cuts 0 to 15 bytes, fewer at the end of the text, and can leave it empty.
        text.erase(at, data[i + 2] % 16);
        break;
      case 3: {
        // A position on a newline selects the line after it: in "ab\ncd\n" position 2 gives start
        // 3 and copies "cd\n". Position 5 gives start 6, the text's end, and an empty copy.
        const std::size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
        const std::size_t end = text.find('\n', start);
        // A line (of at most 200 bytes, so that doubling one long line cannot run away).
        const std::string copy =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        // No edit adds more than 200 bytes, so 500 of them add at most 100000.
        if (copy.size() <= 200) text.insert(start, copy);
        break;
      }
      default:
        // Earlier cuts may have emptied the text, and size() - 1 would then wrap round.
        if (text.empty())
          text.push_back(static_cast<char>(data[i + 2]));
        else
          text[std::min(at, text.size() - 1)] = static_cast<char>(data[i + 2]);
        break;
    }
  }
  // An input shorter than three bytes makes no edits, so the valid script itself goes through the
  // checks.
  run(text);
  return 0;
}
