// The first-person view (see view3d.h).
#include "kestrun_later/view3d.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "kestrun_later/bus_shape.h"
#include "kestrun_later/palette16.h"

namespace kestrun_later {

namespace {

constexpr double kNear = 0.25;              // lines and walls are cut at this depth
constexpr double kFogStart = 0.3 * kSight;  // nearer than this a surface shows its own colour
constexpr double kSeamSpacing = 4.0;        // metres between the dark seams of a wall
constexpr double kSeamWidth = 0.35;
constexpr double kCentre = kViewWidth / 2.0;

// The 4x4 ordered dither: a pixel shows the sky colour where its threshold is below the fog level.
constexpr std::array<uint8_t, 16> kBayer = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// Fog level 0..16 of a depth.
int fog_level(double z) {
  if (!(z > kFogStart)) return 0;
  const double f = (z - kFogStart) / (kSight - kFogStart);
  return f >= 1 ? 16 : static_cast<int>(f * 16);
}

uint8_t fogged(uint8_t colour, int level, int x, int y) {
  return kBayer[static_cast<std::size_t>((y & 3) * 4 + (x & 3))] < level ? uint8_t{kSky} : colour;
}

// The stripes painted across walls from the foot up (set where the face colour shows).
constexpr std::array<bool, 12> kBands = {true,  true, false, true,  true, true,
                                         false, true, true,  false, true, true};

double squared_distance_to_segment(double px, double py, double ax, double ay, double bx, double by) {
  const double ex = bx - ax, ey = by - ay, len2 = ex * ex + ey * ey;
  double t = len2 > 0 ? ((px - ax) * ex + (py - ay) * ey) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = ax + t * ex - px, dy = ay + t * ey - py;
  return dx * dx + dy * dy;
}

}  // namespace

Eye driver_eye(double X, double Y, double Angle, double LFor) {
  const double ahead = std::max(0.0, LFor - 1.0);
  return {X + std::cos(Angle) * ahead, Y + std::sin(Angle) * ahead, Angle};
}

// --- TrackCells ---

void TrackCells::build(const later::TTrack& track) {
  made_from_ = track.Segments;
  objects_from_ = track.Objects;
  made_ = true;
  const std::size_t cells = static_cast<std::size_t>(kCells) * kCells;
  const auto cell_of = [](int x, int y) {
    return static_cast<std::size_t>(std::clamp(y, 0, int{later::kMaxCoord}) / kCell * kCells +
                                    std::clamp(x, 0, int{later::kMaxCoord}) / kCell);
  };
  // A segment is listed in every cell its bounding box touches, an object in the cell of its anchor.
  const auto each_segment_cell = [&](auto&& fn) {
    for (std::size_t i = 0; i < made_from_.size(); ++i) {
      const later::TSegment& s = made_from_[i];
      const int cx1 = std::min(s.X1, s.X2) / kCell, cx2 = std::max(s.X1, s.X2) / kCell;
      const int cy1 = std::min(s.Y1, s.Y2) / kCell, cy2 = std::max(s.Y1, s.Y2) / kCell;
      for (int cy = cy1; cy <= cy2; ++cy)
        for (int cx = cx1; cx <= cx2; ++cx) fn(static_cast<std::size_t>(cy * kCells + cx), i);
    }
  };
  seg_start_.assign(cells + 1, 0);
  each_segment_cell([&](std::size_t c, std::size_t) { ++seg_start_[c + 1]; });
  for (std::size_t c = 1; c <= cells; ++c) seg_start_[c] += seg_start_[c - 1];
  seg_entries_.assign(seg_start_.back(), 0);
  std::vector<uint32_t> next(seg_start_.begin(), seg_start_.end() - 1);
  each_segment_cell(
      [&](std::size_t c, std::size_t i) { seg_entries_[next[c]++] = static_cast<uint16_t>(i); });

  obj_start_.assign(cells + 1, 0);
  for (const later::TObject& o : objects_from_) ++obj_start_[cell_of(o.X, o.Y) + 1];
  for (std::size_t c = 1; c <= cells; ++c) obj_start_[c] += obj_start_[c - 1];
  obj_entries_.assign(obj_start_.back(), 0);
  next.assign(obj_start_.begin(), obj_start_.end() - 1);
  for (std::size_t i = 0; i < objects_from_.size(); ++i) {
    const later::TObject& o = objects_from_[i];
    obj_entries_[next[cell_of(o.X, o.Y)]++] = static_cast<uint16_t>(i);
  }
  seg_stamp_.assign(made_from_.size(), 0);
  obj_stamp_.assign(objects_from_.size(), 0);
  stamp_ = 0;
}

void TrackCells::near(const later::TTrack& track, double x, double y, double r,
                      std::vector<uint16_t>& segments, std::vector<uint16_t>& objects) {
  const bool same = made_ && track.Segments == made_from_ && track.Objects.size() == objects_from_.size() &&
                    std::equal(track.Objects.begin(), track.Objects.end(), objects_from_.begin(),
                               [](const later::TObject& a, const later::TObject& b) {
                                 return a.Model == b.Model && a.X == b.X && a.Y == b.Y &&
                                        (a.Angle == b.Angle || (std::isnan(a.Angle) && std::isnan(b.Angle)));
                               });
  if (!same) build(track);
  segments.clear();
  objects.clear();
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (++stamp_ == 0) {
    std::fill(seg_stamp_.begin(), seg_stamp_.end(), 0);
    std::fill(obj_stamp_.begin(), obj_stamp_.end(), 0);
    stamp_ = 1;
  }
  // Cells are clamped as reals first: a far eye must not make an integer out of range.
  const auto cell = [](double v) {
    return static_cast<int>(std::clamp(std::floor(v / kCell), 0.0, static_cast<double>(kCells - 1)));
  };
  const int cx1 = cell(x - r), cx2 = cell(x + r), cy1 = cell(y - r), cy2 = cell(y + r);
  for (int cy = cy1; cy <= cy2; ++cy)
    for (int cx = cx1; cx <= cx2; ++cx) {
      const auto c = static_cast<std::size_t>(cy * kCells + cx);
      for (uint32_t k = seg_start_[c]; k < seg_start_[c + 1]; ++k) {
        const uint16_t i = seg_entries_[k];
        if (seg_stamp_[i] == stamp_) continue;
        seg_stamp_[i] = stamp_;
        segments.push_back(i);
      }
      for (uint32_t k = obj_start_[c]; k < obj_start_[c + 1]; ++k) {
        const uint16_t i = obj_entries_[k];
        if (obj_stamp_[i] == stamp_) continue;
        obj_stamp_[i] = stamp_;
        objects.push_back(i);
      }
    }
  std::sort(segments.begin(), segments.end());  // the track's own order
}

// --- WorldView ---

struct WorldView::Camera {
  double ex, ey, c, s;
  // Sideways (to the right) and depth of a world point.
  void to_eye(double x, double y, double& xe, double& ze) const {
    const double dx = x - ex, dy = y - ey;
    xe = -dx * s + dy * c;
    ze = dx * c + dy * s;
  }
};

void WorldView::make_background() {
  // The sky, and the floor fading into it below the horizon: the same every frame, made once.
  if (background_.empty()) {
    constexpr int kBand = 24;  // rows below the horizon where the floor fades into the sky
    background_.assign(static_cast<std::size_t>(kViewWidth) * kViewHeight, kSky);
    for (int y = kHorizon; y < kViewHeight; ++y) {
      const int level = y - kHorizon >= kBand ? 0 : 16 - (y - kHorizon) * 16 / kBand;
      for (int x = 0; x < kViewWidth; ++x)
        background_[static_cast<std::size_t>(y) * kViewWidth + static_cast<std::size_t>(x)] =
            fogged(kFloor, level, x, y);
    }
  }
}

void WorldView::record_wall(const Camera& cam, const later::TSegment& seg, bool high) {
  double xe1, ze1, xe2, ze2;
  cam.to_eye(seg.X1, seg.Y1, xe1, ze1);
  cam.to_eye(seg.X2, seg.Y2, xe2, ze2);
  if (ze1 < kNear && ze2 < kNear) return;
  double u1 = 0, u2 = std::hypot(static_cast<double>(seg.X2) - seg.X1, static_cast<double>(seg.Y2) - seg.Y1);
  if (ze1 < kNear) {
    const double t = (kNear - ze1) / (ze2 - ze1);
    xe1 += t * (xe2 - xe1);
    u1 += t * (u2 - u1);
    ze1 = kNear;
  } else if (ze2 < kNear) {
    const double t = (kNear - ze2) / (ze1 - ze2);
    xe2 += t * (xe1 - xe2);
    u2 += t * (u1 - u2);
    ze2 = kNear;
  }
  double sx1 = kCentre + kFocal * xe1 / ze1, sx2 = kCentre + kFocal * xe2 / ze2;
  double i1 = 1 / ze1, i2 = 1 / ze2;
  if (sx1 > sx2) {
    std::swap(sx1, sx2);
    std::swap(i1, i2);
    std::swap(u1, u2);
  }
  if (sx2 < 0 || sx1 >= kViewWidth) return;
  const double width = sx2 - sx1;
  int c0 = static_cast<int>(std::ceil(sx1 - 0.5)), c1 = static_cast<int>(std::floor(sx2 - 0.5));
  if (c1 < c0) c0 = c1 = static_cast<int>(std::floor(sx1));  // thinner than a column: the one it lies in
  c0 = std::max(c0, 0);
  c1 = std::min(c1, kViewWidth - 1);
  const double uz1 = u1 * i1, uz2 = u2 * i2;
  for (int c = c0; c <= c1; ++c) {
    const double t = width > 1e-9 ? std::clamp((c + 0.5 - sx1) / width, 0.0, 1.0) : 0.0;
    const double inv = i1 + t * (i2 - i1);
    const auto k = static_cast<std::size_t>(c);
    const bool nearest = inv > near_inv_[k], nearest_high = high && inv > high_inv_[k];
    if (!nearest && !nearest_high) continue;  // hidden: its place along the wall is not needed
    const float u = static_cast<float>((uz1 + t * (uz2 - uz1)) / inv);
    if (nearest) {
      near_inv_[k] = static_cast<float>(inv);
      near_high_[k] = high;
      near_u_[k] = u;
    }
    if (nearest_high) {
      high_inv_[k] = static_cast<float>(inv);
      high_u_[k] = u;
    }
  }
}

namespace {

// floor() of a value worked out the quick way (`approx`, without a division) as the exact way
// (`exact()`) gives it: the two differ in their last bits only, which change the floor only when a
// whole number lies within a hair of the value; only then is the exact value worked out.
template <class Exact>
double floor_as(double approx, Exact&& exact) {
  constexpr double kHair = 1e-9;
  if (std::fabs(approx) < 1e9) {  // rows and bands: the floor by a conversion to a whole number
    const auto whole = static_cast<double>(static_cast<int64_t>(approx));
    const double f = whole > approx ? whole - 1 : whole;
    const double hair = kHair * (1 + std::fabs(approx));
    if (approx - f > hair && f + 1 - approx > hair) return f;
  }
  return std::floor(exact());
}

// fog_level(1 / inv) given the depth z = 1 / inv.
int fog_level_of(double z) {
  if (!(z > kFogStart)) return 0;
  constexpr double kRange = kSight - kFogStart;
  const double level = floor_as((z - kFogStart) * (16 / kRange), [&] {
    const double f = (z - kFogStart) / kRange;
    return f >= 1 ? 16.0 : f * 16;
  });
  return static_cast<int>(std::min(level, 16.0));
}

// The painted part of one wall column: rows y0..y1, the top row the wall's dark edge, below it the
// stripes counted from the wall's own foot. The stripes alternate between the face colour and the
// shade; `ends` are the last rows of the face, shade, face, ... runs before the last face run (a
// run is empty where its end is the end before it).
struct WallPart {
  bool painted = false;
  int y0 = 0, y1 = 0;
  uint8_t level = 0;
  bool seam = false;  // the whole column in the shade
  std::array<int, 6> ends{};
};

// The bands whose last row ends a run: the face runs are bands 11-10, 8-7, 5-3 and 1-0, the shade
// runs 9, 6 and 2.
constexpr std::array<int, 6> kRunEndBands = {10, 9, 7, 6, 3, 2};

// A wall's height, and (near enough) the bands a row and the rows a band at a depth of 1 m.
struct WallHeight {
  explicit WallHeight(double m)
      : metres(m),
        bands_a_row_at_1m(kBands.size() / (kFocal * m)),
        rows_a_band_at_1m(kFocal * m / kBands.size()) {}
  double metres, bands_a_row_at_1m, rows_a_band_at_1m;
};

// The part of a wall column (1/depth `inv`, `height` metres high, `u` metres along the wall) from
// row `top_row` to row `foot_row`, whole rows inside the view and none below `last_row`.
WallPart wall_part(double inv, const WallHeight& height, float u, double top_row, double foot_row,
                   int last_row) {
  WallPart w;
  const double z = 1 / inv;
  const int level = fog_level_of(z);
  if (level >= 16) return w;
  w.level = static_cast<uint8_t>(level);
  const double base = kHorizon + kFocal * kEyeHeight * inv;
  // Bands a row: kBands.size() / (kFocal * height * inv), and rows a band (as products).
  const auto per_row = [&] { return kBands.size() / (kFocal * height.metres * inv); };
  const double per_row_near = z * height.bands_a_row_at_1m, band_rows = inv * height.rows_a_band_at_1m;
  const double along = u / kSeamSpacing;
  w.seam = along - std::floor(along) < kSeamWidth / kSeamSpacing;
  w.y0 = std::max(0, static_cast<int>(std::ceil(top_row - 0.5)));
  w.y1 = std::min({kViewHeight - 1, static_cast<int>(std::floor(foot_row - 0.5)), last_row});
  w.painted = w.y0 <= w.y1;
  if (!w.painted || w.seam) return w;
  // The band of the row below the edge, then each band's last row: band(row) >= b while
  // row <= base - 0.5 - b / per_row. A band above the first one has no rows.
  const int top_band = static_cast<int>(kBands.size()) - 1;
  const double below_edge = base - (w.y0 + 1 + 0.5);
  const double first = floor_as(below_edge * per_row_near, [&] { return below_edge * per_row(); });
  const int first_band = static_cast<int>(std::clamp(first, 0.0, double(top_band)));
  const double foot_centre = base - 0.5;
  for (std::size_t i = 0; i < kRunEndBands.size(); ++i) {
    const int b = kRunEndBands[i];
    const double end = floor_as(foot_centre - b * band_rows, [&] { return foot_centre - b / per_row(); });
    const int last = std::min(w.y1, static_cast<int>(end));
    w.ends[i] = b > first_band ? w.y0 : std::max(w.y0, last);
  }
  return w;
}

// Marks a wall part's runs in column x: each change of colour flips the colour bits, and the part
// leaves the column with no wall below its last row.
void mark_part(WallRows& rows, int x, const WallPart& w) {
  if (!w.painted) return;
  const uint8_t shade = wall_pixel(kWallShade, w.level), face = wall_pixel(kWall, w.level);
  rows.flip(x, w.y0, shade);
  if (w.seam) {
    rows.flip(x, w.y1 + 1, shade);
    return;
  }
  // Face from the row below the edge, then shade, face, ... ; runs come to an end at y1 at the latest.
  rows.flip(x, w.y0 + 1, shade ^ face);
  for (const int end : w.ends) rows.flip(x, end + 1, shade ^ face);
  rows.flip(x, w.y1 + 1, face);
}

static_assert(kWall < 8 && kWallShade < 8, "wall colours fit in a wall pixel");

}  // namespace

void WorldView::paint_walls(std::span<uint8_t> page, int He) {
  const WallHeight high_height(He + 1.0), low_height(kLowWallHeight);
  walls_.start();
  for (int x = 0; x < kViewWidth; ++x) {
    const auto k = static_cast<std::size_t>(x);
    const double inv = near_inv_[k];
    if (inv <= 0) continue;
    const WallHeight& height = near_high_[k] ? high_height : low_height;
    const double top = kHorizon - kFocal * (height.metres - kEyeHeight) * inv;
    const double foot = kHorizon + kFocal * kEyeHeight * inv;
    const WallPart near = wall_part(inv, height, near_u_[k], top, foot, kViewHeight - 1);
    mark_part(walls_, x, near);
    if (!near_high_[k] && high_inv_[k] > 0) {
      // A high wall behind the nearer low wall shows above it (the low wall's top row is its own).
      const double hinv = high_inv_[k];
      const double htop = kHorizon - kFocal * (high_height.metres - kEyeHeight) * hinv;
      if (htop < top)
        mark_part(walls_, x,
                  wall_part(hinv, high_height, high_u_[k], htop, top,
                            near.painted ? near.y0 - 1 : kViewHeight - 1));
    }
  }
  walls_.paint(page, background_, kSky);
}

void WorldView::line3d(std::span<uint8_t> page, const Camera& cam, double ax, double ay, double ah, double bx,
                       double by, double bh, uint8_t colour) const {
  double xa, za, xb, zb;
  cam.to_eye(ax, ay, xa, za);
  cam.to_eye(bx, by, xb, zb);
  eye_line(page, xa, za, ah, xb, zb, bh, colour);
}

namespace {

// A line on the screen, cut to the view: from (x, y) at 1/depth `inv`, `steps` steps of (dx, dy,
// dinv), a pixel each.
struct ScreenLine {
  double x, y, inv, dx, dy, dinv;
  int steps;
};

// Cuts the line (sideways xa/xb, down ya/yb from the eye's height, depth za/zb) at the near depth.
bool cut_near(double& xa, double& ya, double& za, double& xb, double& yb, double& zb) {
  if (za < kNear && zb < kNear) return false;
  if (za < kNear) {
    const double t = (kNear - za) / (zb - za);
    xa += t * (xb - xa);
    ya += t * (yb - ya);
    za = kNear;
  } else if (zb < kNear) {
    const double t = (kNear - zb) / (za - zb);
    xb += t * (xa - xb);
    yb += t * (ya - yb);
    zb = kNear;
  }
  return true;
}

// Projects the line (cut at the near depth) and cuts it to the view (Liang-Barsky; 1/depth is
// affine along the projected line). False when nothing of it is in the view.
bool project(double xa, double ya, double za, double xb, double yb, double zb, ScreenLine& out) {
  const double ia = 1 / za, ib = 1 / zb;
  const double x0 = kCentre + kFocal * xa * ia, y0 = kHorizon + kFocal * ya * ia;
  const double x1 = kCentre + kFocal * xb * ib, y1 = kHorizon + kFocal * yb * ib;
  // A point from a file (an object's angle) or a replayed path may be anything.
  constexpr double kFar = 1e7;
  if (!(std::fabs(x0) < kFar && std::fabs(y0) < kFar && std::fabs(x1) < kFar && std::fabs(y1) < kFar))
    return false;
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!clip(-dx, x0) || !clip(dx, kViewWidth - 1 - x0) || !clip(-dy, y0) || !clip(dy, kViewHeight - 1 - y0))
    return false;
  const double sx = x0 + t0 * dx, sy = y0 + t0 * dy, si = ia + t0 * (ib - ia);
  const double ex = x0 + t1 * dx, ey = y0 + t1 * dy, ei = ia + t1 * (ib - ia);
  out.steps = static_cast<int>(std::ceil(std::max(std::fabs(ex - sx), std::fabs(ey - sy))));
  const double n = std::max(out.steps, 1);
  out.x = sx;
  out.y = sy;
  out.inv = si;
  out.dx = (ex - sx) / n;
  out.dy = (ey - sy) / n;
  out.dinv = (ei - si) / n;
  return true;
}

// The nearest whole number of v > -0.5, halves up (std::lround's rounding there, without the
// library call; v well inside the range of int). The points of a line cut to the view lie there.
int round_half_up(double v) {
  const int whole = static_cast<int>(v);  // towards zero: 0 for v in (-0.5, 0)
  return whole + static_cast<int>(v - whole >= 0.5);
}

// fog_level(1 / inv), without a division for what lies clearly nearer than the fog.
int fog_level_at(double inv) {
  constexpr double kClear = (1 + 1e-9) / kFogStart;
  return inv > kClear ? 0 : fog_level_of(1 / inv);
}

}  // namespace

