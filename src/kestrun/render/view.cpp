// The first-person view (see view.h): camera, distance test, near-plane cut and projection of
// every segment, handed to the rasterisers in the track's own order.
#include "kestrun/render/view.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/segment_grid.h"
#include "kestrun/render/frame_workers.h"
#include "kestrun/render/helper_frames.h"
#include "kestrun/render/model_lines.h"
#include "kestrun/render/raster.h"
#include "kestrun/render/star_cache.h"
#include "text/i18n.h"

namespace kestrun {

namespace {

// The eye and the constants of one frame.
struct Camera {
  double eyeX, eyeY, S, C;
  double horizont, koeff1;
  uint8_t rassto;

  bool in_sight(double u, double w) const { return rast(rassto, u, w, eyeX, eyeY) < kViewThreshold; }
  // Eye space: sideways coordinate and depth.
  void transform(double u, double w, double& xe, double& ze) const {
    xe = (u - eyeX) * C + (w - eyeY) * S;
    ze = (w - eyeY) * C - (u - eyeX) * S;
  }
  double column(double xe, double ze) const { return kScreenCentre - kHorizontalFactor * xe / ze; }
  double row(double height, double ze) const { return horizont + height / ze * koeff1; }
  // column(), row() and the ground row (row() at kEyeHeight) of two points, as those work them
  // out, their divisions two at a time.
  void project_pair(const double (&xe)[2], const double (&ye)[2], const double (&ze)[2], double (&X)[2],
                    double (&Y)[2], double (&G)[2]) const {
    double q[2], r[2], g[2];
    divide_pair(kHorizontalFactor * xe[0], kHorizontalFactor * xe[1], ze[0], ze[1], q[0], q[1]);
    divide_pair(ye[0], ye[1], ze[0], ze[1], r[0], r[1]);
    divide_pair(kEyeHeight, kEyeHeight, ze[0], ze[1], g[0], g[1]);
    for (int e = 0; e < 2; ++e) {
      X[e] = kScreenCentre - q[e];
      Y[e] = horizont + r[e] * koeff1;
      G[e] = horizont + g[e] * koeff1;
    }
  }
};

// The coordinate v of a segment moved to the near plane (v is xe or the vertical coordinate).
double cut(double v1, double z1, double v2, double z2) {
  return (kNearPlane * v1 - v1 * z2 - kNearPlane * v2 + v2 * z1) / (z1 - z2);
}

// A ground segment in eye space to screen points: false when neither end is deeper than the near
// test. Ends at or in front of the near plane are moved onto it; C1 / C2 tell which stayed true.
struct Screen {
  double X1, Y1, X2, Y2;
  bool C1, C2;
};
bool project_ground(const Camera& cam, double xe1, double ze1, double xe2, double ze2, Screen& out) {
  if (!(ze1 > kNearTest || ze2 > kNearTest)) return false;
  out.C1 = ze1 > kNearPlane;
  if (!out.C1) {
    xe1 = cut(xe1, ze1, xe2, ze2);
    ze1 = kNearPlane;
  }
  out.C2 = ze2 > kNearPlane;
  if (!out.C2) {
    xe2 = cut(xe1, ze1, xe2, ze2);
    ze2 = kNearPlane;
  }
  // column() and row() of both ends, their divisions two at a time.
  double q1, q2, r1, r2;
  divide_pair(kHorizontalFactor * xe1, kHorizontalFactor * xe2, ze1, ze2, q1, q2);
  divide_pair(kEyeHeight, kEyeHeight, ze1, ze2, r1, r2);
  out.X1 = kScreenCentre - q1;
  out.Y1 = cam.horizont + r1 * cam.koeff1;
  out.X2 = kScreenCentre - q2;
  out.Y2 = cam.horizont + r2 * cam.koeff1;
  return true;
}

// A ground segment in world coordinates drawn in one colour (ghost cross, finish sides).
void flat_segment(const Camera& cam, Raster& ras, double u1, double w1, double u2, double w2,
                  uint8_t colour) {
  if (!cam.in_sight(u1, w1) && !cam.in_sight(u2, w2)) return;
  double xe1, ze1, xe2, ze2;
  cam.transform(u1, w1, xe1, ze1);
  cam.transform(u2, w2, xe2, ze2);
  Screen s;
  if (!project_ground(cam, xe1, ze1, xe2, ze2, s)) return;
  ras.buf.C1 = s.C1;
  ras.buf.C2 = s.C2;
  ras.FlatLine(s.X1, s.Y1, s.X2, s.Y2, colour);
}

// The frame column of a star at azimuth X (32768 units a turn) for the heading Alpha, or -1
// where it is not drawn (too far to the side, or outside the frame).
int star_column(int16_t X, double Alpha) {
  const double d = X * std::numbers::pi / 16384 - Alpha;
  const double cd = std::cos(d);
  if (!(cd > 0.7)) return -1;
  const int column = 160 + nearest(kHorizontalFactor * std::sin(d) / cd);
  return column >= 0 && column < kViewColumns ? column : -1;
}

// A star more than 0.745 rad to either side of the heading is not drawn: its column
// 160 + 175 tan lies outside the frame (beyond 0.7954 rad its cosine is below 0.7 as well).
// The heading in the stars' azimuth units (32768 a turn), taken down to a whole unit, finds
// them without a cosine: a star's offset from it lies within a unit of its true offset, and
// the margin of 10 units (0.002 rad) dwarfs the rounding of the heading itself.
constexpr double kUnitsPerRadian = 16384 / std::numbers::pi;
constexpr int kOutside = static_cast<int>(0.745 * kUnitsPerRadian) + 12;

// Where the stars are drawn. A star is drawn where it lies above the wall top of its column less
// 1.6 rows. (A test against the highest top of all columns first would only repeat that: no top
// lies above the highest.) The pixel goes straight into the frame, as bPutPixel puts it (the
// frame's bytes might be anything, so what the loops read is held here first).
struct StarFrame {
  uint8_t* frame;
  unsigned max_x, max_y;
  uint8_t white;
  const double* tops;  // the wall top of each column
};

// Every star tested on its own, for a heading too far from zero to be taken to azimuth units.
[[gnu::always_inline]] inline void show_every_star(const Game& game, StarFrame f, double Alpha) {
  const StarPoint* const stars = game.Stars.data();
  const auto draw = [&](int column, int row) {
    if (f.tops[column] - 1.6 > row && static_cast<unsigned>(column) <= f.max_x &&
        static_cast<unsigned>(row) <= f.max_y)
      f.frame[static_cast<std::size_t>(row) * kFrameWidth + static_cast<std::size_t>(column)] = f.white;
  };
  for (int I = 0; I < kStars; ++I)
    if (const int column = star_column(game.Stars[I].X, Alpha); column >= 0) draw(column, stars[I].Y / 7);
}

// The stars whose offset from the heading is under kOutside to either side and whose column lies
// in the frame: azimuths first .. first + kWindow - 1, modulo a turn, walked from the first of
// them in the order.
[[gnu::always_inline]] inline void list_visible_stars(const Game& game, const StarOrder& order,
                                                      VisibleStars& visible, double Alpha) {
  const int heading = static_cast<int>(static_cast<int64_t>(std::floor(Alpha * kUnitsPerRadian)) & 32767);
  constexpr int kWindow = 2 * kOutside - 1;
  const int first = (heading - (kOutside - 1)) & 32767;
  const auto begin = order.azimuth.begin();
  std::size_t k = static_cast<std::size_t>(std::lower_bound(begin, order.azimuth.end(), first) - begin);
  visible.count = 0;
  for (int n = 0; n < kStars; ++n, ++k) {
    if (k == order.azimuth.size()) k = 0;
    if (((order.azimuth[k] - first) & 32767) >= kWindow) break;
    const uint16_t I = order.index[k];
    const int column = star_column(game.Stars[I].X, Alpha);
    if (column < 0) continue;
    visible.index[static_cast<std::size_t>(visible.count)] = I;
    visible.column[static_cast<std::size_t>(visible.count)] = static_cast<int16_t>(column);
    ++visible.count;
  }
  visible.order = order.made;
  visible.heading = std::bit_cast<uint64_t>(Alpha);
  visible.rows = 0;  // the rows of another list
}

// The listed stars whose pixel lies in a frame of max_x, max_y, with their rows and offsets.
[[gnu::always_inline]] inline void list_shown_stars(const StarPoint* stars, const StarOrder& order,
                                                    VisibleStars& visible, unsigned max_x, unsigned max_y) {
  visible.shown = 0;
  for (std::size_t n = 0; n < static_cast<std::size_t>(visible.count); ++n) {
    const int column = visible.column[n], row = stars[visible.index[n]].Y / 7;
    if (static_cast<unsigned>(column) > max_x || static_cast<unsigned>(row) > max_y) continue;
    const auto m = static_cast<std::size_t>(visible.shown++);
    visible.shown_column[m] = static_cast<int16_t>(column);
    visible.shown_row[m] = row;
    visible.offset[m] = static_cast<uint32_t>(row * kFrameWidth + column);
  }
  visible.rows = order.seen;
  visible.max_x = max_x;
  visible.max_y = max_y;
}

// The stars near the heading, from the lists kept in the cache (each made again when its inputs
// change); each drawn as show_every_star draws it, its bounds tested once for the list.
[[gnu::always_inline]] inline void show_listed_stars(const Game& game, StarFrame f, double Alpha,
                                                     StarCache& cache) {
  StarOrder& order = cache.order;
  VisibleStars& visible = cache.visible;
  order.update(game.Stars);
  if (visible.order != order.made || visible.heading != std::bit_cast<uint64_t>(Alpha))
    list_visible_stars(game, order, visible, Alpha);
  if (visible.rows != order.seen || visible.max_x != f.max_x || visible.max_y != f.max_y)
    list_shown_stars(game.Stars.data(), order, visible, f.max_x, f.max_y);
  uint8_t* const frame = f.frame;
  const double* const tops = f.tops;
  const uint8_t white = f.white;
  for (std::size_t m = 0; m < static_cast<std::size_t>(visible.shown); ++m)
    if (tops[visible.shown_column[m]] - 1.6 > visible.shown_row[m]) frame[visible.offset[m]] = white;
}

// Each star falls after it is drawn (a loop of its own, which the compiler can widen).
[[gnu::always_inline]] inline void fall_stars(Game& game) {
  for (int I = 0; I < kStars; ++I)
    game.Stars[I].Y = static_cast<int16_t>((game.Stars[I].Y + game.Spd[I]) % 700);
}

void ShowStars(Game& game, ColGraph& cg, const Raster& ras, double Alpha, StarCache& cache) {
  if (!game.IsStars || (game.ScC & 2) != 0) return;
  const StarFrame f{cg.frame(), cg.max_x(), cg.max_y(), game.Wht, ras.buf.HWalls().data()};
  if (f.frame == nullptr) {
    // No frame: nothing to draw.
  } else if (!(std::abs(Alpha) < 1e6)) {
    show_every_star(game, f, Alpha);
  } else {
    show_listed_stars(game, f, Alpha, cache);
  }
  if (game.GrStarFall) fall_stars(game);
}

// A model point's height above the ground for a grid height z: z / 50 - 0.2, worked out once.
constexpr std::array<double, 16> kModelHeights = [] {
  std::array<double, 16> h{};
  for (int z = 0; z < 16; ++z) h[static_cast<std::size_t>(z)] = z / 50.0 - 0.2;
  return h;
}();

// Draws the lines of the objects which[0 .. count - 1] (each in sight, of a model that exists).
void draw_objects(const Game& game, const Camera& cam, ModelLines& drawn, const uint8_t* which, int count) {
  const models::TMap& Map = game.scenery.Map;
  const TObjects& Objects = game.scenery.Objects;
  const std::array<double, 16>& heights = kModelHeights;
  for (int n = 0; n < count; ++n) {
    const TOneObject& o = Objects.Points[which[n]];
    const models::T3DModel& model = Map.Models[o.Index - 1];
    const double S3 = std::sin(o.Alpha), C3 = std::cos(o.Alpha);
    // (g - 7.5) * C3 and (g - 7.5) * S3 for the 16 grid values: the products every end is made of.
    std::array<double, 16> pc, ps;
    for (int g = 0; g < 16; ++g) {
      pc[static_cast<std::size_t>(g)] = (g - 7.5) * C3;
      ps[static_cast<std::size_t>(g)] = (g - 7.5) * S3;
    }
    // The lines' ends on the screen first, for the whole model (the lines' divisions then
    // overlap), drawn after in the model's order.
    struct ScreenLine {
      double X[2], Y[2], G[2];
    };
    std::array<ScreenLine, models::kMaxLines> on_screen;
    int shown = 0;
    const int lines = std::min<int>(model.Count, models::kMaxLines);
    // A line's two ends one at a time, cut at the near plane where one lies before it.
    const auto project_ends = [&](const models::T3DPoint& l) {
      const int gx[2] = {l.x1(), l.x0()}, gy[2] = {l.y1(), l.y0()}, gz[2] = {l.z1(), l.z0()};
      double xe[2], ye[2], ze[2];
      for (int e = 0; e < 2; ++e) {
        const auto x = static_cast<std::size_t>(gx[e]), y = static_cast<std::size_t>(gy[e]);
        const double u = o.X + 0.28 * (pc[x] + ps[y]), w = o.Y + 0.28 * (ps[x] - pc[y]);
        cam.transform(u, w, xe[e], ze[e]);
        ye[e] = heights[static_cast<std::size_t>(gz[e])];
      }
      if (!(ze[0] > kNearTest || ze[1] > kNearTest)) return;
      if (ze[0] <= kNearPlane) {
        xe[0] = cut(xe[0], ze[0], xe[1], ze[1]);
        ye[0] = cut(ye[0], ze[0], ye[1], ze[1]);
        ze[0] = kNearPlane;
      } else if (ze[1] <= kNearPlane) {
        xe[1] = cut(xe[0], ze[0], xe[1], ze[1]);
        ye[1] = cut(ye[0], ze[0], ye[1], ze[1]);
        ze[1] = kNearPlane;
      }
      ScreenLine& s = on_screen[static_cast<std::size_t>(shown++)];
      cam.project_pair(xe, ye, ze, s.X, s.Y, s.G);
    };
#if defined(__SSE2__)
    // Both ends side by side, each lane worked out as project_ends works out its end, kept in
    // registers (a pair stored as two halves and read back whole would wait on the stores).
    const __m128d oX = _mm_set1_pd(o.X), oY = _mm_set1_pd(o.Y), scale = _mm_set1_pd(0.28);
    const __m128d eyeX = _mm_set1_pd(cam.eyeX), eyeY = _mm_set1_pd(cam.eyeY), C = _mm_set1_pd(cam.C),
                  S = _mm_set1_pd(cam.S);
    const __m128d near_test = _mm_set1_pd(kNearTest), near_plane = _mm_set1_pd(kNearPlane);
    const __m128d centre = _mm_set1_pd(kScreenCentre), factor = _mm_set1_pd(kHorizontalFactor),
                  eye = _mm_set1_pd(kEyeHeight), horizont = _mm_set1_pd(cam.horizont),
                  koeff1 = _mm_set1_pd(cam.koeff1);
    for (int j = 0; j < lines; ++j) {
      const models::T3DPoint& l = model.Lines[j];
      const auto x0 = static_cast<std::size_t>(l.x1()), x1 = static_cast<std::size_t>(l.x0());
      const auto y0 = static_cast<std::size_t>(l.y1()), y1 = static_cast<std::size_t>(l.y0());
      const __m128d u = _mm_add_pd(
          oX, _mm_mul_pd(scale, _mm_add_pd(_mm_set_pd(pc[x1], pc[x0]), _mm_set_pd(ps[y1], ps[y0]))));
      const __m128d w = _mm_add_pd(
          oY, _mm_mul_pd(scale, _mm_sub_pd(_mm_set_pd(ps[x1], ps[x0]), _mm_set_pd(pc[y1], pc[y0]))));
      const __m128d du = _mm_sub_pd(u, eyeX), dw = _mm_sub_pd(w, eyeY);
      const __m128d xe = _mm_add_pd(_mm_mul_pd(du, C), _mm_mul_pd(dw, S));
      const __m128d ze = _mm_sub_pd(_mm_mul_pd(dw, C), _mm_mul_pd(du, S));
      if (_mm_movemask_pd(_mm_cmpgt_pd(ze, near_test)) == 0) continue;
      if (_mm_movemask_pd(_mm_cmple_pd(ze, near_plane)) != 0) {
        project_ends(l);
        continue;
      }
      const __m128d ye =
          _mm_set_pd(heights[static_cast<std::size_t>(l.z0())], heights[static_cast<std::size_t>(l.z1())]);
      ScreenLine& s = on_screen[static_cast<std::size_t>(shown++)];
      _mm_storeu_pd(s.X, _mm_sub_pd(centre, _mm_div_pd(_mm_mul_pd(factor, xe), ze)));
      _mm_storeu_pd(s.Y, _mm_add_pd(horizont, _mm_mul_pd(_mm_div_pd(ye, ze), koeff1)));
      _mm_storeu_pd(s.G, _mm_add_pd(horizont, _mm_mul_pd(_mm_div_pd(eye, ze), koeff1)));
    }
#else
    for (int j = 0; j < lines; ++j) project_ends(model.Lines[j]);
#endif
    for (int j = 0; j < shown; ++j) {
      const ScreenLine& s = on_screen[static_cast<std::size_t>(j)];
      drawn.draw(s.X[0], s.Y[0], s.G[0], s.X[1], s.Y[1], s.G[1]);
    }
  }
}

// Whether this busy frame (one with kSharedModelLines or more lines in sight) follows the last
// one within a millisecond, as frames drawn one after the other do (a headless run, a replay). Only
// then do the helpers share its lines: a frame drawn on the tick of a race in a window has 55 ms,
// and waking the helpers for it would only cost processor time.
bool busy_frames_follow(RenderCache& cache) {
  using Clock = std::chrono::steady_clock;
  const Clock::rep now = Clock::now().time_since_epoch().count(), before = cache.last_busy_frame;
  cache.last_busy_frame = now;
  return before != 0 &&
         now - before < std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(1)).count();
}

// Draws the placed scenery models (after the walls and the stars, before the ghost and the
// finish). A model pixel keeps the highest level
// any line gives it, so the objects can be shared out among threads, each drawing into a frame
// of its own that is merged afterwards, and the frame comes out the same.
void ShowObjects(const Game& game, const Camera& cam, Raster& ras, RenderCache& cache) {
  const models::TMap& Map = game.scenery.Map;
  const TObjects& Objects = game.scenery.Objects;
  std::array<uint8_t, 255> which, lines_of;  // the objects drawn and their lines
  int count = 0, lines = 0;
  for (int i = 0; i < Objects.Count; ++i) {
    const TOneObject& o = Objects.Points[i];
    if (o.Index < 1 || o.Index > Map.Count || o.Index > models::kMaxModels) continue;
    if (!cam.in_sight(o.X, o.Y)) continue;
    const int n = std::min<int>(Map.Models[o.Index - 1].Count, models::kMaxLines);
    which[static_cast<std::size_t>(count)] = static_cast<uint8_t>(i);
    lines_of[static_cast<std::size_t>(count++)] = static_cast<uint8_t>(n);
    lines += n;
  }
  uint8_t* const frame = ras.frame();
  if (frame == nullptr || count == 0) return;
  const int wanted = std::clamp(cache.model_threads, 0, 16);
  if (wanted == 1 || (wanted == 0 && (lines < kSharedModelLines || !busy_frames_follow(cache)))) {
    ModelLines drawn(frame, ras.buf);
    return draw_objects(game, cam, drawn, which.data(), count);
  }
  FrameWorkers& pool = cache.workers(wanted == 0 ? FrameWorkers::default_helpers() : wanted - 1);
  HelperFrames& helper_frames = cache.helper_frames;
  const std::lock_guard lock(helper_frames.in_use);
  std::vector<HelperFrames::Frame>& frames = helper_frames.frames;
  const int parts = pool.parts();
  frames.resize(static_cast<std::size_t>(parts - 1));
  // Each part draws into a frame of its own (the calling thread into the frame itself), and every
  // part's lines are walled by the same column buffer, which no line changes.
  std::vector<ModelLines>& drawn = helper_frames.lines;
  drawn.clear();
  drawn.emplace_back(frame, ras.buf);
  for (auto& f : frames) drawn.emplace_back(f.data(), ras.buf);
  // Chunks of consecutive objects of about as many lines each, several a part, so that a helper
  // slow to come leaves its share to the others.
  constexpr int kChunksAPart = 8;
  const int chunks = kChunksAPart * parts;
  std::array<int, kChunksAPart * FrameWorkers::kMaxParts + 1> first;
  first[0] = 0;
  for (int c = 1, n = 0, sum = 0; c < chunks; ++c) {
    while (n < count && sum < int64_t{lines} * c / chunks) sum += lines_of[static_cast<std::size_t>(n++)];
    first[static_cast<std::size_t>(c)] = n;
  }
  first[static_cast<std::size_t>(chunks)] = count;
  const uint32_t used = pool.run(chunks, [&](int part, int chunk) {
    const int from = first[static_cast<std::size_t>(chunk)], to = first[static_cast<std::size_t>(chunk + 1)];
    draw_objects(game, cam, drawn[static_cast<std::size_t>(part)], which.data() + from, to - from);
  });
  helper_frames.merge_into(frame, used >> 1);
}

}  // namespace

