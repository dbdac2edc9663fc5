// The SVG reader (see svg.h): expat walks the elements; path data, point lists and transforms are
// parsed here.
#include "trackbuild/svg.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace trackbuild {

namespace {

// An affine map (a c e / b d f), as SVG writes matrix(a b c d e f).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Pt apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // This map after `o` (o applied first).
  Affine then_after(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
  }
};

// Numbers as SVG writes them: "-1.5e3", ".5.5" (two numbers), separated by spaces or commas.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view s) : s_(s) {}
  void skip_separators() {
    while (i_ < s_.size() && (std::isspace(static_cast<unsigned char>(s_[i_])) || s_[i_] == ',')) ++i_;
  }
  bool at_end() {
    skip_separators();
    return i_ >= s_.size();
  }
  char peek() {
    skip_separators();
    return i_ < s_.size() ? s_[i_] : '\0';
  }
  void advance() { ++i_; }
  bool next_is_number() {
    const char c = peek();
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
  }
  bool number(double& out) {
    skip_separators();
    const std::size_t start = i_;
    if (i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '+')) ++i_;
    bool digits = false;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_, digits = true;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_, digits = true;
    }
    if (!digits) {
      i_ = start;
      return false;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      std::size_t j = i_ + 1;
      if (j < s_.size() && (s_[j] == '-' || s_[j] == '+')) ++j;
      if (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) {
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
        i_ = j;
      }
    }
    const std::string text(s_.substr(start, i_ - start));
    out = std::strtod(text.c_str(), nullptr);
    return std::isfinite(out);
  }
  // An arc's flag: one character 0 or 1, which may stand right before the next number.
  bool flag(bool& out) {
    const char c = peek();
    if (c != '0' && c != '1') return false;
    out = c == '1';
    ++i_;
    return true;
  }
  std::string_view rest() const { return s_.substr(std::min(i_, s_.size())); }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

// One transform function of a transform list: its name and the numbers in its brackets.
struct TransformItem {
  std::string_view name;
  std::vector<double> args;
};

// Reads the item at `i` (after any separators) and moves `i` past it; false when it is not
// a name followed by a bracketed list of numbers.
bool read_transform_item(std::string_view s, std::size_t& i, TransformItem& item) {
  const std::size_t name_start = i;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
  item.name = s.substr(name_start, i - name_start);
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  if (i >= s.size() || s[i] != '(') return false;
  const std::size_t close = s.find(')', i);
  if (close == std::string_view::npos) return false;
  NumberScanner in(s.substr(i + 1, close - i - 1));
  item.args.clear();
  double x = 0;
  while (in.number(x)) item.args.push_back(x);
  i = close + 1;
  return in.at_end();
}

constexpr double kDegree = std::numbers::pi / 180;

Affine matrix_transform(const std::vector<double>& v) {
  return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

Affine translate_transform(const std::vector<double>& v) {
  Affine t;
  t.e = v[0];
  t.f = v.size() == 2 ? v[1] : 0;
  return t;
}

Affine scale_transform(const std::vector<double>& v) {
  Affine t;
  t.a = v[0];
  t.d = v.size() == 2 ? v[1] : v[0];
  return t;
}

// A turn by v[0] degrees, about (v[1], v[2]) when they are given, else about the origin.
Affine rotate_transform(const std::vector<double>& v) {
  const double c = std::cos(v[0] * kDegree), sn = std::sin(v[0] * kDegree);
  const double cx = v.size() == 3 ? v[1] : 0, cy = v.size() == 3 ? v[2] : 0;
  return {c, sn, -sn, c, cx - c * cx + sn * cy, cy - sn * cx - c * cy};
}

Affine skew_x_transform(const std::vector<double>& v) {
  Affine t;
  t.c = std::tan(v[0] * kDegree);
  return t;
}

Affine skew_y_transform(const std::vector<double>& v) {
  Affine t;
  t.b = std::tan(v[0] * kDegree);
  return t;
}

// The transform functions: the counts of numbers each takes (one or the other) and its map.
struct TransformKind {
  std::string_view name;
  std::size_t count, other_count;
  Affine (*make)(const std::vector<double>&);
};
constexpr std::array<TransformKind, 6> kTransformKinds = {{
    {"matrix", 6, 6, matrix_transform},
    {"translate", 1, 2, translate_transform},
    {"scale", 1, 2, scale_transform},
    {"rotate", 1, 3, rotate_transform},
    {"skewX", 1, 1, skew_x_transform},
    {"skewY", 1, 1, skew_y_transform},
}};

// The map of one item; false for an unknown name or a wrong count of numbers.
bool item_transform(const TransformItem& item, Affine& out) {
  for (const TransformKind& k : kTransformKinds) {
    if (k.name != item.name) continue;
    if (item.args.size() != k.count && item.args.size() != k.other_count) return false;
    out = k.make(item.args);
    return true;
  }
  return false;
}

bool parse_transform(std::string_view s, Affine& out) {
  Affine m;
  std::size_t i = 0;
  TransformItem item;
  while (i < s.size()) {
    while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) ++i;
    if (i >= s.size()) break;
    Affine t;
    if (!read_transform_item(s, i, item) || !item_transform(item, t)) return false;
    m = m.then_after(t);
  }
  out = m;
  return true;
}