void WorldView::eye_line(std::span<uint8_t> page, double xa, double za, double ah, double xb, double zb,
                         double bh, uint8_t colour) const {
  double ya = kEyeHeight - ah, yb = kEyeHeight - bh;
  if (!cut_near(xa, ya, za, xb, yb, zb)) return;
  if (za > kSight && zb > kSight) return;
  ScreenLine l;
  if (!project(xa, ya, za, xb, yb, zb, l)) return;
  // Depth along the line is monotonic, and so is the fog level: where both ends have the same
  // level, every pixel has it.
  const int level_first = fog_level_at(l.inv), level_last = fog_level_at(l.inv + l.steps * l.dinv);
  const int level = level_first == level_last ? level_first : -1;  // -1: worked out pixel by pixel
  if (level >= 16) return;
  // The line's numbers held in locals: the pixels written (bytes) could otherwise be any of them.
  const double x0 = l.x, y0 = l.y, i0 = l.inv, dx = l.dx, dy = l.dy, di = l.dinv;
  const int steps = l.steps;
  const float* const walls = near_inv_.data();
  uint8_t* const pixels = page.data();
  for (int i = 0; i <= steps; ++i) {
    const int x = round_half_up(x0 + i * dx), y = round_half_up(y0 + i * dy);
    if (static_cast<unsigned>(x) >= kViewWidth || static_cast<unsigned>(y) >= kViewHeight) continue;
    const double inv = i0 + i * di;
    if (inv < walls[x]) continue;  // behind the wall of its column
    uint8_t& p = pixels[static_cast<std::size_t>(y) * kViewWidth + static_cast<std::size_t>(x)];
    if (level == 0) {
      p = colour;
    } else {
      const int here = level > 0 ? level : fog_level(1 / inv);
      if (here < 16) p = fogged(colour, here, x, y);
    }
  }
}

