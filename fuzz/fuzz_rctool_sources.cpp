// Fuzz target for rctool's text sources (track, model set, object list): any bytes give an
// output that keeps the formats' limits or an error on a line of the input. Raw input is read
// as it is or behind a source's first line, or valid sources of each kind are edited word by
// word so the checks of every directive (and the road block) are reached.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "model_source.h"
#include "object_source.h"
#include "source.h"
#include "track_source.h"

namespace {

using fuzz_support::join;
using fuzz_support::words_of;

void check(bool ok) {
  if (!ok) std::abort();
}

const std::array<std::string, 3> kValid = {
    "track\n"
    "start 100 100 toward 200 100.5\n"
    "finish 90 90 110 110\n"
    "colour ground 1 2 3\n"
    "color walls 63 0 0\n"
    "colour 2 0 63 0\n"
    "low 10 10 20 20 30 10\n"
    "rect high 0 0 9999 9999\n"
    "ground 5 5 6 6\n"
    "arch 7 7 8 8\n"
    "road\n"
    "  step 15.5\n"
    "  edges low 6\n"
    "  edges ground 3\n"
    "  gates 40 8\n"
    "  closed\n"
    "  point 300 300\n"
    "  point 500 300\n"
    "  point 500 500\n"
    "  point 300 500\n"
    "end\n"
    "record 4 2 \"Пётр\"\n"
    "path 100 100 110.5 100\n"
    "path 120 100\n",
    "modelset\n"
    "model \"дом\"\n"
    "line 0 0 15 15 0 15 15 15 15\n"
    "box 1 1 1 14 14 14\n"
    "point 7 7 7\n"
    "model tree\n"
    "line 7 7 15 7 7 0\n",
    "objects\n"
    "models set.src\n"
    "colour 10 20 30\n"
    "object 1 100 -200 64\n"
    "object \"tree\" 32767 -32768 255\n"
    "row дом 0 0 1000 1000 12 3\n",
};

const std::array<std::string_view, 51> kTokens = {
    "0",      "1",      "-1",      "2",     "5",     "9999",   "10000", "15",    "16",
    "63",     "64",     "255",     "256",   "32767", "-32768", "32768", "0.5",   "-0.5",
    "1e300",  "-1e300", "1e-300",  "1e9",   "-1e12", "1e308",  "nan",   "inf",   "99999999999999999999",
    "\"\"",   "\"x\"",  "\"ЁЖЯ\"", "\"€\"", "\xFF",  "road",   "end",   "point", "closed",
    "gates",  "edges",  "step",    "low",   "arch",  "record", "path",  "start", "toward",
    "finish", "model",  "box",     "line",  "row",   "object"};

// Model names for the object list's `models` line: "set.src" has two, anything else fails.
const rctool::ModelNamesLoader kLoader = [](const std::string& file, std::vector<std::string>& names,
                                            std::string& why) {
  if (file != "set.src") {
    why = "no such file";
    return false;
  }
  names = {"\xA4\xAE\xAC", "tree"};  // "дом" in code page 866
  return true;
};

int raw_line_count(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// An error names a line of the input, or no line (0) only when nothing was read at all.
void check_error(const rctool::SourceError& e, const std::vector<rctool::SourceLine>& lines, int raw_lines) {
  check(!e.message.empty());
  if (lines.empty())
    check(e.line == 0);
  else
    check(e.line >= 1 && e.line <= raw_lines);
}

void run(std::string_view text) {
  std::vector<rctool::SourceLine> lines;
  rctool::SourceError error;
  const int raw_lines = raw_line_count(text);
  if (!rctool::split_source(text, lines, error)) {
    check(error.line >= 1 && error.line <= raw_lines && !error.message.empty());
    return;
  }
  for (const auto& l : lines) check(!l.words.empty() && l.number >= 1 && l.number <= raw_lines);

  {
    rctool::TrackSource t;
    rctool::SourceError e;
    if (rctool::parse_track(lines, t, e)) {
      check(t.track.col <= kestrun::kMaxSegments);
      for (uint16_t i = 0; i < t.track.col; ++i) {
        const auto& s = t.track.lin[i];
        check(kestrun::x1_of(s) <= kestrun::kMaxCoordinate && s.Y1 <= kestrun::kMaxCoordinate &&
              s.X2 <= kestrun::kMaxCoordinate && s.Y2 <= kestrun::kMaxCoordinate);
      }
      if (t.record) check(t.record->path.size() == t.record->time && !t.old_format);
    } else {
      check_error(e, lines, raw_lines);
    }
  }
  {
    models::TMap m;
    rctool::SourceError e;
    if (rctool::parse_models(lines, m, e)) {
      check(m.Count >= 1 && m.Count <= models::kMaxModels);
      for (int i = 0; i < m.Count; ++i)
        check(m.Models[static_cast<std::size_t>(i)].Count <= models::kMaxLines);
    } else {
      check_error(e, lines, raw_lines);
    }
  }
  {
    rctool::ObjectSource o;
    rctool::SourceError e;
    if (rctool::parse_objects(lines, kLoader, o, e)) {
      check(o.headings.size() == o.objects.Count);
      for (int i = 0; i < o.objects.Count; ++i)
        check(o.objects.Points[static_cast<std::size_t>(i)].Index >= 1);
    } else {
      check_error(e, lines, raw_lines);
    }
  }
}

// Edits a valid source (split into words) by the input's first 300 triples (op, where, what):
// replace, insert or delete a word, duplicate or delete a line.
std::string mutate(std::vector<std::vector<std::string>> lines, const uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + 2 < std::min<std::size_t>(size, 900) && lines.size() < 2000; i += 3) {
    auto& l = lines[data[i + 1] % lines.size()];
    const std::size_t at = l.empty() ? 0 : data[i + 2] % l.size();
    const std::string token(kTokens[data[i + 2] % kTokens.size()]);
    switch (data[i] % 6) {
      case 0:
        if (!l.empty()) l[at] = token;
        break;
      case 1:
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), token);
        break;
      case 2:
        if (!l.empty()) l.erase(l.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 3: {
        const auto copy = l;
        lines.insert(lines.begin() + data[i + 1] % lines.size(), copy);
        break;
      }
      case 4:
        lines.erase(lines.begin() + data[i + 1] % lines.size());
        if (lines.empty()) lines.emplace_back();
        break;
      default:  // a number word nudged by a small amount
        if (!l.empty()) l[at] = std::to_string(static_cast<int>(data[i + 2]) - 128 + (at * 1000));
        break;
    }
  }
  return join(lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The valid sources as they are, once (they give the same result every time).
  static const auto valid_words = [] {
    std::vector<std::vector<std::vector<std::string>>> out;
    for (const auto& valid : kValid) {
      run(valid);
      out.push_back(words_of(valid));
    }
    return out;
  }();
  // The first byte picks one of seven readings, so that each run does one reader's work: the
  // input as it is, behind each source's first line, or as edits of each valid source.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const std::array<const char*, 3> kHeads = {"track\n", "modelset\nmodel m\n",
                                                    "objects\ncolour 1 2 3\n"};
  const unsigned mode = data[0] % 7;
  if (mode == 0)
    run(input);
  else if (mode <= 3)
    run(std::string(kHeads[mode - 1]) + std::string(input));
  else
    run(mutate(valid_words[mode - 4], data, size));
  return 0;
}
