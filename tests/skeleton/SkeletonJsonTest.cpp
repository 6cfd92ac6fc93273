/*
 * Checks how skeleton JSON becomes skeleton data and how its clips pose a skeleton. Tests read
 * text into data, build a skeleton on that data, then either update world transforms or apply a
 * clip at a chosen time and compare bones, slots and draw order. The data must outlive the
 * skeletons built on it. A null atlas is enough where pictures don't matter, and malformed text
 * must give null and a log line.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonFixtures.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;
using skeleton_test::LogCapture;

namespace {

// The cubic from (0,0) to (1,1), solved exactly for y at a given x.
float bezierAt(float cx1, float cy1, float cx2, float cy2, float x) {
  // The Bernstein form for one coordinate. The end points are 0 and 1, so the first term vanishes
  // and the last is just t cubed.
  auto at = [](double p1, double p2, double t) {
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
  };
  double lo = 0, hi = 1;
  // Halves the interval until t is as exact as a double allows. This needs x to rise with t, which
  // holds while both control x values lie in 0 to 1.
  for (int i = 0; i < 60; ++i) {
    double mid = (lo + hi) / 2;
    (at(cx1, cx2, mid) < x ? lo : hi) = mid;
  }
  // The t found from x now gives y. For control points (0.5, 0) and (1, 0.5) at x = 0.5, t is
  // about 0.347 and y about 0.16.
  return static_cast<float>(at(cy1, cy2, (lo + hi) / 2));
}

// Brings equal angles to one value in 0 to 360, so a test need not care how many turns the
// rotation holds. fmod keeps the sign, so -90 stays -90 and then becomes 270.
float normalizedDegrees(float deg) {
  float d = std::fmod(deg, 360.f);
  return d < 0 ? d + 360 : d;
}

}  // namespace

TEST(SkeletonJson, SetupPosePlacesBonesAndAttachments) {
  auto data = skeleton_test::loadHero();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->bones.size(), 3u);
  EXPECT_EQ(data->slots.size(), 4u);
  EXPECT_EQ(data->width, 40);
  Skeleton skeleton(*data);
  // World positions are derived from the local pose, so this has to run before any of them is
  // read.
  skeleton.updateWorldTransform();

  Bone* arm = skeleton.findBone("arm");
  ASSERT_TRUE(arm);
  EXPECT_NEAR(arm->getWorldX(), 20, 1e-4);
  EXPECT_NEAR(arm->getWorldY(), 10, 1e-4);
  // Turned a quarter: the bone's x axis points up.
  Vec2 tip = arm->localToWorld({10, 0});
  // The arm's bone sits at (20, 10), and its quarter turn sends the local offset (10, 0) to (0,
  // 10), giving (20, 20).
  EXPECT_NEAR(tip.x, 20, 1e-4);
  EXPECT_NEAR(tip.y, 20, 1e-4);

  Slot* face = skeleton.findSlot("face");
  ASSERT_TRUE(face);
  EXPECT_EQ(face->getAttachmentName(), "face");
  EXPECT_EQ(skeleton.findSlot("arm")->getAttachment(), nullptr);
  // The slot keeps its colour even while it shows no attachment.
  EXPECT_NEAR(skeleton.findSlot("arm")->color.a, 128 / 255.f, 1e-6);
  EXPECT_EQ(skeleton.findSlot("glow")->getData().blend, SlotBlend::Additive);

  auto* region = static_cast<RegionAttachment*>(face->getAttachment());
  float v[8];
  // Fills eight floats as x, y pairs in the order bottom-right, bottom-left, top-left, top-right,
  // so v[2] and v[3] are bottom-left and v[6] and v[7] top-right. The face centre is at y 10 + 30
  // = 40, so the quad runs from 30 to 50.
  region->computeWorldVertices(face->getBone(), v);
  // Bottom-left and top-right of a 20x20 picture centred 30 above the body bone at y 10.
  EXPECT_NEAR(v[2], -10, 1e-4);
  EXPECT_NEAR(v[3], 30, 1e-4);
  EXPECT_NEAR(v[6], 10, 1e-4);
  EXPECT_NEAR(v[7], 50, 1e-4);

  // Meshes are not drawn, so they are not loaded.
  EXPECT_EQ(skeleton.getAttachment(skeleton.findSlotIndex("arm"), "arm_mesh"), nullptr);
  // The plain attachment in the same slot is found, so the null above comes from skipping the mesh
  // and not from a wrong slot index.
  EXPECT_NE(skeleton.getAttachment(skeleton.findSlotIndex("arm"), "arm"), nullptr);
}

TEST(SkeletonJson, ScaleAppliesToLengthsAndPositions) {
  // Scale 0.5 halves the arm's x from 20 to 10 and the face's offset from 30 to 15. Angles are not
  // lengths, so the rotation stays at 90.
  auto data = SkeletonJson::read(skeleton_test::readFixture("hero.json"), nullptr, 0.5f);
  ASSERT_TRUE(data);
  EXPECT_FLOAT_EQ(data->bones[2].x, 10);
  EXPECT_FLOAT_EQ(data->bones[2].length, 5);
  EXPECT_FLOAT_EQ(data->bones[2].rotation, 90);
  Skeleton skeleton(*data);
  auto* face = static_cast<RegionAttachment*>(skeleton.findSlot("face")->getAttachment());
  EXPECT_FLOAT_EQ(face->y, 15);
  EXPECT_FLOAT_EQ(face->width, 10);
}

TEST(SkeletonJson, BothSkinLayoutsLoad) {
  const char* objectForm = R"({
    "bones": [{"name": "root"}],
    "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
    "skins": {"default": {"s": {"a": {"width": 8, "height": 6}, "b": {"width": 2, "height": 2}}},
              "other": {"s": {"a": {"width": 1, "height": 1}}}}
  })";
  // The last skin has no attachments member at all, and the file must still load.
  const char* arrayForm = R"({
    "bones": [{"name": "root"}],
    "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
    "skins": [{"name": "default", "attachments": {"s": {"a": {"width": 8, "height": 6}, "b": {"width": 2, "height": 2}}}},
              {"name": "other", "attachments": {"s": {"a": {"width": 1, "height": 1}}}},
              {"name": "empty"}]
  })";
  for (const char* json : {objectForm, arrayForm}) {
    SCOPED_TRACE(json);
    auto data = SkeletonJson::read(json, nullptr);
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->defaultSkin);
    // Counts the attachments of the default skin, a and b. The skin named "other" must not be
    // merged into it.
    EXPECT_EQ(data->defaultSkin->size(), 2u);
    ASSERT_TRUE(data->findSkin("other"));
    Skeleton skeleton(*data);
    auto* a = static_cast<RegionAttachment*>(skeleton.findSlot("s")->getAttachment());
    ASSERT_TRUE(a);
    // Both skins define "a", so a width of 8 and not 1 proves that the setup pose looks it up in
    // the default skin.
    EXPECT_EQ(a->width, 8);
    EXPECT_TRUE(skeleton.setAttachment("s", "b"));
    EXPECT_EQ(skeleton.findSlot("s")->getAttachmentName(), "b");
    // An unknown attachment or slot name is refused with false, while an empty name is a valid
    // request to show nothing.
    EXPECT_FALSE(skeleton.setAttachment("s", "nothing"));
    EXPECT_FALSE(skeleton.setAttachment("nothing", "b"));
    EXPECT_TRUE(skeleton.setAttachment("s", ""));
    EXPECT_EQ(skeleton.findSlot("s")->getAttachment(), nullptr);
  }
}

TEST(SkeletonJson, AttachmentsTakeTheirAtlasRegion) {
  // With no texture loader the atlas still yields its regions and their UVs, which is all this
  // test needs.
  auto atlas = Atlas::parse(skeleton_test::readFixture("hero.atlas"), "", nullptr);
  ASSERT_TRUE(atlas);
  LogCapture logs;
  auto data = SkeletonJson::read(skeleton_test::readFixture("hero.json"), atlas.get());
  ASSERT_TRUE(data);
  Skeleton skeleton(*data);
  // "face_sad" draws the "body" region through its path.
  auto* sad = static_cast<RegionAttachment*>(skeleton.getAttachment(skeleton.findSlotIndex("face"), "face_sad"));
  ASSERT_TRUE(sad);
  EXPECT_EQ(sad->path, "body");
  // The body region covers the left half of the page and the face region the right half, so their
  // right edges are at u 0.5 and 1.
  EXPECT_FLOAT_EQ(sad->getUVs()[0], 0.5f);  // bottom-right u of the body region
  auto* face = static_cast<RegionAttachment*>(skeleton.findSlot("face")->getAttachment());
  EXPECT_FLOAT_EQ(face->getUVs()[0], 1.f);
  // An empty log means that no attachment of the fixture lacked a region, which makes the warning
  // below meaningful.
  EXPECT_TRUE(logs.lines.empty());

  auto missing = SkeletonJson::read(R"({"bones":[{"name":"r"}],"slots":[{"name":"s","bone":"r"}],
      "skins":{"default":{"s":{"x":{"width":1,"height":1}}}}})", atlas.get());
  EXPECT_TRUE(missing);  // a missing picture is not a broken file
  EXPECT_TRUE(logs.contains("no region x"));
}

TEST(SkeletonJson, KeysInterpolateAsTheFormatDefines) {
  auto data = skeleton_test::loadHero();
  ASSERT_TRUE(data);
  const SkeletonClip* keys = data->findAnimation("keys");
  ASSERT_TRUE(keys);
  EXPECT_FLOAT_EQ(keys->getDuration(), 3);

  // The expected easing is computed independently of the loader, at the middle of the last
  // segment. It is about 0.16, so x should be near 216 and y near 31.6.
  const float bezierY = bezierAt(0.5f, 0, 1, 0.5f, 0.5f);
  struct Case {
    const char* what;
    float time;
    float x, y;  // body bone translation (setup y is 10)
  } cases[] = {
      {"linear half way", 0.5f, 50, 10 + 5},
      {"stepped holds the key", 1.5f, 100, 10 + 10},
      {"stepped just before the next key", 1.99f, 100, 10 + 10},
      {"bezier eases in", 2.5f, 200 + 100 * bezierY, 10 + 20 + 10 * bezierY},
      {"last key holds after the end", 5, 300, 10 + 30},
  };
  // A new skeleton for each case keeps one pose from leaking into the next. The values compared
  // are local ones, so no world update is needed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Skeleton skeleton(*data);
    keys->apply(skeleton, c.time);
    Bone* body = skeleton.findBone("body");
    // The last segment spans 100 in x and 10 in y, so both tolerances are 0.5% of the span. They
    // leave room for a curve that is approximated rather than solved.
    EXPECT_NEAR(body->x, c.x, 0.5);
    EXPECT_NEAR(body->y, c.y, 0.05);
  }
  // A linear key would give 0.5 here, so this guards the bezier case against passing by accident.
  ASSERT_LT(bezierY, 0.3f);  // the case above is far from linear

  Skeleton skeleton(*data);
  keys->apply(skeleton, 0.5f);
  Bone* body = skeleton.findBone("body");
  EXPECT_FLOAT_EQ(body->scaleX, 2);
  EXPECT_FLOAT_EQ(body->scaleY, 0.75f);
  EXPECT_FLOAT_EQ(body->shearX, 10);
  EXPECT_FLOAT_EQ(body->shearY, -5);
  // From 170 to -170 the short way, through 180: 90 (setup) + 180.
  EXPECT_NEAR(normalizedDegrees(skeleton.findBone("arm")->rotation), 270, 1e-3);
  // Colour keys with the curve given as "curve", "c2", "c3", "c4".
  EXPECT_NEAR(skeleton.findSlot("face")->color.r, 1 - bezierY, 0.01);
  // Red fades along the curve while alpha, equal in both keys, must stay exactly 1.
  EXPECT_FLOAT_EQ(skeleton.findSlot("face")->color.a, 1);
}

TEST(SkeletonJson, AttachmentAndDrawOrderKeysHold) {
  auto data = skeleton_test::loadHero();
  ASSERT_TRUE(data);
  const SkeletonClip* keys = data->findAnimation("keys");
  struct Case {
    float time;
    const char* faceShows;
    const char* drawOrder;
  } cases[] = {
      {0.2f, "face", "body face arm glow"},
      {1.2f, "face", "face arm body glow"},
      {1.6f, "face_sad", "face arm body glow"},
      {2.6f, "", "body face arm glow"},
  };
  // One skeleton goes through all the times, so each apply must replace the attachment and order
  // left by the previous one.
  Skeleton skeleton(*data);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    keys->apply(skeleton, c.time);
    EXPECT_EQ(skeleton.findSlot("face")->getAttachmentName(), c.faceShows);
    std::string order;
    for (Slot* s : skeleton.getDrawOrder()) order += (order.empty() ? "" : " ") + s->getName();
    EXPECT_EQ(order, c.drawOrder);
  }
  // The clip left the face slot empty, and the setup pose must bring its own attachment back.
  skeleton.setSlotsToSetupPose();
  EXPECT_EQ(skeleton.findSlot("face")->getAttachmentName(), "face");
}

TEST(SkeletonJson, DrawOrderKeysMoveTheListedSlotsAndFillTheGapsInOrder) {
  // Offsets count from the setup order, not from the previous key. At time 1, b moves from 1 to 3
  // and d from 3 to 0, and a, c, e fill places 1, 2 and 4, giving d a c b e. At time 2, a goes to
  // 4 and e to 3, giving b c d e a. An empty or absent list restores the setup order.
  auto data = SkeletonJson::read(R"({
    "bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root"}, {"name": "c", "bone": "root"},
              {"name": "d", "bone": "root"}, {"name": "e", "bone": "root"}],
    "animations": {"o": {"drawOrder": [
      {"time": 1, "offsets": [{"slot": "b", "offset": 2}, {"slot": "d", "offset": -3}]},
      {"time": 2, "offsets": [{"slot": "a", "offset": 4}, {"slot": "e", "offset": -1}]},
      {"time": 3, "offsets": []},
      {"time": 4}
    ]}}
  })", nullptr);
  ASSERT_TRUE(data);
  const struct {
    float time;
    const char* order;
  } cases[] = {{0.5f, "a b c d e"}, {1, "d a c b e"}, {2, "b c d e a"}, {3, "a b c d e"}, {2.5f, "b c d e a"}, {4, "a b c d e"}};
  Skeleton skeleton(*data);
  // The times deliberately step back from 3 to 2.5. The order must follow from the time alone, not
  // from the order the skeleton had before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    data->findAnimation("o")->apply(skeleton, c.time);
    std::string order;
    for (Slot* s : skeleton.getDrawOrder()) order += (order.empty() ? "" : " ") + s->getName();
    EXPECT_EQ(order, c.order);
  }
}

TEST(SkeletonJson, BrokenFilesGiveNothingAndALogLine) {
  // Each text breaks one rule, and a single bad entry refuses the whole file. Some entries would
  // be harmless if ignored, such as an unknown slot with offset 0, yet still count as errors.
  // Offset 4 fails because a single slot leaves only place 0.
  struct Case {
    const char* what;
    const char* json;
  } cases[] = {
      {"empty", ""},
      {"not JSON", "skeleton"},
      {"truncated", R"({"bones": [{"name": "root"})"},
      {"top is an array", "[]"},
      {"no bones", R"({"slots": []})"},
      {"bones not an array", R"({"bones": 5})"},
      {"bone without a name", R"({"bones": [{"x": 1}]})"},
      {"bone number as text", R"({"bones": [{"name": "r", "x": "1"}]})"},
      {"parent after child", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})"},
      {"bone twice", R"({"bones": [{"name": "a"}, {"name": "a"}]})"},
      {"slot on unknown bone", R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "x"}]})"},
      {"bad slot colour", R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r", "color": "zzzzzzzz"}]})"},
      {"skin of unknown slot", R"({"bones": [{"name": "r"}], "skins": {"default": {"s": {}}}})"},
      {"skins a number", R"({"bones": [{"name": "r"}], "skins": 3})"},
      {"attachment width as text",
       R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}], "skins": {"default": {"s": {"a": {"width": "w"}}}}})"},
      {"event int as float", R"({"bones": [{"name": "r"}], "events": {"e": {"int": 1.5}}})"},
      {"unknown event key",
       R"({"bones": [{"name": "r"}], "animations": {"a": {"events": [{"time": 0, "name": "e"}]}}})"},
      {"unknown bone in animation",
       R"({"bones": [{"name": "r"}], "animations": {"a": {"bones": {"x": {"rotate": []}}}}})"},
      {"rotate keys not an array",
       R"({"bones": [{"name": "r"}], "animations": {"a": {"bones": {"r": {"rotate": {}}}}}})"},
      {"curve of three numbers",
       R"({"bones": [{"name": "r"}], "animations": {"a": {"bones": {"r": {"rotate": [{"time": 0, "curve": [0, 0, 1]}]}}}}})"},
      {"unknown curve name",
       R"({"bones": [{"name": "r"}], "animations": {"a": {"bones": {"r": {"rotate": [{"time": 0, "curve": "wobbly"}]}}}}})"},
      {"keys out of order",
       R"({"bones": [{"name": "r"}], "animations": {"a": {"bones": {"r": {"translate": [{"time": 1}, {"time": 0.5}]}}}}})"},
      {"negative key time",
       R"({"bones": [{"name": "r"}], "animations": {"a": {"bones": {"r": {"scale": [{"time": -1}]}}}}})"},
      {"attachment keys out of order",
       R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
           "animations": {"a": {"slots": {"s": {"attachment": [{"time": 1, "name": "x"}, {"time": 0}]}}}}})"},
      {"colour keys out of order",
       R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
           "animations": {"a": {"slots": {"s": {"color": [{"time": 1}, {"time": 0.5}]}}}}})"},
      {"draw order keys out of order",
       R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
           "animations": {"a": {"drawOrder": [{"time": 1}, {"time": 0}]}}})"},
      {"draw order past the end",
       R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
           "animations": {"a": {"drawOrder": [{"time": 0, "offsets": [{"slot": "s", "offset": 4}]}]}}})"},
      {"draw order unknown slot",
       R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
           "animations": {"a": {"drawOrder": [{"time": 0, "offsets": [{"slot": "q", "offset": 0}]}]}}})"},
      {"attachment key name a number",
       R"({"bones": [{"name": "r"}], "slots": [{"name": "s", "bone": "r"}],
           "animations": {"a": {"slots": {"s": {"attachment": [{"time": 0, "name": 4}]}}}}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so a log line from an earlier failure can't satisfy this one.
    LogCapture logs;
    EXPECT_EQ(SkeletonJson::read(c.json, nullptr), nullptr);
    EXPECT_TRUE(logs.contains("skeleton:"));
  }
}