void WorldView::post(std::span<uint8_t> page, const Camera& cam, double x, double y, double h,
                     uint8_t colour) {
  line3d(page, cam, x, y, 0, x, y, h, colour);
  double xe, ze;
  cam.to_eye(x, y, xe, ze);
  if (ze < kNear) return;
  // The post hides what is drawn after it in its column.
  const long c = std::lround(kCentre + kFocal * xe / ze);
  if (c >= 0 && c < kViewWidth)
    near_inv_[static_cast<std::size_t>(c)] =
        std::max(near_inv_[static_cast<std::size_t>(c)], static_cast<float>(1 / ze));
}

namespace {}  // namespace

WorldView::Box WorldView::reach(const ObjectAxes& a) {
  // The corners of the object's grid at the ground and at the highest line: a line joins grid points
  // at heights between, and the projection keeps it between the corners while all lie in front of
  // the eye; a pixel more each way for the rounding. The whole view when a corner is too near.
  constexpr double kTop = 0.2 * 15;
  Box box{kViewWidth, 0, kViewHeight, 0};
  double lo_x = kViewWidth, hi_x = -1, lo_y = kViewHeight, hi_y = -1;
  for (const int gx : {0, 15})
    for (const int gy : {0, 15}) {
      const double xe = a.ox + gx * a.gxe + gy * a.hxe, ze = a.oz + gx * a.gze + gy * a.hze;
      if (!(ze >= kNear)) return {0, kViewWidth, 0, kViewHeight};
      const double x = kCentre + kFocal * xe / ze;
      lo_x = std::min(lo_x, x);
      hi_x = std::max(hi_x, x);
      lo_y = std::min(lo_y, kHorizon + kFocal * (kEyeHeight - kTop) / ze);
      hi_y = std::max(hi_y, kHorizon + kFocal * kEyeHeight / ze);
    }
  const auto within = [](double v, int size) { return static_cast<int>(std::clamp(v, 0.0, double(size))); };
  box.x0 = within(std::floor(lo_x) - 1, kViewWidth);
  box.x1 = std::max(box.x0, within(std::ceil(hi_x) + 2, kViewWidth));
  box.y0 = within(std::floor(lo_y) - 1, kViewHeight);
  box.y1 = std::max(box.y0, within(std::ceil(hi_y) + 2, kViewHeight));
  return box;
}

