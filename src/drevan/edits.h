// The edits of the track that the tools make, on the work alone (no screen): segments added,
// picked, moved, deleted and changed in kind, roads laid, objects placed; walls kept before
// ground lines and arches, as the game draws them, with the selection following the segments.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "drevan/work.h"
#include "trackbuild/road.h"

namespace drevan {

// Walls first, each group in its own order; `selected` (one flag a segment, or empty) follows.
void order_segments(Document& doc, std::vector<bool>& selected);

// A segment of `kind` from (x1, y1) to (x2, y2), whole metres; false when it has no length or
// the track already holds the game's 3000 segments.
bool add_segment(Document& doc, std::vector<bool>& selected, kestrun::SegmentKind kind, std::array<int, 2> a,
                 std::array<int, 2> b);

// The road's segments added to the track; the message (for the screen) when it cannot be laid.
bool add_road(Document& doc, std::vector<bool>& selected, const trackbuild::RoadSpec& spec,
              std::string& problem);
// Its segments alone, for the preview while it is drawn (nothing when it cannot be laid yet).
std::vector<kestrun::Lines> road_preview(const trackbuild::RoadSpec& spec);
std::string road_problem_text(const trackbuild::RoadError& e);

// The segment nearest to (x, y) within `radius` metres.
std::optional<std::size_t> segment_at(const Document& doc, double x, double y, double radius);
// Segments whose both ends lie in the rectangle.
std::vector<bool> segments_in_box(const Document& doc, double x1, double y1, double x2, double y2);

// Moves the selected segments by whole metres; false (nothing moved) when one would leave the field.
bool move_selected(Document& doc, const std::vector<bool>& selected, int dx, int dy);
void delete_selected(Document& doc, std::vector<bool>& selected);
void set_kind_selected(Document& doc, std::vector<bool>& selected, kestrun::SegmentKind kind);

// The heading byte that points from (x, y) to (tx, ty): 0 along +x, 64 along -y.
uint8_t heading_toward(double x, double y, double tx, double ty);

// The object nearest to (x, y) within `radius` metres.
std::optional<std::size_t> object_at(const ObjectList& list, double x, double y, double radius);

}  // namespace drevan