// Builds the lines of one element in user units, then maps them.
class LineBuilder {
 public:
  LineBuilder(double max_piece, std::vector<SvgLine>& out, std::size_t& points)
      : max_piece_(max_piece), out_(out), points_(points) {}

  void move_to(Pt p) {
    flush(false);
    current_ = {p};
  }
  void line_to(Pt p) {
    if (current_.empty()) current_.push_back(last_start_);
    current_.push_back(p);
    ++points_;
  }
  void close() { flush(true); }
  void finish() { flush(false); }
  // Pieces for a curve whose control polygon is `length` long.
  int pieces(double length) const {
    return std::clamp(static_cast<int>(std::ceil(length / max_piece_)), 1, 1000);
  }
  Pt last() const { return current_.empty() ? last_start_ : current_.back(); }
  Pt start() const { return current_.empty() ? last_start_ : current_.front(); }
  void set_transform(const Affine& m) { m_ = m; }

 private:
  void flush(bool closed) {
    if (!current_.empty()) last_start_ = current_.front();
    // A closing point on the first one is dropped: closed lines do not repeat it.
    if (closed && current_.size() > 2 && current_.front().x == current_.back().x &&
        current_.front().y == current_.back().y)
      current_.pop_back();
    // Points that repeat the one before make no leg.
    std::vector<Pt> pts;
    for (const Pt p : current_) {
      const Pt q = m_.apply(p);
      if (pts.empty() || pts.back().x != q.x || pts.back().y != q.y) pts.push_back(q);
    }
    if (pts.size() >= 2) out_.push_back({std::move(pts), closed && current_.size() >= 3});
    current_.clear();
  }

  double max_piece_;
  std::vector<SvgLine>& out_;
  std::size_t& points_;
  std::vector<Pt> current_;
  Pt last_start_{};
  Affine m_;
};