double rast(uint8_t rassto, double a, double b, double c, double d) {
  const double sum = std::abs(a - c) + std::abs(b - d);
  switch (rassto) {
    case 0:
      return 4 * sum;
    case 1:
      return sum;
    case 2:
      return sum / 4;
    default:
      return 0;
  }
}

void SetRacer(Game& game) {
  // A record time outside 1..2000 never gets here from a file; keep the table index inside anyway.
  const int last = std::clamp<int>(game.rectime - 1, 0, kPathSeconds);
  const double t = std::trunc(game.time), f = game.time - t;
  double px, py;
  if (t >= last) {
    px = game.koord[last].X2 / 6.0;
    py = game.koord[last].Y2 / 6.0;
  } else {
    const int s = std::max(static_cast<int>(t), 0);
    px = (f * game.koord[s + 1].X2 + (1 - f) * game.koord[s].X2) / 6;
    py = (f * game.koord[s + 1].Y2 + (1 - f) * game.koord[s].Y2) / 6;
  }
  game.racer[0] = {px - 1, py - 1, px + 1, py + 1};
  game.racer[1] = {px - 1, py + 1, px + 1, py - 1};
}

void DrawWorld(Game& game, ColGraph& cg, double X, double Y, double Alpha) {
  const auto cache = std::make_unique<RenderCache>();
  DrawWorld(game, cg, *cache, X, Y, Alpha);
}

