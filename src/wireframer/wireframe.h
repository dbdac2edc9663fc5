// The editor's wireframe view: the camera transform of the model grid, the perspective projection
// into the view port, the near cut of segments, the cursor plane and its level, the view keys,
// the cursor grid point under the mouse and the picking of segments near it for deletion.
#pragma once

#include <cstdint>
#include <numbers>
#include <optional>

#include "formats/models.h"
#include "graph/graph.h"

namespace wireframer {

// A view port position.
struct PointType {
  int16_t X = 0, Y = 0;
};

// A point in camera space: Xc to the right, Yc the depth, Zc downwards.
struct CameraPoint {
  long double X = 0, Y = 0, Z = 0;
};

inline constexpr long double L1 = 0.1L;  // segments are cut at this depth
inline constexpr long double L2 = 0.2L;  // least depth of a point in front of the viewer
inline constexpr long double kGridCentre = 7.5L;
inline constexpr long double kRotationStep = std::numbers::pi_v<long double> / 12;
inline constexpr long double kDeleteDistance = 0.2L;  // squared grid units
inline constexpr long double kScreenBound = 10000;

// The editor's view: 160..639 x 0..349.
inline constexpr int kViewLeft = 160;
inline constexpr int kViewRight = 639;
inline constexpr int kViewBottom = 349;
inline constexpr int kCellWidth = 30;   // mouse pixels per grid column
inline constexpr int kCellHeight = 22;  // mouse pixels per grid row

class Wireframe {
 public:
  explicit Wireframe(graph::Graph& graph) : g_(graph) {}

  // The start values of every editing run (SetRot is called too).
  void reset();

  void SetPort(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, bool Clip);
  void SetRot();
  // The active model in the current colour, then the cursor plane's 16 x 16 dots in white.
  void Show(const models::TMap& Map);
  bool Where(int16_t X, int16_t Y, int16_t Z, PointType& P) const;
  void CorLine(long double X1, long double Y1, long double X2, long double Y2);
  // Squared distance from the grid point P (plain X, Y, Z) to the packed segment L.
  static long double SqrDist(const models::T3DPoint& P, const models::T3DPoint& L);

  CameraPoint transform(int x, int y, int z) const;
  // View port coordinates of a camera point (its depth must be above zero).
  long double screen_x(const CameraPoint& c) const { return Cx * (c.X / c.Y + 1); }
  long double screen_y(const CameraPoint& c) const { return Cy * (c.Z / c.Y + 1); }

  // Applies one view key (q a w s e d r f t g, either case); false for any other key.
  bool view_key(uint8_t key);
  // The grid point under the mouse at (mx, my) on the cursor plane; nullopt left of the view.
  std::optional<models::T3DPoint> cursor_point(int mx, int my) const;
  // The light red cursor arrow, snapped to the projected grid point when it is visible. Drawn on
  // the whole screen (view port 0, 0, 639, 349).
  void draw_cursor(int mx, int my);
  // Removes the active model's segments within the deletion distance of the cursor point.
  void delete_at(models::T3DModel& model, const models::T3DPoint& P) const;
  // "Уровень: " and the level, at (10, 10) of the view port.
  void level_label();

  int8_t ShiftX = 0, ShiftY = -10, ShiftZ = 0;
  long double Rotation = 0, SinRot = 0, CosRot = 1;
  int8_t Level = 8;
  int16_t Cx = 239, Cy = 174;

 private:
  graph::Graph& g_;
};

}  // namespace wireframer