double dist(Pt a, Pt b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

void cubic(LineBuilder& b, Pt p0, Pt p1, Pt p2, Pt p3) {
  const int n = b.pieces(dist(p0, p1) + dist(p1, p2) + dist(p2, p3));
  for (int k = 1; k <= n; ++k) {
    const double t = static_cast<double>(k) / n, u = 1 - t;
    b.line_to({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
               u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
  }
}

void quadratic(LineBuilder& b, Pt p0, Pt p1, Pt p2) {
  const int n = b.pieces(dist(p0, p1) + dist(p1, p2));
  for (int k = 1; k <= n; ++k) {
    const double t = static_cast<double>(k) / n, u = 1 - t;
    b.line_to(
        {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
  }
}

// The elliptical arc from p0 to p1 by its end-point parameters, through its centre form.
void arc(LineBuilder& b, Pt p0, double rx, double ry, double phi_deg, bool large, bool sweep, Pt p1) {
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx == 0 || ry == 0 || (p0.x == p1.x && p0.y == p1.y)) {
    b.line_to(p1);
    return;
  }
  const double phi = phi_deg * std::numbers::pi / 180, cp = std::cos(phi), sp = std::sin(phi);
  const double dx = (p0.x - p1.x) / 2, dy = (p0.y - p1.y) / 2;
  const double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double co = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
  if (large == sweep) co = -co;
  const double cx1 = co * rx * y1 / ry, cy1 = -co * ry * x1 / rx;
  const double cx = cp * cx1 - sp * cy1 + (p0.x + p1.x) / 2, cy = sp * cx1 + cp * cy1 + (p0.y + p1.y) / 2;
  const auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  const double t1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
  double dt = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
  if (!sweep && dt > 0) dt -= 2 * std::numbers::pi;
  if (sweep && dt < 0) dt += 2 * std::numbers::pi;
  const int n = b.pieces(std::fabs(dt) * std::max(rx, ry));
  for (int k = 1; k <= n; ++k) {
    const double t = t1 + dt * k / n;
    const double ex = rx * std::cos(t), ey = ry * std::sin(t);
    b.line_to(k == n ? p1 : Pt{cp * ex - sp * ey + cx, sp * ex + cp * ey + cy});
  }
}

// Reads path data command by command into a LineBuilder. A command letter may be left out
// before a repeat of the same command; each command's step reads its numbers and is false when
// they are not there.
class PathReader {
 public:
  PathReader(std::string_view d, LineBuilder& b) : in_(d), b_(b) {}

  bool read() {
    while (!in_.at_end()) {
      if (!take_letter() || !command()) return false;
    }
    b_.finish();
    return true;
  }

 private:
  // A new command letter, or the last command again; false for numbers before any command.
  bool take_letter() {
    if (std::isalpha(static_cast<unsigned char>(in_.peek()))) {
      cmd_ = in_.peek();
      in_.advance();
      return true;
    }
    return cmd_ != 0;
  }

  bool command() {
    struct Command {
      char letter;
      bool (PathReader::*step)();
    };
    static constexpr std::array<Command, 10> kCommands = {{
        {'Z', &PathReader::close_path},
        {'M', &PathReader::move},
        {'L', &PathReader::line},
        {'H', &PathReader::horizontal},
        {'V', &PathReader::vertical},
        {'C', &PathReader::cubic_to},
        {'S', &PathReader::smooth_cubic_to},
        {'Q', &PathReader::quadratic_to},
        {'T', &PathReader::smooth_quadratic_to},
        {'A', &PathReader::arc_to},
    }};
    rel_ = std::islower(static_cast<unsigned char>(cmd_));
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd_)));
    for (const Command& c : kCommands) {
      if (c.letter != up) continue;
      if (!(this->*c.step)()) return false;
      last_ = up;
      return true;
    }
    return false;
  }

  // A coordinate pair; a lower-case command's is relative to the current point.
  bool point(Pt& p) {
    if (!in_.number(p.x) || !in_.number(p.y)) return false;
    if (rel_) p = {p.x + cur_.x, p.y + cur_.y};
    return true;
  }
  // The first control point of a smooth curve: the last one mirrored through the current point
  // when the command before was a curve of the same order, else the current point.
  Pt mirrored_control(char curve, char smooth) const {
    return (last_ == curve || last_ == smooth) ? Pt{2 * cur_.x - ctrl_.x, 2 * cur_.y - ctrl_.y} : cur_;
  }

  bool close_path() {
    b_.close();
    cur_ = b_.start();
    cmd_ = 0;  // a number after Z is a mistake
    return in_.at_end() || std::isalpha(static_cast<unsigned char>(in_.peek()));
  }
  bool move() {
    Pt p{};
    if (!point(p)) return false;
    b_.move_to(p);
    cur_ = p;
    cmd_ = rel_ ? 'l' : 'L';  // further pairs are lines
    return true;
  }
  bool line() {
    Pt p{};
    if (!point(p)) return false;
    b_.line_to(p);
    cur_ = p;
    return true;
  }
  bool horizontal() {
    double x = 0;
    if (!in_.number(x)) return false;
    cur_ = {rel_ ? cur_.x + x : x, cur_.y};
    b_.line_to(cur_);
    return true;
  }
  bool vertical() {
    double y = 0;
    if (!in_.number(y)) return false;
    cur_ = {cur_.x, rel_ ? cur_.y + y : y};
    b_.line_to(cur_);
    return true;
  }
  bool cubic_to() {
    Pt c1{}, c2{}, p{};
    if (!point(c1) || !point(c2) || !point(p)) return false;
    return cubic_through(c1, c2, p);
  }
  bool smooth_cubic_to() {
    const Pt c1 = mirrored_control('C', 'S');
    Pt c2{}, p{};
    if (!point(c2) || !point(p)) return false;
    return cubic_through(c1, c2, p);
  }
  bool cubic_through(Pt c1, Pt c2, Pt p) {
    cubic(b_, cur_, c1, c2, p);
    ctrl_ = c2;
    cur_ = p;
    return true;
  }
  bool quadratic_to() {
    Pt c1{}, p{};
    if (!point(c1) || !point(p)) return false;
    return quadratic_through(c1, p);
  }
  bool smooth_quadratic_to() {
    const Pt c1 = mirrored_control('Q', 'T');
    Pt p{};
    if (!point(p)) return false;
    return quadratic_through(c1, p);
  }
  bool quadratic_through(Pt c1, Pt p) {
    quadratic(b_, cur_, c1, p);
    ctrl_ = c1;
    cur_ = p;
    return true;
  }
  bool arc_to() {
    double rx = 0, ry = 0, rot = 0;
    bool large = false, sweep = false;
    Pt p{};
    if (!in_.number(rx) || !in_.number(ry) || !in_.number(rot) || !in_.flag(large) || !in_.flag(sweep) ||
        !point(p))
      return false;
    arc(b_, cur_, rx, ry, rot, large, sweep, p);
    cur_ = p;
    return true;
  }

  NumberScanner in_;
  LineBuilder& b_;
  char cmd_ = 0;  // the command in force, 0 before the first and after Z
  bool rel_ = false;
  Pt cur_{}, ctrl_{};  // the current point and the last control point (for S and T)
  char last_ = 0;      // the command before, upper case
};

bool parse_path(std::string_view d, LineBuilder& b) {
  return PathReader(d, b).read();
}

bool parse_points(std::string_view s, std::vector<Pt>& out) {
  NumberScanner in(s);
  Pt p;
  while (!in.at_end()) {
    if (!in.number(p.x) || !in.number(p.y)) return false;
    out.push_back(p);
  }
  return true;
}

// A length attribute: a number, perhaps with "px" after it (other units are taken as user units).
bool length_attribute(const char* value, double& out) {
  NumberScanner in(value);
  if (!in.number(out)) return false;
  const std::string_view rest = in.rest();
  return rest.empty() || rest == "px" || std::all_of(rest.begin(), rest.end(), [](char c) {
           return std::isalpha(static_cast<unsigned char>(c)) || std::isspace(static_cast<unsigned char>(c));
         });
}

struct Reader {
  double max_piece = 5;
  std::vector<SvgLine> lines;
  std::size_t points = 0;
  std::vector<Affine> transforms{Affine{}};  // one for every open element
  int hidden_depth = 0;                      // inside <defs> and the like: nothing is drawn
  bool root_seen = false;
  std::string error;
  XML_Parser parser = nullptr;

  void fail(const std::string& what) {
    if (error.empty()) error = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " + what;
    XML_StopParser(parser, XML_FALSE);
  }
};

std::string_view local_name(const char* name) {
  const std::string_view n(name);
  const auto colon = n.rfind(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

const char* attribute(const char** atts, std::string_view name) {
  for (int i = 0; atts[i] != nullptr; i += 2)
    if (local_name(atts[i]) == name) return atts[i + 1];
  return nullptr;
}

// A number attribute of a shape, 0 when it is left out; false when it is not a length.
bool number_attribute(const char** atts, const char* name, double& v) {
  const char* s = attribute(atts, name);
  if (s == nullptr) {
    v = 0;
    return true;
  }
  return length_attribute(s, v);
}

// One drawn element: what its shape's reader needs. A reader is false when it has failed the
// reading.
struct Element {
  Reader& r;
  std::string_view tag;
  const char** atts;
  LineBuilder& b;
};

bool read_line(Element& e) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!number_attribute(e.atts, "x1", x1) || !number_attribute(e.atts, "y1", y1) ||
      !number_attribute(e.atts, "x2", x2) || !number_attribute(e.atts, "y2", y2)) {
    e.r.fail("a <line> with a coordinate that is not a number");
    return false;
  }
  e.b.move_to({x1, y1});
  e.b.line_to({x2, y2});
  e.b.finish();
  return true;
}

// A <polyline>, or a <polygon>, which closes.
bool read_points(Element& e) {
  std::vector<Pt> pts;
  const char* s = attribute(e.atts, "points");
  if (s != nullptr && !parse_points(s, pts)) {
    e.r.fail("a <" + std::string(e.tag) + "> whose points are not pairs of numbers");
    return false;
  }
  if (pts.empty()) return true;
  e.b.move_to(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) e.b.line_to(pts[i]);
  if (e.tag == "polygon")
    e.b.close();
  else
    e.b.finish();
  return true;
}

bool read_rect(Element& e) {
  double x = 0, y = 0, w = 0, h = 0;
  if (!number_attribute(e.atts, "x", x) || !number_attribute(e.atts, "y", y) ||
      !number_attribute(e.atts, "width", w) || !number_attribute(e.atts, "height", h)) {
    e.r.fail("a <rect> with a size that is not a number");
    return false;
  }
  if (w <= 0 || h <= 0) return true;
  e.b.move_to({x, y});
  e.b.line_to({x + w, y});
  e.b.line_to({x + w, y + h});
  e.b.line_to({x, y + h});
  e.b.close();
  return true;
}

bool read_path(Element& e) {
  const char* d = attribute(e.atts, "d");
  if (d == nullptr || parse_path(d, e.b)) return true;
  e.r.fail("the path data \"" + std::string(d).substr(0, 40) + "\" is not understood");
  return false;
}

// The elements that draw lines, each with its reader; the rest draw nothing of their own.
struct ShapeKind {
  std::string_view tag;
  bool (*read)(Element&);
};
constexpr std::array<ShapeKind, 5> kShapeKinds = {{
    {"line", read_line},
    {"polyline", read_points},
    {"polygon", read_points},
    {"rect", read_rect},
    {"path", read_path},
}};

// The elements whose content is not drawn where it stands.
constexpr std::array<std::string_view, 8> kHidden = {"defs",   "clipPath", "mask",  "symbol",
                                                     "marker", "pattern",  "title", "metadata"};

// The map of an element: its parent's after its own transform attribute; false (the reading
// failed) when that is not understood.
bool element_transform(Reader& r, const char** atts, Affine& m) {
  m = r.transforms.back();
  const char* t = attribute(atts, "transform");
  if (t == nullptr) return true;
  Affine own;
  if (!parse_transform(t, own)) {
    r.fail("the transform \"" + std::string(t).substr(0, 40) + "\" is not understood");
    return false;
  }
  m = m.then_after(own);
  return true;
}

void XMLCALL start_element(void* data, const char* name, const char** atts) {
  auto& r = *static_cast<Reader*>(data);
  const std::string_view tag = local_name(name);
  if (!r.root_seen) {
    r.root_seen = true;
    if (tag != "svg")
      return r.fail("the document is <" + std::string(tag).substr(0, 40) + ">, not an SVG drawing");
  }
  Affine m;
  if (!element_transform(r, atts, m)) return;
  r.transforms.push_back(m);
  if (r.hidden_depth > 0 || std::find(kHidden.begin(), kHidden.end(), tag) != kHidden.end()) {
    ++r.hidden_depth;
    return;
  }
  const auto shape =
      std::find_if(kShapeKinds.begin(), kShapeKinds.end(), [&](const ShapeKind& k) { return k.tag == tag; });
  if (shape == kShapeKinds.end()) return;
  LineBuilder b(r.max_piece, r.lines, r.points);
  b.set_transform(m);
  Element e{r, tag, atts, b};
  if (!shape->read(e)) return;
  if (r.points > kMaxSvgPoints) r.fail("more than " + std::to_string(kMaxSvgPoints) + " points");
}

void XMLCALL end_element(void* data, const char*) {
  auto& r = *static_cast<Reader*>(data);
  if (r.hidden_depth > 0) --r.hidden_depth;
  if (r.transforms.size() > 1) r.transforms.pop_back();
}

}  // namespace

