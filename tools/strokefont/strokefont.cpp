// Build-time converter: reads the Hershey Latin (futural.jhf) and Cyrillic (cyrillic.jhf) stroke
// fonts and writes the graphics library's compiled-in glyph table, indexed by code page 866.
//   strokefont FUTURAL.jhf CYRILLIC.jhf OUT.cpp
// The Cyrillic font keeps its letters at Latin positions (a phonetic layout), so each CP866
// letter names the ASCII position that holds it. The converter also:
//   - turns the Cyrillic face (doubled strokes, serifs, bars running past their stems) into
//     single lines that stay legible at 7-pixel capitals;
//   - takes the letters shaped like Latin ones (А В Е К М Н О Р С Т Х а е о р с у х) from
//     the Latin font, so mixed text looks like one face;
//   - builds the letters the font lacks: Й (И with the breve of й), Ё and ё (Е and е with two
//     dots), and э (the font repeats the capital Э there: squeezed to the x-height);
//   - fits every glyph into the font's body, from the cap line (21 units above the baseline) to
//     4 units below it, so that a line of text never inks the rows a menu draws around it:
//     descenders are shortened to the body, the few signs that stand above the cap line
//     (# $ ( ) / [ ] ^ { | } j) are squeezed below it, and Й and Ё get a letter 17 units tall
//     with the breve or the dots in the body's top units; the dots over i, j and ё are single
//     points, so that a row stays free between them and the letter.
// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the U. S.
// National Bureau of Standards; the format of the font data was originally created by James
// Hurt, Cognition, Inc. (the acknowledgement the fonts' licence asks for; the generated table
// carries it too).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "jhf.h"

namespace {

using strokefont::HGlyph;
using strokefont::Point;
using strokefont::read_jhf;
using strokefont::Stroke;

constexpr int kHersheyBaseline = 9;
// The body every glyph must fit, in the table's units (y up from the baseline negative).
constexpr int kCapLine = -21;
constexpr int kDescent = 4;
constexpr int kAccentedCap = -17;  // top of Й and Ё below their accent

// Where each CP866 letter sits in the Cyrillic font (ASCII position of its glyph).
constexpr const char* kCapitals = "ABVGD[HZI?KLMNOPRSTYFX`JQW]$_CU^";  // А..Я; Й is built
constexpr const char* kSmall = "abvgd{hzieklmnoprstyfx%jqw|&~cu}";     // а..я

double length(const Stroke& s) {
  double sum = 0;
  for (size_t i = 1; i < s.size(); ++i) sum += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
  return sum;
}

double distance_to(const Stroke& s, Point p) {
  double best = 1e9;
  for (size_t i = 0; i < s.size(); ++i) {
    const Point a = s[i], b = s[i + 1 < s.size() ? i + 1 : i];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return best;
}

// A stroke that runs along a bar and ends in a small flag (the drop-and-return serif at the
// ends of the arms of Б, Г, Е, Т) becomes the bar alone.
Stroke without_flags(const Stroke& s) {
  size_t bar = s.size();
  int best = 0;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    const int len = std::abs(s[i + 1].x - s[i].x);
    if (s[i].y == s[i + 1].y && len >= 8 && len > best) best = len, bar = i;
  }
  if (bar == s.size()) return s;
  const Point a = s[bar], b = s[bar + 1];
  const int lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
  // Descender tails (д, ц, щ) leave the band between the cap line and the baseline: keep them.
  for (const Point p : s)
    if (std::abs(p.y - a.y) > 7 || p.x < lo - 2 || p.x > hi + 2 || p.y > kHersheyBaseline || p.y < -12)
      return s;
  return {a, b};
}

// A stroke that comes back to a point it left a few points earlier draws a small flag there
// (the top-left serif of Э, З): skip the loop.
Stroke without_loops(const Stroke& s) {
  Stroke out;
  for (size_t i = 0; i < s.size(); ++i) {
    out.push_back(s[i]);
    for (size_t j = std::min(s.size() - 1, i + 4); j > i + 1; --j) {
      if (s[j].x == s[i].x && s[j].y == s[i].y) {
        i = j;
        break;
      }
    }
  }
  return out;
}

// The Cyrillic font is a "complex" face: thick parts are drawn as two strokes one unit apart and
// stems end in serifs. At the library's sizes (2 to 4 pixels per x-height unit of 14) those
// collapse into blots, so the converter keeps one line of each doubled pair and drops the short
// horizontal serifs that a stem ends in, leaving a single-line face like the Latin one.
// The bars that stems hang from (the tops of п, г, л, П) run a few units past the stems: the
// rest of the face's serifs. At the menu's size that overhang is a pixel that makes п read as т;
// each such end is cut back to the stem.
HGlyph bars_cut_to_stems(HGlyph g) {
  constexpr int kOverhang = 4;
  for (size_t i = 0; i < g.strokes.size(); ++i) {
    Stroke& bar = g.strokes[i];
    if (bar.size() != 2 || bar[0].y != bar[1].y) continue;
    if (bar[0].x > bar[1].x) std::swap(bar[0], bar[1]);
    const int y = bar[0].y;
    int lo = bar[0].x, hi = bar[1].x;
    for (size_t j = 0; j < g.strokes.size(); ++j) {
      if (j == i) continue;
      const Stroke& stem = g.strokes[j];
      const auto top = std::min_element(stem.begin(), stem.end(), [](Point a, Point b) { return a.y < b.y; });
      if (top->y != y || (top != stem.begin() && top != stem.end() - 1)) continue;  // hangs from the bar
      if (top->x > bar[0].x && top->x - bar[0].x <= kOverhang) lo = std::max(lo, top->x);
      if (top->x < bar[1].x && bar[1].x - top->x <= kOverhang) hi = std::min(hi, top->x);
    }
    bar[0].x = lo;
    bar[1].x = hi;
  }
  return g;
}

// The strokes that run along a longer one (or an earlier one as long), within 1.5 units at every
// point: the second line of a doubled pair.
std::vector<bool> doubled_strokes(const HGlyph& g) {
  const size_t n = g.strokes.size();
  std::vector<bool> dropped(n, false);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n && !dropped[i]; ++j) {
      if (i == j || dropped[j]) continue;
      const double li = length(g.strokes[i]), lj = length(g.strokes[j]);
      if (lj < li || (lj == li && j > i)) continue;  // only a longer (or earlier) one absorbs it
      if (std::all_of(g.strokes[i].begin(), g.strokes[i].end(),
                      [&](Point p) { return distance_to(g.strokes[j], p) <= 1.5; }))
        dropped[i] = true;
    }
  }
  return dropped;
}

