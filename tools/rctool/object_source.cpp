// Reading an object list source into placed objects and the scenery colour; the format is
// described in object_source.h.
#include "object_source.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>

#include "text/cp866.h"

namespace rctool {

namespace {

// Reads one object list line by line, keeping between lines the model names and whether a colour
// was given. The rules on order and repetition rest on these two; positions and headings go
// straight to the output.
class ObjectParser {
 public:
  ObjectParser(const ModelNamesLoader& load_names, ObjectSource& out, SourceError& error)
      : load_names_(load_names), out_(out), error_(error) {}

  bool run(const std::vector<SourceLine>& lines) {
    if (lines.empty() || lines[0].words[0].text != "objects") {
      error_ = {lines.empty() ? 0 : lines[0].number, "an object list source starts with the line 'objects'"};
      return false;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
      LineReader in(lines[i], error_);
      const std::string& k = in.keyword();
      bool ok = false;
      if (k == "models")
        ok = models(in);
      else if (k == "colour" || k == "color")
        ok = colour(in);
      else if (k == "object")
        ok = object(in);
      else if (k == "row")
        ok = row(in);
      else
        ok = in.fail("unknown directive '" + k + "' (models, colour, object, row)");
      // The first failing line ends the parse, and its handler has already filled in the error.
      if (!ok) return false;
    }
    // The colour may stand anywhere in the list, so its absence is known only after the last line.
    if (!has_colour_) {
      error_ = {lines.back().number, "the object list has no 'colour'"};
      return false;
    }
    return true;
  }

 private:
  bool models(LineReader& in) {
    if (names_) return in.fail("'models' is given twice");
    // Objects placed earlier would have had their model numbers checked only against 255, not
    // against this set.
    if (out_.objects.Count > 0) return in.fail("'models' must come before the first object");
    Word file;
    if (!in.word("a model set file", file)) return false;
    std::vector<std::string> names;
    std::string why;
    if (!load_names_(file.text, names, why))
      return in.fail("cannot use model set '" + file.text + "': " + why);
    names_ = std::move(names);
    return in.finish();
  }

  bool colour(LineReader& in) {
    if (has_colour_) return in.fail("the colour is given twice");
    long r = 0, g = 0, b = 0;
    if (!in.integer("red", 0, 63, r) || !in.integer("green", 0, 63, g) || !in.integer("blue", 0, 63, b))
      return false;
    out_.colour = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    has_colour_ = true;
    return in.finish();
  }

  // Gives the model's number counted from 1, whether it was written as a number or as a name.
  bool model(LineReader& in, uint8_t& index) {
    Word w;
    if (!in.word("a model (number or name)", w)) return false;
    // Without a model set the only bound is what the one-byte index can hold.
    const std::size_t limit = names_ ? names_->size() : 255;
    // Quotes make a name that starts with a digit possible: an unquoted 3box is taken as a number
    // and refused, while "3box" is looked up.
    if (!w.quoted && !w.text.empty() && std::isdigit(static_cast<unsigned char>(w.text[0]))) {
      long v = 0;
      try_number(w.text, v);
      if (v < 1 || static_cast<std::size_t>(v) > limit)
        return in.fail("model number " + w.text + " is out of range 1.." + std::to_string(limit));
      index = static_cast<uint8_t>(v);
      return true;
    }
    if (!names_) return in.fail("model '" + w.text + "' given by name needs a 'models' line first");
    std::string cp, bad;
    // The set's names are compared in code page 866, so the source text is converted first.
    if (!utf8_to_cp866(w.text, cp, bad))
      return in.fail("model name has a character outside code page 866: " + bad);
    // If two models share a name, the first one wins.
    for (std::size_t i = 0; i < names_->size(); ++i)
      if ((*names_)[i] == cp) {
        index = static_cast<uint8_t>(i + 1);
        return true;
      }
    return in.fail("the model set has no model named '" + w.text + "'");
  }

  // Gives -1 for anything but digits, which the caller's range test then refuses. Testing the size
  // before each new digit keeps v at 1000009 or less, so a long number cannot overflow.
  static void try_number(const std::string& s, long& v) {
    v = 0;
    for (const char c : s) {
      if (!std::isdigit(static_cast<unsigned char>(c)) || v > 100000) {
        v = -1;
        return;
      }
      v = v * 10 + (c - '0');
    }
  }

  // The shared way in for 'object' and 'row', so the limit of 255 covers both together.
  bool place(LineReader& in, uint8_t index, long x, long y, long heading) {
    if (out_.objects.Count >= 255) return in.fail("an object list holds at most 255 objects");
    kestrun::TOneObject& o = out_.objects.Points[out_.objects.Count++];
    o.Index = index;
    o.X = static_cast<int16_t>(x);
    o.Y = static_cast<int16_t>(y);
    // The angle is kept in radians, 64 steps being half of pi, while the original step is saved in
    // headings at the same position as the object.
    o.Alpha = static_cast<double>(heading) * std::numbers::pi / 128;
    out_.headings.push_back(static_cast<uint8_t>(heading));
    return true;
  }

  bool object(LineReader& in) {
    uint8_t index = 0;
    long x = 0, y = 0, heading = 0;
    if (!model(in, index) || !in.integer("x", -32768, 32767, x) || !in.integer("y", -32768, 32767, y) ||
        !in.integer("heading", 0, 255, heading))
      return false;
    return place(in, index, x, y, heading) && in.finish();
  }

  bool row(LineReader& in) {
    uint8_t index = 0;
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0, count = 0, heading = 0;
    if (!model(in, index) || !in.integer("x1", -32768, 32767, x1) || !in.integer("y1", -32768, 32767, y1) ||
        !in.integer("x2", -32768, 32767, x2) || !in.integer("y2", -32768, 32767, y2) ||
        !in.integer("count", 1, 255, count) || !in.integer("heading", 0, 255, heading))
      return false;
    // Spreads the objects evenly with both ends included: from x 0 to 100 with a count of 5 they
    // stand at 0, 25, 50, 75 and 100.
    for (long k = 0; k < count; ++k) {
      // A single object has no spacing to compute; it goes to the first end, which also avoids
      // dividing by zero.
      const double t = count == 1 ? 0.0 : static_cast<double>(k) / static_cast<double>(count - 1);
      const long x = std::lround(static_cast<double>(x1) + static_cast<double>(x2 - x1) * t);
      const long y = std::lround(static_cast<double>(y1) + static_cast<double>(y2 - y1) * t);
      if (!place(in, index, x, y, heading)) return false;
    }
    return in.finish();
  }

  // These three are references, so the arguments must outlive the parser; parse_objects uses it
  // only within one expression.
  const ModelNamesLoader& load_names_;
  ObjectSource& out_;
  SourceError& error_;
  // Empty until a 'models' line is read; that state is what makes model names unusable and numbers
  // run up to 255.
  std::optional<std::vector<std::string>> names_;
  bool has_colour_ = false;
};

}  // namespace

bool parse_objects(const std::vector<SourceLine>& lines, const ModelNamesLoader& load_names,
                   ObjectSource& out, SourceError& error) {
  // Starts from an empty result, because the parser counts objects already in out towards its
  // limits.
  out = ObjectSource{};
  return ObjectParser(load_names, out, error).run(lines);
}

}  // namespace rctool