namespace {

// The objects of a frame drawn one after the other with many lines (a headless run, a replay) are
// shared among helper threads: runs of consecutive objects (far to near), each drawn into a layer
// of its own, the layers laid over the view in their order afterwards, so that the pixels come out
// as drawn on one thread. A frame of a race in a window has a whole tick and is drawn on one.
constexpr int kSharedLines = 1000;
constexpr int kRunsAPart = 2;
constexpr uint8_t kClearPixel = 0xFF;  // a layer's pixel no line has drawn
// The helpers a shared frame asks for: one for each processor beyond the first, up to seven (the
// scenery of a crowded frame is many tens of thousands of lines; past seven helpers laying the
// layers over the view outweighs what more of them save).
constexpr int kMaxObjectHelpers = 7;

int default_object_helpers() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, kMaxObjectHelpers);
}

}  // namespace

void WorldView::object_axes(const Camera& cam, const later::TObject& o, ObjectAxes& a) {
  const double S3 = std::sin(o.Angle), C3 = std::cos(o.Angle);
  cam.to_eye(o.X - 0.28 * 7.5 * (C3 + S3), o.Y - 0.28 * 7.5 * (S3 - C3), a.ox, a.oz);
  const double ux = 0.28 * C3, uy = 0.28 * S3;   // one step of gx in the world
  const double vx = 0.28 * S3, vy = -0.28 * C3;  // one step of gy
  a.gxe = -ux * cam.s + uy * cam.c;
  a.gze = ux * cam.c + uy * cam.s;
  a.hxe = -vx * cam.s + vy * cam.c;
  a.hze = vx * cam.c + vy * cam.s;
}

