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

bool parse_transform(std::string_view s, Affine& out) {
  Affine m;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) ++i;
    if (i >= s.size()) break;
    const std::size_t name_start = i;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    const std::string_view name = s.substr(name_start, i - name_start);
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size() || s[i] != '(') return false;
    const std::size_t close = s.find(')', i);
    if (close == std::string_view::npos) return false;
    NumberScanner in(s.substr(i + 1, close - i - 1));
    std::vector<double> v;
    double x = 0;
    while (in.number(x)) v.push_back(x);
    if (!in.at_end()) return false;
    i = close + 1;
    Affine t;
    const double deg = std::numbers::pi / 180;
    if (name == "matrix" && v.size() == 6) {
      t = {v[0], v[1], v[2], v[3], v[4], v[5]};
    } else if (name == "translate" && (v.size() == 1 || v.size() == 2)) {
      t.e = v[0];
      t.f = v.size() == 2 ? v[1] : 0;
    } else if (name == "scale" && (v.size() == 1 || v.size() == 2)) {
      t.a = v[0];
      t.d = v.size() == 2 ? v[1] : v[0];
    } else if (name == "rotate" && (v.size() == 1 || v.size() == 3)) {
      const double c = std::cos(v[0] * deg), sn = std::sin(v[0] * deg);
      const double cx = v.size() == 3 ? v[1] : 0, cy = v.size() == 3 ? v[2] : 0;
      t = {c, sn, -sn, c, cx - c * cx + sn * cy, cy - sn * cx - c * cy};
    } else if (name == "skewX" && v.size() == 1) {
      t.c = std::tan(v[0] * deg);
    } else if (name == "skewY" && v.size() == 1) {
      t.b = std::tan(v[0] * deg);
    } else {
      return false;
    }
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

