// The first-person view of the later edition: the track seen from the driver's seat, drawn
// straight into the 640-column 16-colour screen. Walls are resolved column by column with a
// depth buffer of the nearest wall (low walls, high walls rising behind them); ground lines,
// arch posts and bars, the finish, the scenery models and the opponent's bus are depth-tested
// lines. Distance shows as an ordered dither of each surface's colour into the sky colour.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "kestrun/render/frame_workers.h"
#include "kestrun_later/wall_rows.h"
#include "later/track.h"

namespace kestrun_later {

inline constexpr int kViewWidth = 640;
inline constexpr int kViewHeight = 352;  // rows 0..351 of the screen; the panel lies below
inline constexpr int kHorizon = 150;
inline constexpr double kFocal = 350.0;  // the game's angle of view over twice the columns
inline constexpr double kEyeHeight = 1.5;
inline constexpr double kLowWallHeight = 3.0;
inline constexpr double kArchHeight = 3.0;
inline constexpr double kSight = 420.0;  // metres

// A bus drawn in the view (the opponent): position of its reference point and heading.
struct ViewBus {
  double X = 0, Y = 0, Angle = 0;
  double LFor = 5, LBack = 1;
};

// Where the eye is and which way it looks.
struct Eye {
  double X = 0, Y = 0, Angle = 0;
};

// The eye of a bus whose reference point is (X, Y): the driver sits near its front.
Eye driver_eye(double X, double Y, double Angle, double LFor);

// The segments and objects of a track sorted into square cells, so that a frame visits only
// those near the eye. Made again when the track changes (compared by the counts and contents).
class TrackCells {
 public:
  static constexpr int kCell = 64;  // metres
  static constexpr int kCells = (later::kMaxCoord + kCell) / kCell;

  // Fills `segments` / `objects` with the indices of those within `r` of (x, y) (and a few more).
  void near(const later::TTrack& track, double x, double y, double r, std::vector<uint16_t>& segments,
            std::vector<uint16_t>& objects);

 private:
  void build(const later::TTrack& track);
  std::vector<later::TSegment> made_from_;
  std::vector<later::TObject> objects_from_;
  bool made_ = false;
  std::vector<uint32_t> seg_start_, obj_start_;
  std::vector<uint16_t> seg_entries_, obj_entries_;
  std::vector<uint32_t> seg_stamp_, obj_stamp_;
  uint32_t stamp_ = 0;
};

class WorldView {
 public:
  // Draws the view into rows 0..kViewHeight-1 of `page` (640 bytes a row, one colour a byte).
  void draw(std::span<uint8_t> page, const later::TTrack& track, const Eye& eye,
            std::span<const ViewBus> buses = {});

  // Columns whose nearest wall was drawn this frame (for tests): 1/depth, 0 where none.
  const std::array<float, kViewWidth>& wall_depths() const { return near_inv_; }

  // How many threads draw the scenery models' lines: 0 (the default) as the view decides (frames
  // drawn one after the other with many lines are shared with helper threads), 1 the calling
  // thread alone, n > 1 the calling thread and n - 1 helpers. Every choice draws the same frame.
  void set_object_threads(int n) { object_threads_ = std::clamp(n, 0, 16); }

 private:
  struct Camera;
  void make_background();
  void record_wall(const Camera& cam, const later::TSegment& s, bool high);
  void paint_walls(std::span<uint8_t> page, int He);
  void line3d(std::span<uint8_t> page, const Camera& cam, double ax, double ay, double ah, double bx,
              double by, double bh, uint8_t colour) const;
  // A line given in the eye's axes (sideways, depth) with its ends' heights above the ground.
  void eye_line(std::span<uint8_t> page, double xa, double za, double ah, double xb, double zb, double bh,
                uint8_t colour) const;
  void post(std::span<uint8_t> page, const Camera& cam, double x, double y, double h, uint8_t colour);
  // An object's grid (16 x 16 steps of 0.28 m, turned by its angle, centred on its anchor) in the
  // eye's axes: an affine map, worked out once for the object.
  struct ObjectAxes {
    double ox, oz;    // grid point (0, 0): sideways, depth
    double gxe, gze;  // one step of gx
    double hxe, hze;  // one step of gy
  };
  static void object_axes(const Camera& cam, const later::TObject& o, ObjectAxes& a);
  // Columns x0 .. x1 - 1 and rows y0 .. y1 - 1 of the view.
  struct Box {
    int x0, x1, y0, y1;
  };
  static Box reach(const ObjectAxes& a);
  void draw_object(std::span<uint8_t> page, const ObjectAxes& a, const later::TModel& m) const;
  void draw_object_run(std::span<uint8_t> page, const later::TTrack& track, std::size_t from,
                       std::size_t to) const;
  void draw_objects(std::span<uint8_t> page, const Camera& cam, const later::TTrack& track);
  kestrun::FrameWorkers* object_workers(int lines);
  void share_objects(std::span<uint8_t> page, const later::TTrack& track, kestrun::FrameWorkers& pool,
                     int lines);
  static void lay_over(std::span<uint8_t> page, std::span<uint8_t> layer, const Box& box);
  void draw_bus(std::span<uint8_t> page, const Camera& cam, const ViewBus& bus) const;

  TrackCells cells_;
  std::vector<uint8_t> background_;  // the view with sky and floor only
  WallRows walls_;
  std::vector<uint16_t> near_segments_, near_objects_;
  std::vector<std::pair<float, uint16_t>> order_;
  std::vector<uint16_t> order_scratch_;
  std::vector<ObjectAxes> axes_;  // of the objects in order_
  // Shared frames: the first object of each run, each run's layer and the box it can reach.
  std::vector<std::size_t> run_first_;
  std::vector<std::vector<uint8_t>> layers_;
  std::vector<Box> boxes_;
  int object_threads_ = 0;
  bool busy_ = false;  // this frame follows the last one closely
  std::chrono::steady_clock::time_point last_end_{};
  std::unique_ptr<kestrun::FrameWorkers> workers_;  // made on the first frame that shares its objects
  // The nearest wall of each column (1/depth, 0 for none), its kind, its place along the wall,
  // and the nearest high wall (which may rise behind a nearer low wall).
  std::array<float, kViewWidth> near_inv_{}, high_inv_{}, near_u_{}, high_u_{};
  std::array<uint8_t, kViewWidth> near_high_{};
};

}  // namespace kestrun_later