void WorldView::draw_object(std::span<uint8_t> page, const ObjectAxes& a, const later::TModel& m) const {
  for (int j = 0; j < std::min<int>(m.Count, later::kMaxModelLines); ++j) {
    const auto& l = m.Lines[static_cast<std::size_t>(j)];
    const int ax = l[0] >> 4, ay = l[1] >> 4, bx = l[0] & 15, by = l[1] & 15;
    eye_line(page, a.ox + ax * a.gxe + ay * a.hxe, a.oz + ax * a.gze + ay * a.hze, 0.2 * (15 - (l[2] >> 4)),
             a.ox + bx * a.gxe + by * a.hxe, a.oz + bx * a.gze + by * a.hze, 0.2 * (15 - (l[2] & 15)),
             kScenery);
  }
}

void WorldView::draw_objects(std::span<uint8_t> page, const Camera& cam, const later::TTrack& track) {
  order_.clear();
  int lines = 0;
  for (const uint16_t i : near_objects_) {
    const later::TObject& o = track.Objects[i];
    if (o.Model < 1 || o.Model > track.Mods.Count) continue;  // model numbers count from 1
    double xe, ze;
    cam.to_eye(o.X, o.Y, xe, ze);
    if (ze < -3 || ze > kSight || std::fabs(xe) > ze * kCentre / kFocal + 4) continue;
    order_.emplace_back(static_cast<float>(ze), i);
    lines +=
        std::min<int>(track.Mods.Models[static_cast<std::size_t>(o.Model - 1)].Count, later::kMaxModelLines);
  }
  // Far ones first, so that nearer lines are drawn over them.
  std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  axes_.resize(order_.size());
  for (std::size_t k = 0; k < order_.size(); ++k) object_axes(cam, track.Objects[order_[k].second], axes_[k]);
  kestrun::FrameWorkers* pool = object_workers(lines);
  if (pool == nullptr) return draw_object_run(page, track, 0, order_.size());
  share_objects(page, track, *pool, lines);
}

