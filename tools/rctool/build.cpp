// rctool build SRC OUT: compiles a readable track, model set or object list source into the
// game's binary file. The first line of the source says which it is. A source with a mistake
// gives a message naming its line and writes nothing.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "files.h"
#include "formats/byte_stream.h"
#include "later_source.h"
#include "model_source.h"
#include "object_source.h"
#include "source.h"
#include "text/cp866.h"
#include "track_source.h"

namespace rctool {

namespace {

// Turns a text source into one of four kinds of binary file. The source is checked and split into
// lines, the first word of its first line picks the builder, and that builder parses the lines,
// encodes the result in memory and writes the output last, so a mistake found while parsing leaves
// the output untouched. Mistakes travel back as a SourceError and end in exit code 1; a failed
// write gives 3. An object list may also bring in model names from a binary model set or another
// source.
constexpr const char* kUsage =
    "usage: rctool build SOURCE OUTPUT\n"
    "  Compiles a readable source into the game's file. The source's first line says its kind:\n"
    "  track (to a .rc track file), modelset (to a .D3D model set), objects (to a .RCM object\n"
    "  list) or latertrack (to a later-edition .rc track with stored results); data/README.md\n"
    "  lists the lines of each kind. A source with a mistake gives a message\n"
    "  naming its line and writes nothing; the output is replaced whole or not at all.\n";

// The message quotes words of the source, which may hold any byte: they are shown escaped.
int report(const std::string& src, const SourceError& e) {
  if (e.line > 0)
    std::fprintf(stderr, "%s:%d: error: %s\n", shown(src).c_str(), e.line, shown(e.message).c_str());
  else
    std::fprintf(stderr, "%s: error: %s\n", shown(src).c_str(), shown(e.message).c_str());
  return kExitRefused;
}

// Checks the file in order: usable, readable, below the size limit, UTF-8 text. Success promises
// at least one line, which cmd_build relies on when it takes the first. Nothing is printed here,
// as load_model_names passes the error on in its own wording.
bool read_source(const std::string& path, std::vector<SourceLine>& lines, SourceError& error) {
  if (const auto problem = input_problem(path)) {
    error = {0, problem->what};
    return false;
  }
  const auto bytes = read_host_file(path);
  if (!bytes) {
    error = {0, "cannot open the source"};
    return false;
  }
  // A file that reaches the read limit may have been cut there, so exactly that size is refused
  // too.
  if (bytes->size() >= models::kMaxFileRead) {
    error = {0, "the source is too large"};
    return false;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!is_text(text)) {
    error = {0,
             "not a text source (it holds bytes that are not UTF-8 text); rctool build reads the sources "
             "of data/, rctool info the files built from them"};
    return false;
  }
  if (!split_source(text, lines, error)) return false;
  if (lines.empty()) {
    error = {0, "the source is empty (its first line says track, modelset or objects)"};
    return false;
  }
  return true;
}

// Only warns, and the build goes on. extension_of gives lower case, so expected must be lower case
// as well: TRACK.RC passes for ".rc".
void warn_extension(const std::string& out, const char* expected) {
  if (extension_of(out) != expected)
    std::fprintf(stderr, "rctool build: warning: %s is not named *%s; the game looks for that extension\n",
                 shown(out).c_str(), expected);
}

bool write_out(const std::string& out, const std::vector<uint8_t>& bytes) {
  if (write_host_file(out, bytes)) return true;
  std::fprintf(stderr, "rctool build: %s: %s\n", shown(out).c_str(), output_problem(out).c_str());
  return false;
}

int build_track(const std::string& src, const std::string& out, const std::vector<SourceLine>& lines) {
  TrackSource t;
  SourceError error;
  t.track.name = HostFile(out).name;  // the record block stores the name the menu would use
  if (!parse_track(lines, t, error)) return report(src, error);
  for (const std::string& w : t.warnings)
    std::fprintf(stderr, "%s: warning: %s\n", shown(src).c_str(), shown(w).c_str());
  warn_extension(out, ".rc");
  // The old-format encoder gets the track alone; the other also takes the record by pointer, null
  // when the source gives none.
  const std::vector<uint8_t> bytes = t.old_format
                                         ? kestrun::encode_track_geometry(t.track)
                                         : kestrun::encode_track(t.track, t.record ? &*t.record : nullptr);
  if (!write_out(out, bytes)) return kExitFile;
  std::printf("%s: track, %u segments, %s%s, %zu bytes\n", shown(out).c_str(), t.track.col,
              t.old_format ? "old format" : "current format", t.record ? ", with a record" : "",
              bytes.size());
  return 0;
}

int build_models(const std::string& src, const std::string& out, const std::vector<SourceLine>& lines) {
  models::TMap map;
  SourceError error;
  if (!parse_models(lines, map, error)) return report(src, error);
  warn_extension(out, ".d3d");
  const std::vector<uint8_t> bytes = models::encode_map(map);
  if (!write_out(out, bytes)) return kExitFile;
  std::printf("%s: model set, %u models, %zu bytes\n", shown(out).c_str(), map.Count, bytes.size());
  return 0;
}

// Names of the models in a model set given by an object list: a ".D3D" file or a model set source,
// relative to the object list's own source.
bool load_model_names(const std::string& src, const std::string& file, std::vector<std::string>& names,
                      std::string& why) {
  // For a list data/a.txt naming m.d3d this leads to data/m.d3d; an absolute file name replaces
  // the base altogether.
  const std::filesystem::path base = std::filesystem::path(src).parent_path();
  const std::string path = (base / file).string();
  models::TMap map;
  if (extension_of(path) == ".d3d") {
    const auto bytes = read_host_file(path);
    if (!bytes) {
      why = "cannot open it";
      return false;
    }
    if (!models::decode_map(*bytes, map)) {
      why = "it holds no usable model set";
      return false;
    }
  } else {
    std::vector<SourceLine> lines;
    SourceError error;
    // The parser runs only if reading succeeded, so error holds the first failure. Its line number
    // belongs to the model set source and is put into the text, because why carries no separate
    // number.
    if (!read_source(path, lines, error) || !parse_models(lines, map, error)) {
      why = error.line > 0 ? "line " + std::to_string(error.line) + ": " + error.message : error.message;
      return false;
    }
  }
  // Names are replaced only on success, and their positions match the model indices in the map.
  names.clear();
  for (int i = 0; i < map.Count; ++i) names.push_back(map.Models[i].Name);
  return true;
}

// Hands parse_objects a loader that already knows src, so the parser can name a model set file
// without knowing the list's own directory.
int build_objects(const std::string& src, const std::string& out, const std::vector<SourceLine>& lines) {
  ObjectSource o;
  SourceError error;
  const ModelNamesLoader loader = [&src](const std::string& file, std::vector<std::string>& names,
                                         std::string& why) {
    return load_model_names(src, file, names, why);
  };
  if (!parse_objects(lines, loader, o, error)) return report(src, error);
  warn_extension(out, ".rcm");
  const std::vector<uint8_t> bytes = kestrun::encode_objects(o.objects, o.colour);
  if (!write_out(out, bytes)) return kExitFile;
  std::printf("%s: object list, %u objects, %zu bytes\n", shown(out).c_str(), o.objects.Count, bytes.size());
  return 0;
}

int build_later(const std::string& src, const std::string& out, const std::vector<SourceLine>& lines) {
  LaterTrackSource t;
  SourceError error;
  if (!parse_later_track(lines, t, error)) return report(src, error);
  warn_extension(out, ".rc");
  const std::vector<uint8_t> bytes = encode_later_track(t);
  if (!write_out(out, bytes)) return kExitFile;
  std::printf("%s: later-edition track, %zu segments, %zu result%s, %zu bytes\n", shown(out).c_str(),
              t.track.Segments.size(), t.results.size(), t.results.size() == 1 ? "" : "s", bytes.size());
  return kExitOk;
}

}  // namespace

// Help wins over every other argument. Options are refused before the argument count is checked,
// so a mistyped option gets its own message; a lone "-" counts as a file name.
int cmd_build(const std::vector<std::string>& args) {
  if (wants_help(args)) {
    std::fputs(kUsage, stdout);
    std::fputs(kExitCodesText, stdout);
    return kExitOk;
  }
  for (const std::string& a : args)
    if (a.size() > 1 && a.starts_with("-")) return usage_error("build", "unknown option '" + shown(a) + "'");
  if (args.size() != 2)
    return usage_error(
        "build", args.size() < 2 ? "needs a SOURCE and an OUTPUT" : "takes only a SOURCE and an OUTPUT");
  const std::string& src = args[0];
  const std::string& out = args[1];
  // Only problems with exit code 3, such as a missing file or a directory, end here. An empty file
  // carries code 1 and passes on to read_source, which finds the problem again and has it reported
  // as a source error.
  if (const auto problem = input_problem(src); problem && problem->code == kExitFile)
    return file_error("build", src, *problem);
  std::vector<SourceLine> lines;
  SourceError error;
  if (!read_source(src, lines, error)) return report(src, error);
  // Needs the first line to hold at least one word; read_source checks only that there is a line.
  const std::string& kind = lines[0].words[0].text;
  if (kind == "track") return build_track(src, out, lines);
  if (kind == "modelset") return build_models(src, out, lines);
  if (kind == "objects") return build_objects(src, out, lines);
  if (kind == "latertrack") return build_later(src, out, lines);
  return report(
      src, {lines[0].number, "unknown source kind '" + kind + "' (track, modelset, objects or latertrack)"});
}

}  // namespace rctool