// Stroke `i` is a serif: a horizontal of at most 8 units with an end of another stroke (the
// stem) strictly inside it.
bool is_serif(const HGlyph& g, size_t i) {
  const Stroke& s = g.strokes[i];
  if (s.size() != 2 || s[0].y != s[1].y || std::abs(s[0].x - s[1].x) > 8) return false;
  const int lo = std::min(s[0].x, s[1].x), hi = std::max(s[0].x, s[1].x);
  bool serif = false;
  for (size_t j = 0; j < g.strokes.size(); ++j) {
    if (j == i) continue;
    for (const Point p : {g.strokes[j].front(), g.strokes[j].back()})
      if (p.y == s[0].y && p.x > lo && p.x < hi) serif = true;
  }
  return serif;
}

HGlyph single_line(const HGlyph& g) {
  const size_t n = g.strokes.size();
  std::vector<bool> dropped = doubled_strokes(g);
  for (size_t i = 0; i < n; ++i)
    if (!dropped[i] && is_serif(g, i)) dropped[i] = true;
  HGlyph out{g.left, g.right, {}};
  for (size_t i = 0; i < n; ++i)
    if (!dropped[i]) out.strokes.push_back(without_flags(without_loops(g.strokes[i])));
  return bars_cut_to_stems(std::move(out));
}

// Scales the part of a glyph above the baseline so that its top is at `top` (table units).
HGlyph squeezed_above(HGlyph g, int top) {
  int highest = 0;
  for (const auto& s : g.strokes)
    for (const auto& p : s) highest = std::min(highest, p.y - kHersheyBaseline);
  if (highest >= top) return g;
  for (auto& s : g.strokes)
    for (auto& p : s) {
      const int y = p.y - kHersheyBaseline;
      if (y < 0)
        p.y = kHersheyBaseline + static_cast<int>(std::lround(y * static_cast<double>(top) / highest));
    }
  return g;
}

// Brings a glyph into the body [kCapLine, kDescent]: the part above the baseline is squeezed
// under the cap line, the part below it is shortened to the descent.
HGlyph fitted(HGlyph g) {
  g = squeezed_above(std::move(g), kCapLine);
  int lowest = 0;
  for (const auto& s : g.strokes)
    for (const auto& p : s) lowest = std::max(lowest, p.y - kHersheyBaseline);
  if (lowest <= kDescent) return g;
  for (auto& s : g.strokes)
    for (auto& p : s) {
      const int y = p.y - kHersheyBaseline;
      if (y > 0) p.y = kHersheyBaseline + static_cast<int>(std::lround(y * double{kDescent} / lowest));
    }
  return g;
}