void WorldView::draw_object_run(std::span<uint8_t> page, const later::TTrack& track, std::size_t from,
                                std::size_t to) const {
  for (std::size_t k = from; k < to; ++k) {
    const later::TObject& o = track.Objects[order_[k].second];
    draw_object(page, axes_[k], track.Mods.Models[static_cast<std::size_t>(o.Model - 1)]);
  }
}

void WorldView::share_objects(std::span<uint8_t> page, const later::TTrack& track,
                              kestrun::FrameWorkers& pool, int lines) {
  // Runs of about as many lines each, a few a part, so that a helper slow to come leaves its share.
  const int runs = kRunsAPart * pool.parts();
  const auto lines_of = [&](std::size_t k) {
    const later::TObject& o = track.Objects[order_[k].second];
    return std::min<int>(track.Mods.Models[static_cast<std::size_t>(o.Model - 1)].Count,
                         later::kMaxModelLines);
  };
  run_first_.assign(static_cast<std::size_t>(runs) + 1, order_.size());
  run_first_[0] = 0;
  for (std::size_t r = 1, k = 0, sum = 0; r < static_cast<std::size_t>(runs); ++r) {
    while (k < order_.size() && sum < static_cast<std::size_t>(lines) * r / static_cast<std::size_t>(runs))
      sum += static_cast<std::size_t>(lines_of(k++));
    run_first_[r] = k;
  }
  // Each run's layer, and the box its objects can reach (cleared again when laid over the view).
  constexpr std::size_t kLayer = static_cast<std::size_t>(kViewWidth) * kViewHeight;
  if (layers_.size() < static_cast<std::size_t>(runs)) layers_.resize(static_cast<std::size_t>(runs));
  boxes_.assign(static_cast<std::size_t>(runs), Box{kViewWidth, 0, kViewHeight, 0});
  for (std::size_t r = 0; r < static_cast<std::size_t>(runs); ++r) {
    if (layers_[r].size() != kLayer) layers_[r].assign(kLayer, kClearPixel);
    Box& b = boxes_[r];
    for (std::size_t k = run_first_[r]; k < run_first_[r + 1]; ++k) {
      const Box o = reach(axes_[k]);
      b = {std::min(b.x0, o.x0), std::max(b.x1, o.x1), std::min(b.y0, o.y0), std::max(b.y1, o.y1)};
    }
  }
  pool.run(runs, [&](int, int run) {
    const auto r = static_cast<std::size_t>(run);
    draw_object_run(layers_[r], track, run_first_[r], run_first_[r + 1]);
  });
  // The layers are laid over in their order band by band of rows, the bands shared as the runs
  // were: each band's rows see every layer in the order one thread would lay them.
  const int bands = kRunsAPart * pool.parts();
  pool.run(bands, [&](int, int band) {
    const int y0 = kViewHeight * band / bands, y1 = kViewHeight * (band + 1) / bands;
    for (std::size_t r = 0; r < static_cast<std::size_t>(runs); ++r) {
      const Box& b = boxes_[r];
      lay_over(page, layers_[r], {b.x0, b.x1, std::max(b.y0, y0), std::min(b.y1, y1)});
    }
  });
}

