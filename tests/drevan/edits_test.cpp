// The edits behind the tools: walls stay before ground lines and arches with the selection
// following them, headings point where they should, moves stay on the field.
#include "drevan/edits.h"

#include <gtest/gtest.h>

namespace {

using kestrun::SegmentKind;

TEST(Edits, WallsComeFirstAndTheSelectionFollows) {
  drevan::Document d;
  std::vector<bool> sel;
  ASSERT_TRUE(drevan::add_segment(d, sel, SegmentKind::Ground, {0, 0}, {10, 0}));
  ASSERT_TRUE(drevan::add_segment(d, sel, SegmentKind::Arch, {0, 5}, {10, 5}));
  ASSERT_TRUE(drevan::add_segment(d, sel, SegmentKind::LowWall, {0, 9}, {10, 9}));
  ASSERT_EQ(d.segments.size(), 3u);
  EXPECT_EQ(kestrun::kind_of(d.segments[0]), SegmentKind::LowWall);
  EXPECT_EQ(kestrun::kind_of(d.segments[1]), SegmentKind::Ground);
  EXPECT_EQ(kestrun::kind_of(d.segments[2]), SegmentKind::Arch);
  // Turning the arch into a high wall lifts it from index 2 to 1, behind the low wall and past the
  // ground line, so its flag must move too. A Y1 of 5 shows that the segment there is the former
  // arch.
  sel = {false, false, true};  // the arch
  drevan::set_kind_selected(d, sel, SegmentKind::HighWall);
  EXPECT_EQ(kestrun::kind_of(d.segments[1]), SegmentKind::HighWall);
  EXPECT_EQ(d.segments[1].Y1, 5);
  EXPECT_EQ(sel, (std::vector<bool>{false, true, false}));
}

TEST(Edits, SegmentsWithoutLengthOrOffTheFieldAreNotAdded) {
  drevan::Document d;
  std::vector<bool> sel;
  EXPECT_FALSE(drevan::add_segment(d, sel, SegmentKind::LowWall, {5, 5}, {5, 5}));
  EXPECT_FALSE(drevan::add_segment(d, sel, SegmentKind::LowWall, {5, 5}, {10000, 5}));
  EXPECT_TRUE(d.segments.empty());
}

TEST(Edits, AMoveThatWouldLeaveTheFieldMovesNothing) {
  drevan::Document d;
  std::vector<bool> sel;
  drevan::add_segment(d, sel, SegmentKind::LowWall, {10, 10}, {20, 10});
  sel = {true};
  // 10 - 11 would put x1 at -1, so the whole move is refused even though x2 would stay on the
  // field at 9. A shift of -10 lands on 0, which is allowed.
  EXPECT_FALSE(drevan::move_selected(d, sel, -11, 0));
  EXPECT_EQ(kestrun::x1_of(d.segments[0]), 10);
  EXPECT_TRUE(drevan::move_selected(d, sel, -10, 5));
  EXPECT_EQ(kestrun::x1_of(d.segments[0]), 0);
  EXPECT_EQ(d.segments[0].Y2, 15);
  // The kind shares a field with the first x, so the shift must change the coordinate and leave
  // the kind intact.
  EXPECT_EQ(kestrun::kind_of(d.segments[0]), SegmentKind::LowWall);
}

TEST(Edits, HeadingsAreTurnsOf256FromPlusXTowardsMinusY) {
  struct Case {
    double tx, ty;
    uint8_t heading;
  };
  // A quarter turn is 64, so the diagonal (10, -10) gives 32, and straight towards plus Y gives
  // 192 rather than -64.
  for (const Case c :
       {Case{10, 0, 0}, Case{0, -10, 64}, Case{-10, 0, 128}, Case{0, 10, 192}, Case{10, -10, 32}})
    EXPECT_EQ(drevan::heading_toward(0, 0, c.tx, c.ty), c.heading) << c.tx << " " << c.ty;
}

TEST(Edits, ARoadTooLongForTheTrackIsNotLaid) {
  drevan::Document d;
  std::vector<bool> sel;
  trackbuild::RoadSpec spec;
  // Two legs of 9800 make 19600 at a step of 1. The points keep 100 clear of the field's border,
  // so length is the reason for the refusal.
  spec.centre = {{100, 100}, {9900, 100}, {9900, 9900}};
  spec.step = 1;
  spec.edges = {{SegmentKind::LowWall, 10}};
  std::string problem;
  EXPECT_FALSE(drevan::add_road(d, sel, spec, problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_TRUE(d.segments.empty());
}

}  // namespace