std::optional<std::vector<SvgLine>> read_svg(std::string_view text, std::string& error, double max_piece) {
  if (text.size() > kMaxSvgBytes) {
    error = "the drawing is larger than " + std::to_string(kMaxSvgBytes >> 20) + " MB";
    return std::nullopt;
  }
  Reader r;
  r.max_piece = max_piece > 0 ? max_piece : 5;
  XML_Parser p = XML_ParserCreate(nullptr);
  if (p == nullptr) {
    error = "out of memory";
    return std::nullopt;
  }
  r.parser = p;
  XML_SetUserData(p, &r);
  XML_SetElementHandler(p, start_element, end_element);
  const XML_Status status = XML_Parse(p, text.data(), static_cast<int>(text.size()), XML_TRUE);
  if (status != XML_STATUS_OK && r.error.empty())
    r.error = "line " + std::to_string(XML_GetCurrentLineNumber(p)) + ": " +
              XML_ErrorString(XML_GetErrorCode(p)) + " (not a well-formed drawing)";
  XML_ParserFree(p);
  if (r.error.empty() && !r.root_seen) r.error = "no <svg> element: not an SVG drawing";
  if (!r.error.empty()) {
    error = r.error;
    return std::nullopt;
  }
  return std::move(r.lines);
}

}  // namespace trackbuild