void WorldView::lay_over(std::span<uint8_t> page, std::span<uint8_t> layer, const Box& box) {
  for (int y = box.y0; y < box.y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kViewWidth;
    for (auto x = static_cast<std::size_t>(box.x0); x < static_cast<std::size_t>(box.x1); ++x) {
      uint8_t& drawn = layer[row + x];
      if (drawn != kClearPixel) page[row + x] = drawn;
      drawn = kClearPixel;
    }
  }
}

kestrun::FrameWorkers* WorldView::object_workers(int lines) {
  const int wanted = object_threads_ != 0 ? object_threads_ : (busy_ && lines >= kSharedLines ? 0 : 1);
  if (wanted == 1) return nullptr;
  const int helpers = wanted == 0 ? default_object_helpers() : wanted - 1;
  if (helpers == 0) return nullptr;
  if (!workers_ || workers_->helpers() != helpers) {
    workers_.reset();
    workers_ = std::make_unique<kestrun::FrameWorkers>(helpers);
  }
  return workers_.get();
}

void WorldView::draw_bus(std::span<uint8_t> page, const Camera& cam, const ViewBus& bus) const {
  const double c = std::cos(bus.Angle), s = std::sin(bus.Angle);
  // An eye inside the bus (the opponent standing where the player stands) would see it as lines
  // across the whole view: it is not drawn then.
  const double ox = cam.ex - bus.X, oy = cam.ey - bus.Y;
  const double along = ox * c + oy * s, side = -ox * s + oy * c;
  if (along > -bus.LBack - 1 && along < bus.LFor + 1 && std::fabs(side) < kBusHalfWidth + 1) return;
  for (const BusEdge& e : bus_edges(bus.LFor, bus.LBack)) {
    // Along the heading, to the right of it, and up.
    const double ax = bus.X + e.a.along * c - e.a.side * s, ay = bus.Y + e.a.along * s + e.a.side * c;
    const double bx = bus.X + e.b.along * c - e.b.side * s, by = bus.Y + e.b.along * s + e.b.side * c;
    line3d(page, cam, ax, ay, e.a.up, bx, by, e.b.up, kYellow);
  }
}

