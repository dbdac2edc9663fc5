// The first-person view (see view3d.h).
#include "kestrun_later/view3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
                                        std::memcmp(&a.Angle, &b.Angle, sizeof a.Angle) == 0;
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
      : metres(m), bands_a_row_at_1m(kBands.size() / (kFocal * m)), rows_a_band_at_1m(kFocal * m / kBands.size()) {}
  double metres, bands_a_row_at_1m, rows_a_band_at_1m;
};

// The part of a wall column (1/depth `inv`, `height` metres high, `u` metres along the wall) from
// row `top_row` to row `foot_row`, whole rows inside the view and none below `last_row`.
WallPart wall_part(double inv, const WallHeight& height, float u, double top_row, double foot_row, int last_row) {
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
                  wall_part(hinv, high_height, high_u_[k], htop, top, near.painted ? near.y0 - 1 : kViewHeight - 1));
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

void WorldView::eye_line(std::span<uint8_t> page, double xa, double za, double ah, double xb, double zb,
                         double bh, uint8_t colour) const {
  double ya = kEyeHeight - ah, yb = kEyeHeight - bh;
  if (za < kNear && zb < kNear) return;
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
  if (za > kSight && zb > kSight) return;
  const double ia = 1 / za, ib = 1 / zb;
  double x0 = kCentre + kFocal * xa * ia, y0 = kHorizon + kFocal * ya * ia;
  double x1 = kCentre + kFocal * xb * ib, y1 = kHorizon + kFocal * yb * ib;
  // A point from a file (an object's angle) or a replayed path may be anything.
  constexpr double kFar = 1e7;
  if (!(std::fabs(x0) < kFar && std::fabs(y0) < kFar && std::fabs(x1) < kFar && std::fabs(y1) < kFar)) return;
  // Cut to the view (Liang-Barsky); 1/depth is affine along the projected line.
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
    return;
  const double sx = x0 + t0 * dx, sy = y0 + t0 * dy, si = ia + t0 * (ib - ia);
  const double ex = x0 + t1 * dx, ey = y0 + t1 * dy, ei = ia + t1 * (ib - ia);
  const int steps = static_cast<int>(std::ceil(std::max(std::fabs(ex - sx), std::fabs(ey - sy))));
  const double n = std::max(steps, 1);
  const double stx = (ex - sx) / n, sty = (ey - sy) / n, sti = (ei - si) / n;
  // Depth along the line is monotonic: a line wholly nearer than the fog needs no fog per pixel.
  const bool clear = std::max(1 / si, 1 / ei) <= kFogStart;
  for (int i = 0; i <= steps; ++i) {
    const int x = static_cast<int>(sx + i * stx + 0.5), y = static_cast<int>(sy + i * sty + 0.5);
    if (static_cast<unsigned>(x) >= kViewWidth || static_cast<unsigned>(y) >= kViewHeight) continue;
    const double inv = si + i * sti;
    if (inv < near_inv_[static_cast<std::size_t>(x)]) continue;  // behind the wall of its column
    uint8_t* p = &page[static_cast<std::size_t>(y) * kViewWidth + static_cast<std::size_t>(x)];
    if (clear) {
      *p = colour;
      continue;
    }
    const int level = fog_level(1 / inv);
    if (level < 16) *p = fogged(colour, level, x, y);
  }
}

void WorldView::post(std::span<uint8_t> page, const Camera& cam, double x, double y, double h,
                     uint8_t colour) {
  line3d(page, cam, x, y, 0, x, y, h, colour);
  double xe, ze;
  cam.to_eye(x, y, xe, ze);
  if (ze < kNear) return;
  // The post hides what is drawn after it in its column.
  const int c = static_cast<int>(kCentre + kFocal * xe / ze + 0.5);
  if (c >= 0 && c < kViewWidth)
    near_inv_[static_cast<std::size_t>(c)] =
        std::max(near_inv_[static_cast<std::size_t>(c)], static_cast<float>(1 / ze));
}

void WorldView::draw_objects(std::span<uint8_t> page, const Camera& cam, const later::TTrack& track) {
  order_.clear();
  for (const uint16_t i : near_objects_) {
    const later::TObject& o = track.Objects[i];
    if (o.Model < 1 || o.Model > track.Mods.Count) continue;  // model numbers count from 1
    double xe, ze;
    cam.to_eye(o.X, o.Y, xe, ze);
    if (ze < -3 || ze > kSight || std::fabs(xe) > ze * kCentre / kFocal + 4) continue;
    order_.emplace_back(static_cast<float>(ze), i);
  }
  // Far ones first, so that nearer lines are drawn over them.
  std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, i] : order_) {
    const later::TObject& o = track.Objects[i];
    const later::TModel& m = track.Mods.Models[static_cast<std::size_t>(o.Model - 1)];
    const double S3 = std::sin(o.Angle), C3 = std::cos(o.Angle);
    // World u = X + 0.28 (p C3 + q S3), w = Y + 0.28 (p S3 - q C3) with p = gx - 7.5, q = gy - 7.5:
    // in the eye's axes an affine map of the grid, worked out once for the object.
    double ox, oz;
    cam.to_eye(o.X - 0.28 * 7.5 * (C3 + S3), o.Y - 0.28 * 7.5 * (S3 - C3), ox, oz);
    const double ux = 0.28 * C3, uy = 0.28 * S3;   // one step of gx in the world
    const double vx = 0.28 * S3, vy = -0.28 * C3;  // one step of gy
    const double gxe = -ux * cam.s + uy * cam.c, gze = ux * cam.c + uy * cam.s;
    const double hxe = -vx * cam.s + vy * cam.c, hze = vx * cam.c + vy * cam.s;
    for (int j = 0; j < std::min<int>(m.Count, later::kMaxModelLines); ++j) {
      const auto& l = m.Lines[static_cast<std::size_t>(j)];
      const int ax = l[0] >> 4, ay = l[1] >> 4, bx = l[0] & 15, by = l[1] & 15;
      eye_line(page, ox + ax * gxe + ay * hxe, oz + ax * gze + ay * hze, 0.2 * (15 - (l[2] >> 4)),
               ox + bx * gxe + by * hxe, oz + bx * gze + by * hze, 0.2 * (15 - (l[2] & 15)), kScenery);
    }
  }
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
}

}  // namespace kestrun_later
