// Scenery: companion file names, the object list's outcomes, and loading a track's scenery.
#include "formats/objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pc/dos.h"
#include "support/temp_dir.h"

namespace {

using kestrun::TObjects;
using Bytes = std::vector<uint8_t>;

// The extension replaces everything from the first full stop, so "A.B.RC" loses ".B" as well. A
// name without a full stop is kept whole, and the case of the remaining name is unchanged.
TEST(CompanionNames, CutAtTheFirstFullStop) {
  struct Case {
    const char* track;
    const char* d3d;
    const char* rcm;
  };
  const Case cases[] = {
      {"TRACK.RC", "TRACK.D3D", "TRACK.RCM"},
      {"A.B.RC", "A.D3D", "A.RCM"},
      {"noext", "noext.D3D", "noext.RCM"},
      {".rc", ".D3D", ".RCM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kestrun::D3D(c.track), c.d3d);
    EXPECT_EQ(kestrun::RCM(c.track), c.rcm);
  }
}

// Object k: model, X, Y (little-endian, signed), heading byte.
void add_object(Bytes& f, uint8_t model, int16_t x, int16_t y, uint8_t heading) {
  // Going through unsigned makes the split into bytes well defined for negative values: -2 becomes
  // 0xFFFE and is stored as 0xFE, 0xFF.
  const auto ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
  f.insert(f.end(),
           {model, uint8_t(ux & 0xFF), uint8_t(ux >> 8), uint8_t(uy & 0xFF), uint8_t(uy >> 8), heading});
}

// An empty object list is valid, unlike an empty model set. The three colour bytes then follow the
// count directly.
TEST(ObjectList, NoObjectsAndAColour) {
  TObjects objects;
  std::array<uint8_t, 3> colour{};
  EXPECT_TRUE(kestrun::decode_objects(Bytes{0, 10, 20, 30}, 1, objects, colour));
  EXPECT_EQ(objects.Count, 0);
  EXPECT_EQ(colour, (std::array<uint8_t, 3>{10, 20, 30}));
}

// A heading byte counts 256 steps to a full turn, so the angle is byte * pi / 128, and 64 gives pi
// / 2.
TEST(ObjectList, FieldsAndHeadings) {
  Bytes f{3};
  add_object(f, 1, 1000, -2, 64);
  add_object(f, 2, -300, 9999, 0);
  add_object(f, 2, 5, 6, 255);
  f.insert(f.end(), {63, 0, 1});
  TObjects objects;
  std::array<uint8_t, 3> colour{};
  ASSERT_TRUE(kestrun::decode_objects(f, 2, objects, colour));  // model numbers equal to the count are valid
  ASSERT_EQ(objects.Count, 3);
  EXPECT_EQ(objects.Points[0].Index, 1);
  EXPECT_EQ(objects.Points[0].X, 1000);
  EXPECT_EQ(objects.Points[0].Y, -2);
  EXPECT_DOUBLE_EQ(objects.Points[0].Alpha, std::numbers::pi / 2);  // a quarter turn
  EXPECT_EQ(objects.Points[1].X, -300);
  EXPECT_EQ(objects.Points[1].Y, 9999);
  EXPECT_DOUBLE_EQ(objects.Points[1].Alpha, 0);
  EXPECT_DOUBLE_EQ(objects.Points[2].Alpha, 255 * std::numbers::pi / 128);
  EXPECT_EQ(colour, (std::array<uint8_t, 3>{63, 0, 1}));
  // Encoding has to recover each heading byte from its floating-point angle, so 255 must come back
  // as 255 and not slip to 254.
  EXPECT_EQ(kestrun::encode_objects(objects, colour), f);
}

// Valid model numbers run from 1 to the model count, here 2, so 0 and 3 lie just outside. Decoding
// carries on after the bad object because the colour stands behind the list and is still wanted.
TEST(ObjectList, BadModelNumberSwitchesSceneryOffButAllIsRead) {
  for (const uint8_t bad : {0, 3, 255}) {
    Bytes f{2};
    add_object(f, bad, 1, 2, 3);
    add_object(f, 1, 7, 8, 9);
    f.insert(f.end(), {4, 5, 6});
    TObjects objects;
    std::array<uint8_t, 3> colour{};
    EXPECT_FALSE(kestrun::decode_objects(f, 2, objects, colour)) << int(bad);
    EXPECT_EQ(objects.Count, 2);
    EXPECT_EQ(objects.Points[1].X, 7);
    EXPECT_EQ(colour, (std::array<uint8_t, 3>{4, 5, 6}));
  }
}

// Lengths 7 to 9 hold the whole object but not all three colour bytes, and they fail too.
TEST(ObjectList, ListCutShortIsNoScenery) {
  Bytes f{1};
  add_object(f, 1, 1, 2, 3);
  f.insert(f.end(), {4, 5, 6});
  for (std::size_t len = 0; len < f.size(); ++len) {
    TObjects objects;
    std::array<uint8_t, 3> colour{};
    EXPECT_FALSE(kestrun::decode_objects(std::span(f).first(len), 1, objects, colour)) << len;
  }
}

// 255 is the largest count one byte can hold, so the last object must fit in slot 254.
TEST(ObjectList, FullList) {
  Bytes f{255};
  for (int k = 0; k < 255; ++k) add_object(f, 1, static_cast<int16_t>(k), 0, static_cast<uint8_t>(k));
  f.insert(f.end(), {1, 2, 3});
  TObjects objects;
  std::array<uint8_t, 3> colour{};
  ASSERT_TRUE(kestrun::decode_objects(f, 1, objects, colour));
  EXPECT_EQ(objects.Points[254].X, 254);
}

// A one-model set "A" as the model editor stores it.
Bytes one_model_set() {
  return {0x01, 0x01, static_cast<uint8_t>('A' ^ models::NameMask), 0x01, 0xF0, 0xF0, 0xF0};
}

// The model set is read first, and if it is unusable the object list's colour is not taken either.
// A bad model number comes to light only while the list is read, so that row has the colour
// changed although scenery is off.
TEST(Scenery, LoadOutcomes) {
  Bytes good_objects{1};
  add_object(good_objects, 1, 50, 60, 0);
  good_objects.insert(good_objects.end(), {11, 12, 13});
  Bytes bad_objects{1};
  add_object(bad_objects, 2, 50, 60, 0);
  bad_objects.insert(bad_objects.end(), {11, 12, 13});

  struct Case {
    const char* what;
    // An absent value means the file is not created at all, which differs from an empty or damaged
    // one.
    std::optional<Bytes> d3d, rcm;
    bool is_objects;
    bool colour_read;
  };
  const Case cases[] = {
      {"both files good", one_model_set(), good_objects, true, true},
      {"no model set", std::nullopt, good_objects, false, false},
      {"empty model set", Bytes{0}, good_objects, false, false},
      {"model count 11", Bytes{11}, good_objects, false, false},
      {"no object list", one_model_set(), std::nullopt, false, false},
      {"model number above the count", one_model_set(), bad_objects, false, true},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const pc::Dos dos(dir.path());
    if (c.d3d) dir.write("RING.D3D", *c.d3d);
    if (c.rcm) dir.write("RING.RCM", *c.rcm);
    kestrun::Track track;
    track.name = "RING.RC";
    // 99 differs from the red value 11 in the object lists, so an untouched colour can be told
    // from a loaded one.
    track.r[3] = 99;
    kestrun::Scenery scenery;
    // A count left from an earlier track must be replaced by the loaded one, 1 in the good case.
    scenery.Objects.Count = 7;
    kestrun::load_scenery(dos, track, scenery);
    EXPECT_EQ(scenery.IsObjects, c.is_objects) << c.what;
    EXPECT_EQ(track.r[3], c.colour_read ? 11 : 99) << c.what;
    if (c.is_objects) {
      EXPECT_EQ(scenery.Objects.Count, 1);
      EXPECT_EQ(scenery.Map.Models[0].Name, "A");
    }
  }
}

// The map is passed in ready for use, so the missing list is the only cause of failure. The old
// count of 9 must not survive it, or objects of another track would still be counted.
TEST(Scenery, MissingObjectListClearsTheCount) {
  testing_support::TempDir dir;
  const pc::Dos dos(dir.path());
  kestrun::Track track;
  track.name = "T.RC";
  models::TMap map;
  map.Count = 1;
  TObjects objects;
  objects.Count = 9;
  EXPECT_FALSE(kestrun::ReadObjects(dos, track, map, objects));
  EXPECT_EQ(objects.Count, 0);
}

}  // namespace