bool parse_path(std::string_view d, LineBuilder& b) {
  NumberScanner in(d);
  char cmd = 0;
  Pt cur{}, ctrl{};  // the current point and the last control point (for S and T)
  char last = 0;
  while (!in.at_end()) {
    if (std::isalpha(static_cast<unsigned char>(in.peek()))) {
      cmd = in.peek();
      in.advance();
    } else if (cmd == 0) {
      return false;
    }
    const bool rel = std::islower(static_cast<unsigned char>(cmd));
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    const auto pt = [&](Pt& p) {
      if (!in.number(p.x) || !in.number(p.y)) return false;
      if (rel) p = {p.x + cur.x, p.y + cur.y};
      return true;
    };
    Pt p{}, c1{}, c2{};
    switch (up) {
      case 'Z':
        b.close();
        cur = b.start();
        last = 'Z';
        cmd = 0;  // a number after Z is a mistake
        if (!in.at_end() && !std::isalpha(static_cast<unsigned char>(in.peek()))) return false;
        continue;
      case 'M':
        if (!pt(p)) return false;
        b.move_to(p);
        cur = p;
        cmd = rel ? 'l' : 'L';  // further pairs are lines
        break;
      case 'L':
        if (!pt(p)) return false;
        b.line_to(p);
        cur = p;
        break;
      case 'H': {
        double x = 0;
        if (!in.number(x)) return false;
        cur = {rel ? cur.x + x : x, cur.y};
        b.line_to(cur);
        break;
      }
      case 'V': {
        double y = 0;
        if (!in.number(y)) return false;
        cur = {cur.x, rel ? cur.y + y : y};
        b.line_to(cur);
        break;
      }
      case 'C':
        if (!pt(c1) || !pt(c2) || !pt(p)) return false;
        cubic(b, cur, c1, c2, p);
        ctrl = c2;
        cur = p;
        break;
      case 'S':
        c1 = (last == 'C' || last == 'S') ? Pt{2 * cur.x - ctrl.x, 2 * cur.y - ctrl.y} : cur;
        if (!pt(c2) || !pt(p)) return false;
        cubic(b, cur, c1, c2, p);
        ctrl = c2;
        cur = p;
        break;
      case 'Q':
        if (!pt(c1) || !pt(p)) return false;
        quadratic(b, cur, c1, p);
        ctrl = c1;
        cur = p;
        break;
      case 'T':
        c1 = (last == 'Q' || last == 'T') ? Pt{2 * cur.x - ctrl.x, 2 * cur.y - ctrl.y} : cur;
        if (!pt(p)) return false;
        quadratic(b, cur, c1, p);
        ctrl = c1;
        cur = p;
        break;
      case 'A': {
        double rx = 0, ry = 0, rot = 0;
        bool large = false, sweep = false;
        if (!in.number(rx) || !in.number(ry) || !in.number(rot) || !in.flag(large) || !in.flag(sweep) ||
            !pt(p))
          return false;
        arc(b, cur, rx, ry, rot, large, sweep, p);
        cur = p;
        break;
      }
      default:
        return false;
    }
    last = up == 'M' ? 'M' : up;
  }
  b.finish();
  return true;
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

void XMLCALL start_element(void* data, const char* name, const char** atts) {
  auto& r = *static_cast<Reader*>(data);
  const std::string_view tag = local_name(name);
  if (!r.root_seen) {
    r.root_seen = true;
    if (tag != "svg")
      return r.fail("the document is <" + std::string(tag).substr(0, 40) + ">, not an SVG drawing");
  }
  Affine m = r.transforms.back();
  if (const char* t = attribute(atts, "transform")) {
    Affine own;
    if (!parse_transform(t, own))
      return r.fail("the transform \"" + std::string(t).substr(0, 40) + "\" is not understood");
    m = m.then_after(own);
  }
  r.transforms.push_back(m);
  static constexpr std::array<std::string_view, 8> kHidden = {"defs",   "clipPath", "mask",  "symbol",
                                                              "marker", "pattern",  "title", "metadata"};
  if (r.hidden_depth > 0 || std::find(kHidden.begin(), kHidden.end(), tag) != kHidden.end()) {
    ++r.hidden_depth;
    return;
  }
  LineBuilder b(r.max_piece, r.lines, r.points);
  b.set_transform(m);
  const auto number = [&](const char* att, double& v) {
    const char* s = attribute(atts, att);
    if (s == nullptr) {
      v = 0;
      return true;
    }
    return length_attribute(s, v);
  };
  if (tag == "line") {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!number("x1", x1) || !number("y1", y1) || !number("x2", x2) || !number("y2", y2))
      return r.fail("a <line> with a coordinate that is not a number");
    b.move_to({x1, y1});
    b.line_to({x2, y2});
    b.finish();
  } else if (tag == "polyline" || tag == "polygon") {
    std::vector<Pt> pts;
    const char* s = attribute(atts, "points");
    if (s != nullptr && !parse_points(s, pts))
      return r.fail("a <" + std::string(tag) + "> whose points are not pairs of numbers");
    if (pts.empty()) return;
    b.move_to(pts[0]);
    for (std::size_t i = 1; i < pts.size(); ++i) b.line_to(pts[i]);
    if (tag == "polygon")
      b.close();
    else
      b.finish();
  } else if (tag == "rect") {
    double x = 0, y = 0, w = 0, h = 0;
    if (!number("x", x) || !number("y", y) || !number("width", w) || !number("height", h))
      return r.fail("a <rect> with a size that is not a number");
    if (w <= 0 || h <= 0) return;
    b.move_to({x, y});
    b.line_to({x + w, y});
    b.line_to({x + w, y + h});
    b.line_to({x, y + h});
    b.close();
  } else if (tag == "path") {
    const char* d = attribute(atts, "d");
    if (d != nullptr && !parse_path(d, b))
      return r.fail("the path data \"" + std::string(d).substr(0, 40) + "\" is not understood");
  }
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