// The dots over i, j and ё are small rings a unit or two across: at the menu's size they would
// round into the row above the stem and join it. Each becomes one point at the ring's top.
HGlyph with_point_dots(HGlyph g) {
  constexpr int kXLine = -14;
  for (auto& s : g.strokes) {
    int x1 = 1000, x2 = -1000, y1 = 1000, y2 = -1000;
    for (const auto& p : s)
      x1 = std::min(x1, p.x), x2 = std::max(x2, p.x), y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
    if (s.size() > 1 && x2 - x1 <= 2 && y2 - y1 <= 2 && y2 - kHersheyBaseline < kXLine)
      s = {{(x1 + x2) / 2, y1}};
  }
  return g;
}

int centre_of(const HGlyph& g) {
  int lo = 1000, hi = -1000;
  for (const auto& s : g.strokes)
    for (const auto& p : s) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  return (lo + hi) / 2;
}

// Two dots, one unit square each, either side of column `centre`, their top at `y` (table units).
std::vector<Stroke> two_dots(int centre, int y) {
  const int hy = y + kHersheyBaseline;
  std::vector<Stroke> out;
  for (const int x : {centre - 4, centre + 3})
    out.push_back({{x, hy}, {x + 1, hy}, {x + 1, hy + 1}, {x, hy + 1}, {x, hy}});
  return out;
}

// A capital with an accent: the letter is lowered to kAccentedCap, the accent strokes are
// flattened into the body's top unit rows, where even 4-pixel text shows them as a row of
// their own.
HGlyph accented_capital(HGlyph letter, const std::vector<Stroke>& accent) {
  HGlyph g = squeezed_above(std::move(letter), kAccentedCap);
  int lo = 1000, hi = -1000;
  for (const auto& s : accent)
    for (const auto& p : s) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
  for (Stroke s : accent) {
    for (auto& p : s) p.y = kHersheyBaseline + kCapLine + (hi > lo && p.y - lo > (hi - lo) / 2 ? 1 : 0);
    g.strokes.push_back(std::move(s));
  }
  return g;
}

using Font = std::vector<HGlyph>;
using Table = std::vector<std::optional<HGlyph>>;  // indexed by code page 866

// A font that holds at least the 95 printable ASCII positions the table is built from, or nullopt
// with the reason told.
std::optional<Font> read_font(const std::string& file) {
  std::string error;
  std::optional<Font> font = read_jhf(file, error);
  if (font && font->size() < 95)
    error = file + ": holds " + std::to_string(font->size()) + " glyphs, 95 are needed (file cut short?)";
  if (!error.empty()) {
    std::cerr << "strokefont: cannot read the Hershey fonts: " << error << "\n";
    return std::nullopt;
  }
  return font;
}

// The Cyrillic font's glyph at an ASCII position, in single lines.
HGlyph cyrillic_at(const Font& cyr, char ascii) {
  return single_line(cyr[static_cast<unsigned char>(ascii) - 32]);
}

// Й: И with the breve of й above it, both inside the body.
HGlyph short_i_capital(const Font& cyr) {
  std::vector<Stroke> breve;
  for (const auto& s : cyrillic_at(cyr, 'e').strokes)
    if (std::all_of(s.begin(), s.end(), [](Point p) { return p.y < -6; })) breve.push_back(s);
  return accented_capital(cyrillic_at(cyr, 'I'), breve);
}

// э: the font repeats the capital at its place; squeeze the capital to the x-height.
HGlyph small_e_from_capital(const Font& cyr) {
  HGlyph g = cyrillic_at(cyr, 'C');
  for (auto& stroke : g.strokes)
    for (auto& p : stroke) {
      p.x = static_cast<int>(std::lround(p.x * 0.8));
      p.y = kHersheyBaseline - static_cast<int>(std::lround((kHersheyBaseline - p.y) * 2 / 3.0));
    }
  g.left = static_cast<int>(std::lround(g.left * 0.8));
  g.right = static_cast<int>(std::lround(g.right * 0.8));
  return g;
}

// ё: е with the dots where the small letters' accents are.
HGlyph small_yo(HGlyph g) {
  for (auto& st : two_dots(centre_of(g), -20)) g.strokes.push_back(std::move(st));
  return g;
}

