// The wireframe view: transform, projection, near cut, cursor plane, view keys and picking.
#include "wireframer/wireframe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "text/cp866.h"
#include "text/i18n.h"

namespace wireframer {

// Ends with SetRot because transform reads only SinRot and CosRot: setting Rotation alone would
// leave the previous run's angle on screen.
void Wireframe::reset() {
  ShiftX = 0;
  ShiftY = -10;
  ShiftZ = 0;
  Rotation = 0;
  Level = 8;
  SetRot();
}

// Projected coordinates count from the port's corner, with Cx and Cy as half its extent. DrawView
// later widens the viewport through g_ directly, so both still describe the view when draw_cursor
// runs.
void Wireframe::SetPort(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, bool Clip) {
  g_.setviewport(X1, Y1, X2, Y2, Clip);
  Cx = static_cast<int16_t>((X2 - X1) / 2);
  Cy = static_cast<int16_t>((Y2 - Y1) / 2);
}

void Wireframe::SetRot() {
  SinRot = std::sin(Rotation);
  CosRot = std::cos(Rotation);
}

// Turns the point about the grid's centre in the X-Y plane, then subtracts the shifts. The
// resulting Y is the depth: after reset, the centre itself gives (0, 10, 0), as ShiftY is -10.
CameraPoint Wireframe::transform(int x, int y, int z) const {
  const long double u = x - kGridCentre, v = y - kGridCentre, w = z - kGridCentre;
  return {u * CosRot - v * SinRot - ShiftX, u * SinRot + v * CosRot - ShiftY, w - ShiftZ};
}

void Wireframe::Show(const models::TMap& Map) {
  // ActiveModel is not compared with Map.Count: for the row after the last model, new_model
  // empties that slot before it draws. Out of range, the segments are skipped but the level's grid
  // still appears.
  if (Map.ActiveModel >= 1 && Map.ActiveModel <= models::kMaxModels) {
    const auto& model = Map.Models[Map.ActiveModel - 1];
    const int count = std::min<int>(model.Count, models::kMaxLines);
    for (int i = 0; i < count; ++i) {
      const auto& l = model.Lines[static_cast<std::size_t>(i)];
      CameraPoint e = transform(l.x1(), l.y1(), l.z1());
      CameraPoint s = transform(l.x0(), l.y0(), l.z0());
      if (e.Y <= L2 && s.Y <= L2) continue;  // wholly behind the viewer or too close
      if (e.Y < L1) {
        // t is the share of the way from e to s at which the depth reaches L1. With e.Y = L1 - 1
        // and s.Y = L1 + 3 it is 1/4, so X and Z move a quarter of the way too.
        const long double t = (L1 - e.Y) / (s.Y - e.Y);
        e.X += t * (s.X - e.X);
        e.Z += t * (s.Z - e.Z);
        e.Y = L1;
      } else if (s.Y < L1) {
        const long double t = (L1 - s.Y) / (e.Y - s.Y);
        s.X += t * (e.X - s.X);
        s.Z += t * (e.Z - s.Z);
        s.Y = L1;
      }
      CorLine(screen_x(e), screen_y(e), screen_x(s), screen_y(s));
    }
  }
  PointType P;
  for (int16_t X = 0; X <= 15; ++X)
    for (int16_t Z = 0; Z <= 15; ++Z)
      if (Where(X, Level, Z, P)) g_.putpixel(P.X, P.Y, graph::White);
}

// On false, P is left untouched. The upper limits follow from the halved port: X2 - X1 = 99 gives
// Cx = 49, so sx must be below 100.
bool Wireframe::Where(int16_t X, int16_t Y, int16_t Z, PointType& P) const {
  const CameraPoint c = transform(X, Y, Z);
  if (c.Y <= L2) return false;
  const long double sx = screen_x(c), sy = screen_y(c);
  if (sx < 0 || sx >= 2 * (Cx + 1) || sy < 0 || sy >= 2 * (Cy + 1)) return false;
  P.X = static_cast<int16_t>(std::nearbyint(sx));
  P.Y = static_cast<int16_t>(std::nearbyint(sy));
  return true;
}

void Wireframe::CorLine(long double X1, long double Y1, long double X2, long double Y2) {
  // Tested before the casts, since converting a value outside int's range is undefined. One bad
  // coordinate drops the whole line.
  for (const long double v : {X1, Y1, X2, Y2})
    if (!(v < kScreenBound && v > -kScreenBound)) return;  // also drops a NaN
  const int x1 = static_cast<int>(std::nearbyint(X1)), y1 = static_cast<int>(std::nearbyint(Y1));
  const int x2 = static_cast<int>(std::nearbyint(X2)), y2 = static_cast<int>(std::nearbyint(Y2));
  // A segment just begun has equal ends, and one seen end-on projects to a single pixel; the small
  // circle keeps both visible.
  if (x1 == x2 && y1 == y2)
    g_.circle(x1, y1, 2);
  else
    g_.line(x1, y1, x2, y2);
}

// P holds plain grid coordinates, L two packed ends. For A = (0,0,0), B = (4,0,0), P = (2,3,0),
// both end tests give -8, the cross product is (0,0,12), and 144 / 16 = 9, the square of distance
// 3.
long double Wireframe::SqrDist(const models::T3DPoint& P, const models::T3DPoint& L) {
  const int32_t px = P.X, py = P.Y, pz = P.Z;
  const int32_t ax = L.x1(), ay = L.y1(), az = L.z1();  // end point
  const int32_t bx = L.x0(), by = L.y0(), bz = L.z0();  // start point
  const int32_t dx = bx - ax, dy = by - ay, dz = bz - az;
  const auto sq = [](int32_t x, int32_t y, int32_t z) { return x * x + y * y + z * z; };
  if (dx * (ax - px) + dy * (ay - py) + dz * (az - pz) >= 0) return sq(px - ax, py - ay, pz - az);
  if ((ax - bx) * (bx - px) + (ay - by) * (by - py) + (az - bz) * (bz - pz) >= 0)
    return sq(px - bx, py - by, pz - bz);
  // |D x (P - A)|^2 / |D|^2: D is not zero here, a point segment always took the first step.
  const int32_t qx = px - ax, qy = py - ay, qz = pz - az;
  const int32_t cx = dy * qz - dz * qy, cy = dz * qx - dx * qz, cz = dx * qy - dy * qx;
  return static_cast<long double>(sq(cx, cy, cz)) / sq(dx, dy, dz);
}

bool Wireframe::view_key(uint8_t key) {
  const auto step = [](int8_t& v, int by, int lo, int hi) {
    // The sum is an int, so it is clamped before it is narrowed to int8_t.
    v = static_cast<int8_t>(std::clamp(v + by, lo, hi));
  };
  const long double full = 2 * std::numbers::pi_v<long double>;
  switch (key) {
    case 'q':
    case 'Q':
      step(ShiftX, 1, -10, 10);
      return true;
    case 'a':
    case 'A':
      step(ShiftX, -1, -10, 10);
      return true;
    case 'w':
    case 'W':
      step(ShiftY, 1, -20, -5);
      return true;
    case 's':
    case 'S':
      step(ShiftY, -1, -20, -5);
      return true;
    case 'e':
    case 'E':
      step(ShiftZ, 1, -10, 10);
      return true;
    case 'd':
    case 'D':
      step(ShiftZ, -1, -10, 10);
      return true;
    case 'r':
    case 'R':
      // SinRot and CosRot keep the old angle until the next SetRot. The single correction below
      // holds Rotation within one turn only while kRotationStep is less than a turn.
      Rotation += kRotationStep;
      if (Rotation > full) Rotation -= full;
      return true;
    case 'f':
    case 'F':
      Rotation -= kRotationStep;
      if (Rotation < 0) Rotation += full;
      return true;
    case 't':
    case 'T':
      step(Level, 1, 0, 15);
      return true;
    case 'g':
    case 'G':
      step(Level, -1, 0, 15);
      return true;
    default:
      return false;
  }
}

// Maps the view's area straight onto X and Z, whatever the rotation or shifts; Y comes from Level.
// It does not invert the projection, so draw_cursor shows where the chosen point really lies.
std::optional<models::T3DPoint> Wireframe::cursor_point(int mx, int my) const {
  if (mx < kViewLeft) return std::nullopt;
  // The driver keeps the mouse on the screen; the clamp keeps a grid coordinate in its nibble.
  const int gx = std::clamp((mx - kViewLeft) / kCellWidth, 0, 15);
  const int gz = std::clamp(my / kCellHeight, 0, 15);
  return models::T3DPoint{static_cast<uint8_t>(gx), static_cast<uint8_t>(Level), static_cast<uint8_t>(gz)};
}

void Wireframe::draw_cursor(int mx, int my) {
  int x = mx, y = my;
  PointType P;
  if (const auto c = cursor_point(mx, my); c && Where(c->X, c->Y, c->Z, P)) {
    // Where counts from the view's corner, but the viewport is the full screen again by now. If
    // the point cannot be shown, the arrow stays at the mouse.
    x = P.X + kViewLeft;
    y = P.Y;
  }
  g_.setcolor(graph::LightRed);
  g_.line(x, y, x + 5, y + 5);
  g_.line(x, y, x + 3, y + 7);
}

void Wireframe::delete_at(models::T3DModel& model, const models::T3DPoint& P) const {
  const int at_start = model.Count;
  for (int m = 1; m <= at_start; ++m) {
    // at_start is the count before any deletion, so m can pass the current count; those slots are
    // not examined.
    if (m > model.Count) continue;
    // SqrDist returns a squared distance, so kDeleteDistance is in squared grid units.
    if (SqrDist(P, model.Lines[static_cast<std::size_t>(m - 1)]) < kDeleteDistance)
      models::DeleteLine(model, static_cast<int16_t>(m));
  }
}

void Wireframe::level_label() {
  g_.setcolor(graph::White);
  g_.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  g_.settextjustify(graph::LeftText, graph::TopText);
  // Level is an int8_t; to_string widens it and prints a number, where appending it directly would
  // add a character.
  g_.outtextxy(10, 10, text::tr("Уровень: ") + std::to_string(Level));
}

}  // namespace wireframer
