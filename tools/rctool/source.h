// The readable text sources that `rctool build` compiles: lines of words, '#' comments, quoted
// names, and the error that names the line where a source went wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rctool {

struct Word {
  std::string text;     // UTF-8 as written, without the quotes
  bool quoted = false;  // written in double quotes (a name, never a keyword)
};

struct SourceLine {
  int number = 0;  // 1-based line number in the file
  std::vector<Word> words;
};

// The first problem found in a source; build stops at it and writes nothing.
struct SourceError {
  int line = 0;  // 0 when the problem is not tied to a line
  std::string message;
};

// Splits a source into its non-empty lines. Fails on an unterminated quote.
bool split_source(std::string_view text, std::vector<SourceLine>& lines, SourceError& error);

// Words of one line, read left to right, with typed accessors that fill `error` (line number and
// what was expected) on failure. A parse step that gets false just passes it on.
class LineReader {
 public:
  LineReader(const SourceLine& line, SourceError& error) : line_(line), error_(error) {}

  bool at_end() const { return next_ >= line_.words.size(); }
  std::size_t remaining() const { return line_.words.size() - next_; }
  const std::string& keyword() const { return line_.words.front().text; }
  int number() const { return line_.number; }

  // An integer within [lo, hi]; `what` names it in the message.
  bool integer(std::string_view what, long lo, long hi, long& out);
  // A real number (for positions in metres).
  bool real(std::string_view what, double& out);
  bool word(std::string_view what, Word& out);
  // A quoted or bare name converted to code page 866, at most max_length characters.
  bool name(std::string_view what, std::size_t max_length, std::string& cp866);
  // Peeks at the next word without taking it.
  const Word* peek() const { return at_end() ? nullptr : &line_.words[next_]; }
  void skip() { ++next_; }
  // Fails when words are left over.
  bool finish();
  bool fail(std::string message);

 private:
  const SourceLine& line_;
  SourceError& error_;
  std::size_t next_ = 1;  // word 0 is the keyword
};

// UTF-8 to code page 866; false (with the offending character in `bad`) when the page lacks one.
bool utf8_to_cp866(std::string_view utf8, std::string& cp866, std::string& bad);

}  // namespace rctool