// The table before fitting: ASCII from the Latin font, the Cyrillic letters, the built ones.
Table glyph_table(const Font& latin, const Font& cyr) {
  Table table(256);
  for (int c = 32; c <= 126; ++c) table[c] = latin[c - 32];
  for (int i = 0; i < 32; ++i) {
    const int cap = 0x80 + i;
    const int small = i < 16 ? 0xA0 + i : 0xE0 + (i - 16);
    if (kCapitals[i] != '?') table[cap] = cyrillic_at(cyr, kCapitals[i]);
    table[small] = cyrillic_at(cyr, kSmall[i]);
  }
  // Letters that have the Latin shapes are taken from the Latin font, so that both alphabets
  // share one stroke weight and mixed text (menus mix them) looks like one face.
  constexpr std::pair<int, char> kLatinShaped[] = {
      {0x80, 'A'}, {0x82, 'B'}, {0x85, 'E'}, {0x8A, 'K'}, {0x8C, 'M'}, {0x8D, 'H'},
      {0x8E, 'O'}, {0x90, 'P'}, {0x91, 'C'}, {0x92, 'T'}, {0x95, 'X'}, {0xA0, 'a'},
      {0xA5, 'e'}, {0xAE, 'o'}, {0xE0, 'p'}, {0xE1, 'c'}, {0xE3, 'y'}, {0xE5, 'x'}};
  for (const auto& [code, ascii] : kLatinShaped) table[code] = latin[ascii - 32];
  table[0x89] = short_i_capital(cyr);
  table[0xED] = small_e_from_capital(cyr);
  table[0xF0] = accented_capital(*table[0x85], two_dots(centre_of(*table[0x85]), kCapLine));  // Ё
  table[0xF1] = small_yo(*table[0xA5]);
  table[0xFF] = latin[0];  // no-break space
  return table;
}

// Fits every glyph into the body and gives it point dots; false (told) when one still leaves it.
bool fit_into_body(Table& table) {
  for (int c = 0; c < 256; ++c) {
    if (!table[c]) continue;
    table[c] = with_point_dots(fitted(std::move(*table[c])));
    for (const auto& st : table[c]->strokes)
      for (const auto& p : st)
        if (p.y - kHersheyBaseline < kCapLine || p.y - kHersheyBaseline > kDescent) {
          std::cerr << "strokefont: glyph " << c << " leaves the body after fitting\n";
          return false;
        }
  }
  return true;
}

// The C++ source of the table: the vertices of every glyph in code order, a pen lift between
// strokes, and the glyph entries pointing into them.
std::string table_source(const Table& table) {
  std::ostringstream verts, glyphs;
  int index = 0;
  for (int c = 0; c < 256; ++c) {
    if (!table[c]) {
      glyphs << "    {false, 0, 0, 0, 0},\n";
      continue;
    }
    const HGlyph& g = *table[c];
    // A few glyphs reach past their left margin: move the margin out to take them in.
    int ink_left = g.left;
    for (const auto& s : g.strokes)
      for (const auto& p : s) ink_left = std::min(ink_left, p.x);
    const int left = std::min(g.left, ink_left);
    const int first = index;
    bool first_stroke = true;
    for (const auto& s : g.strokes) {
      if (!first_stroke) verts << "{kPenUp, 0}, ", ++index;
      first_stroke = false;
      for (const auto& p : s) verts << "{" << p.x << ", " << (p.y - kHersheyBaseline) << "}, ", ++index;
    }
    verts << "\n";
    glyphs << "    {true, " << left << ", " << g.right << ", " << first << ", " << (index - first)
           << "},  // " << c << "\n";
  }
  std::ostringstream out;
  out << "// Generated by tools/strokefont from the Hershey fonts futural and cyrillic; do not edit.\n"
         "// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the\n"
         "// U. S. National Bureau of Standards. The format of the font data was originally created\n"
         "// by James Hurt, Cognition, Inc.\n"
         "#include \"graph/stroke_font.h\"\n\n"
         "namespace graph::font {\nnamespace {\n"
         "constexpr Vertex kVertices[] = {\n"
      << verts.str() << "};\nconstexpr Glyph kGlyphs[256] = {\n"
      << glyphs.str()
      << "};\n}  // namespace\n\n"
         "std::span<const Glyph, 256> glyphs() { return std::span<const Glyph, 256>(kGlyphs); }\n"
         "std::span<const Vertex> vertices() { return kVertices; }\n\n"
         "}  // namespace graph::font\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: strokefont FUTURAL.jhf CYRILLIC.jhf OUT.cpp\n";
    return 2;
  }
  const std::optional<Font> latin = read_font(argv[1]);
  if (!latin) return 1;
  const std::optional<Font> cyr = read_font(argv[2]);
  if (!cyr) return 1;
  Table table = glyph_table(*latin, *cyr);
  if (!fit_into_body(table)) return 1;
  const std::string source = table_source(table);
  std::ofstream out(argv[3]);
  out << source;
  if (!out) {
    std::cerr << "strokefont: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