void WorldView::draw(std::span<uint8_t> page, const later::TTrack& track, const Eye& eye,
                     std::span<const ViewBus> buses) {
  if (page.size() < static_cast<std::size_t>(kViewWidth) * kViewHeight) return;
  const auto started = std::chrono::steady_clock::now();
  busy_ = last_end_ != std::chrono::steady_clock::time_point{} &&
          started - last_end_ < std::chrono::milliseconds(1);
  Camera cam{eye.X, eye.Y, std::cos(eye.Angle), std::sin(eye.Angle)};
  constexpr double kFarEye = 1e5;  // metres: far outside the field, where nothing can be seen
  if (!(std::fabs(cam.ex) < kFarEye && std::fabs(cam.ey) < kFarEye) || !std::isfinite(cam.c) ||
      !std::isfinite(cam.s)) {
    make_background();
    std::memcpy(page.data(), background_.data(), background_.size());
    return;
  }
  near_inv_.fill(0);
  high_inv_.fill(0);
  make_background();  // the walls are painted over it
  cells_.near(track, eye.X, eye.Y, kSight, near_segments_, near_objects_);
  const double sight2 = kSight * kSight;
  // Walls first, into the column buffer; the rest of the segments once the walls are painted.
  std::vector<uint16_t>& rest = order_scratch_;
  rest.clear();
  for (const uint16_t i : near_segments_) {
    const later::TSegment& s = track.Segments[i];
    if (squared_distance_to_segment(eye.X, eye.Y, s.X1, s.Y1, s.X2, s.Y2) > sight2) continue;
    if (s.Kind == later::kWall || s.Kind == later::kHWall) {
      record_wall(cam, s, s.Kind == later::kHWall);
    } else {
      rest.push_back(i);
    }
  }
  paint_walls(page, track.He);
  for (const uint16_t i : rest) {
    const later::TSegment& s = track.Segments[i];
    if (s.Kind == later::kFlat) {
      line3d(page, cam, s.X1, s.Y1, 0, s.X2, s.Y2, 0, kGroundLine);
    } else {
      line3d(page, cam, s.X1, s.Y1, kArchHeight, s.X2, s.Y2, kArchHeight, kArch);
      post(page, cam, s.X1, s.Y1, kArchHeight, kWall);
      post(page, cam, s.X2, s.Y2, kArchHeight, kWall);
    }
  }
  // The finish: its rectangle on the ground and a post at each corner.
  const later::TRect& f = track.Finish;
  const double fx[4] = {static_cast<double>(f.X1), static_cast<double>(f.X2), static_cast<double>(f.X2),
                        static_cast<double>(f.X1)};
  const double fy[4] = {static_cast<double>(f.Y1), static_cast<double>(f.Y1), static_cast<double>(f.Y2),
                        static_cast<double>(f.Y2)};
  for (int k = 0; k < 4; ++k) {
    line3d(page, cam, fx[k], fy[k], 0, fx[(k + 1) % 4], fy[(k + 1) % 4], 0, kFinish);
    line3d(page, cam, fx[k], fy[k], 0, fx[k], fy[k], 2.0, kFinish);
  }
  draw_objects(page, cam, track);
  for (const ViewBus& b : buses) draw_bus(page, cam, b);
  last_end_ = std::chrono::steady_clock::now();
}

}  // namespace kestrun_later