void DrawWorld(Game& game, ColGraph& cg, RenderCache& cache, double X, double Y, double Alpha) {
  const bool ghost = game.isrec && game.time > 1.0;
  if (ghost) SetRacer(game);

  const double S = std::sin(Alpha), C = std::cos(Alpha);
  const Camera cam{X - kEyeOffset * S,    Y + kEyeOffset * C,  S,          C,
                   double(game.horizont), double(game.koeff1), game.rassto};
  const Track& track = game.track;

  if (!track.qcolors) {
    cg.bFillTextXY(5, 5, text::tr("Устаревший формат карты. "), 5);
    cg.bFillTextXY(5, 15, text::tr("Попробуйте открыть её с помощью Drevan"), 5);
    return;
  }

  Raster ras(cg, game.horizont, game.He, game.Texture);
  bool EndW = true;  // the walls are still to be painted
  const int col = std::min<int>(track.col, kMaxSegments);
  // The unlimited range puts every point in sight (its distance is 0).
  const bool all_in_sight = game.rassto > 2;
  const auto segment = [&](int i) {
    const Lines& l = track.lin[i];
    const double u1 = x1_of(l), w1 = l.Y1, u2 = l.X2, w2 = l.Y2;
    if (!all_in_sight && !cam.in_sight(u1, w1) && !cam.in_sight(u2, w2)) return;
    double xe1, ze1, xe2, ze2;
    cam.transform(u1, w1, xe1, ze1);
    cam.transform(u2, w2, xe2, ze2);
    const SegmentKind kind = kind_of(l);
    if ((kind == SegmentKind::Ground || kind == SegmentKind::Arch) && EndW) {
      ras.ChWalls(cache.walls);
      ShowStars(game, cg, ras, Alpha, cache.stars);
      EndW = false;
    }
    Screen s;
    if (!project_ground(cam, xe1, ze1, xe2, ze2, s)) return;
    ras.buf.C1 = s.C1;
    ras.buf.C2 = s.C2;
    switch (kind) {
      case SegmentKind::Ground:
        ras.FlatLine1(s.X1, s.Y1, s.X2, s.Y2);
        break;
      case SegmentKind::LowWall:
        ras.SetWall(s.X1, s.Y1, s.X2, s.Y2, false);
        break;
      case SegmentKind::HighWall:
        ras.SetWall(s.X1, s.Y1, s.X2, s.Y2, true);
        break;
      case SegmentKind::Arch:
        ras.Arca(s.X1, s.Y1, s.X2, s.Y2);
        break;
    }
  };
  if (all_in_sight) {
    for (int i = 0; i < col; ++i) segment(i);
  } else {
    // A segment in sight has an end less than 50, 200 or 800 m away along both axes (the sum of
    // the axis distances is below that): only the segments with an end in that square are tested.
    SegmentSet near;
    cache.segments.near(track, cam.eyeX, cam.eyeY, kViewThreshold * std::array{0.25, 1.0, 4.0}[game.rassto],
                        near);
    for_each_segment(near, col, segment);
  }
  if (EndW) {
    ras.ChWalls(cache.walls);
    ShowStars(game, cg, ras, Alpha, cache.stars);
  }

  if (game.scenery.IsObjects && game.isob) ShowObjects(game, cam, ras, cache);

  if (ghost)
    for (const ExLines& r : game.racer) flat_segment(cam, ras, r.X1, r.Y1, r.X2, r.Y2, game.Yll);

  for (const Lines& f : track.fin) flat_segment(cam, ras, f.X1, f.Y1, f.X2, f.Y2, 3);
}

void draw_background(ColGraph& cg) {
  cg.bBar(0, 125, 319, 199, 0);
  for (int i = 0; i <= 24; ++i) cg.bHorLine(0, 319, 100 + i, static_cast<uint8_t>(55 - i));
  cg.bBar(0, 0, 319, 99, 55);
}

}  // namespace kestrun
