/*
 * Drives skeleton nodes through the real director, scheduler and renderer, and checks playback,
 * bounds, colour and pixels. The fixture starts a running scene, its helper builds a skeleton from
 * a JSON file and an atlas and adds it there, and ticks move time by hand. For drawing tests, a
 * probe renders the tree into a 128x128 target, after which the test reads pixels or the node's
 * draw list. The director is a singleton shared between tests, so it is reset both before and
 * after each one.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SkeletonFixtures.h"
#include "resources/HeapWatch.h"
#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

using namespace engine;
using skeleton_test::fixturePath;
using skeleton_test::LogCapture;

namespace {

class SkeletonNode : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance()->reset();
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // A tick of zero runs one frame on the new scene without moving time, so the track times
    // checked later start from 0.
    Director::getInstance()->tick(0);
  }
  void TearDown() override { Director::getInstance()->reset(); }

  // The default position puts the whole pose inside the probe's target: the body covers x 44 to 84
  // and y 40 to 60, and the face sits above it, up to y 90. The node is already in the scene when
  // it is returned.
  SkeletonAnimation* hero(const Vec2& at = Vec2(64, 40)) {
    SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(fixturePath("hero.json"), fixturePath("hero.atlas"));
    s->setPosition(at);
    scene->addChild(s);
    return s;
  }
  void tick(float dt) { Director::getInstance()->tick(dt); }
  float trackTime(SkeletonAnimation* s, int track = 0) { return s->getCurrent(track)->getTrackTime(); }

  Scene* scene = nullptr;
};

// Pixels of a small target, row 0 at the top; y flipped here so tests read in world points.
struct Probe {
  Renderer renderer{128, 128, Size(128, 128)};
  // The target is cleared to transparent first, so pixels of an earlier draw can't satisfy a
  // check. The flush has to come before any readPixel, because the visit may only queue the work.
  void draw(Node* root) {
    renderer.clear(Color4B(0, 0, 0, 0));
    root->visit(&renderer, AffineTransform::IDENTITY, true);
    renderer.flush();
  }
  // World y 80 is read from row 127 - 80 = 47.
  Color4B at(int x, int y) const { return renderer.readPixel(x, 127 - y); }
};

}  // namespace

TEST_F(SkeletonNode, SetupPoseBoundsInTheParentSpace) {
  struct Case {
    const char* what;
    Vec2 position;
    float scaleX, scaleY;
    Rect expected;
  } cases[] = {
      {"at the origin", {0, 0}, 1, 1, Rect(-20, 0, 40, 50)},
      {"moved", {100, 50}, 1, 1, Rect(80, 50, 40, 50)},
      {"scaled", {100, 50}, 2, 2, Rect(60, 50, 80, 100)},
      {"mirrored", {100, 50}, -1, 0.5f, Rect(80, 50, 40, 25)},
  };
  // The setup box is 40x50 and starts 20 left of the node. At scale 2 and x 100 it begins at 100 -
  // 40 = 60 and is 80 wide. Mirroring in x gives the same left edge, because the box is symmetric,
  // and the width must stay positive.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkeletonAnimation* s = hero(c.position);
    s->setScale(c.scaleX, c.scaleY);
    // Hit tests ask through a plain node pointer; the skeleton's own box must answer.
    const engine::Node* asNode = s;
    Rect box = asNode->getBoundingBox();
    EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3);
    EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3);
  }

  // The box follows the pose: without the face, the body and the glow on its top edge.
  SkeletonAnimation* s = hero({0, 0});
  // An empty name clears the slot and counts as success. The face reached up to 50; what remains
  // ends at 22, where the glow stops.
  ASSERT_TRUE(s->setAttachment("face", ""));
  EXPECT_NEAR(s->getBoundingBox().size.height, 22, 1e-3);
}

// A skeleton file past its ceiling (an unread member of 50 MB, say) is refused from its
// size, unread, and the node shows nothing; at the ceiling it loads.
TEST_F(SkeletonNode, AFileOverItsCeilingShowsNothingUnread) {
  // mkdtemp writes the real folder name over the X characters, so this must be a writable array
  // and not a pointer to a literal.
  char folder[] = "/tmp/skeleton_ceiling_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/big.json";
  const std::string hero = skeleton_test::readFixture("hero.json");
  // The oversized file comes first and the one exactly at the ceiling second. Both hold the same
  // valid skeleton padded with spaces, which JSON allows after the value, so size alone decides
  // the outcome.
  for (const size_t size : {SkeletonJson::kMaxFileBytes + 1, SkeletonJson::kMaxFileBytes}) {
    SCOPED_TRACE(size);
    {
      // The surrounding block closes the stream, which puts the last bytes on disk before the
      // loader looks at the file.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << hero << std::string(size - hero.size(), ' ');
    }
    LogCapture logs;
    const heap_watch::Watch heap;
    SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(path, fixturePath("hero.atlas"));
    // Taken straight after loading, before the checks below can allocate anything themselves.
    const long long growth = heap.peakGrowth();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->isLoaded(), size <= SkeletonJson::kMaxFileBytes);
    EXPECT_EQ(logs.contains("over its ceiling"), size > SkeletonJson::kMaxFileBytes);
    // Reading the file would grow the heap by at least its size, so growth under 1 MiB shows that
    // the text was not loaded. An accepted file does have to be read, so it has no such limit.
    if (heap_watch::available() && size > SkeletonJson::kMaxFileBytes) {
      EXPECT_LT(growth, 1 << 20);
    }
  }
  std::filesystem::remove_all(folder);
}

TEST_F(SkeletonNode, MissingOrBrokenFilesShowNothing) {
  struct Case {
    const char* what;
    std::string json, atlas;
  } cases[] = {
      {"no json file", fixturePath("nothing.json"), fixturePath("hero.atlas")},
      {"no atlas file", fixturePath("hero.json"), fixturePath("nothing.atlas")},
      {"truncated json", fixturePath("broken.json"), fixturePath("hero.atlas")},
      {"broken atlas", fixturePath("hero.json"), fixturePath("broken.atlas")},
      {"a picture for a skeleton", fixturePath("hero.png"), fixturePath("hero.atlas")},
  };
  // Creation still returns a node for bad files, so callers test isLoaded and not the pointer. The
  // calls that follow must all be harmless on such a node.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture logs;
    SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(c.json, c.atlas);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isLoaded());
    EXPECT_TRUE(logs.contains("shows nothing"));
    s->setPosition(10, 20);
    scene->addChild(s);
    EXPECT_EQ(s->setAnimation(0, "1", true), nullptr);
    EXPECT_EQ(s->addAnimation(0, "1", true), nullptr);
    EXPECT_EQ(s->findSlot("face"), nullptr);
    EXPECT_EQ(s->getCurrent(0), nullptr);
    s->setToSetupPose();
    s->clearTracks();
    tick(0.5f);
    // With nothing to show, the box shrinks to zero size at the node's own position.
    EXPECT_EQ(s->getBoundingBox(), Rect(10, 20, 0, 0));
    Probe probe;
    probe.draw(scene);
    EXPECT_TRUE(s->getDrawList().getBatches().empty());
    // Takes the node out so that the next case draws a scene holding just its own skeleton.
    s->removeFromParent();
  }
}

// The steps are binary fractions, so the sums are exact: 0.25, held during the pause, then 0.375,
// held again during the scheduler's freeze, then 0.5. At time scale 2 a tick of 0.25 adds 0.5 and
// gives 1.
TEST_F(SkeletonNode, PlaysOnTheSchedulerAndPauseFreezesIt) {
  SkeletonAnimation* s = hero();
  ASSERT_TRUE(s->setAnimation(0, "1", true));
  tick(0.25f);
  EXPECT_FLOAT_EQ(trackTime(s), 0.25f);

  s->pause();
  tick(0.5f);
  EXPECT_FLOAT_EQ(trackTime(s), 0.25f);
  s->resume();
  tick(0.125f);
  EXPECT_FLOAT_EQ(trackTime(s), 0.375f);

  // The pause panel's freeze of everything, then its resume of what it froze.
  std::set<void*> paused = Director::getInstance()->getScheduler()->pauseAllTargets();
  // The scheduler knows the skeleton by its node pointer, and that pointer must be in the set for
  // resumeTargets to wake it again.
  EXPECT_TRUE(paused.count(s));
  tick(1);
  EXPECT_FLOAT_EQ(trackTime(s), 0.375f);
  Director::getInstance()->getScheduler()->resumeTargets(paused);
  tick(0.125f);
  EXPECT_FLOAT_EQ(trackTime(s), 0.5f);

  s->setTimeScale(2);
  tick(0.25f);
  EXPECT_FLOAT_EQ(trackTime(s), 1);
}

TEST_F(SkeletonNode, CompletionAndEventsThroughTheFrameTick) {
  SkeletonAnimation* s = hero();
  std::vector<int> passes, faces;
  s->setCompleteListener([&](int track, int loops) {
    EXPECT_EQ(track, 5);
    passes.push_back(loops);
  });
  s->setEventListener([&](int, const SkeletonEvent& e) { faces.push_back(e.intValue); });
  s->setAnimation(5, "1", true);
  // One long frame covers three full passes and part of a fourth. Completions must arrive one by
  // one with a running count, and events must repeat in every pass, ending with the first event of
  // the fourth.
  tick(1.6f);
  EXPECT_EQ(passes, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(faces, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1}));

  LogCapture logs;
  EXPECT_EQ(s->setAnimation(5, "missing", false), nullptr);
  EXPECT_TRUE(logs.contains("missing"));
  // A request for an unknown animation leaves the current one on its track.
  EXPECT_EQ(s->getCurrent(5)->getAnimation()->getName(), "1");
}

TEST_F(SkeletonNode, AListenerMayRemoveItsOwnSkeleton) {
  SkeletonAnimation* s = hero();
  int completions = 0;
  // The listener runs in the middle of the skeleton's own update, so that update must cope with
  // its node leaving the tree and must not report the two remaining passes.
  s->setCompleteListener([&](int, int) {
    ++completions;
    s->removeFromParent();
  });
  s->setAnimation(0, "1", true);
  tick(1.6f);  // three passes end; the node goes at the first
  // These checks use the counter and the scene, not the node pointer, since removal may have
  // released the node.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  tick(1);
}

TEST_F(SkeletonNode, OpacityAndColourMultiplyTheSlotColour) {
  Node* parent = Node::create();
  parent->setCascadeOpacityEnabled(true);
  parent->setOpacity(128);
  scene->addChild(parent);
  SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(fixturePath("hero.json"), fixturePath("hero.atlas"));
  parent->addChild(s);
  s->setColor(Color3B(255, 0, 128));
  Probe probe;
  probe.draw(scene);
  const auto& v = s->getDrawList().getVertices();
  ASSERT_FALSE(v.empty());
  // The slot and attachment are white, so the node's colour comes through unchanged, and alpha is
  // 255 x 128 / 255 = 128 from the parent. Red stays 255, which shows that vertex colours are not
  // multiplied by alpha.
  EXPECT_EQ(v[0].color, Color4B(255, 0, 128, 128));

  // Child nodes ride on the skeleton and are drawn with it.
  Node* child = Node::create();
  s->addChild(child);
  EXPECT_EQ(child->getParent(), s);
}

TEST_F(SkeletonNode, FaceSwapChangesWhatIsDrawn) {
  SkeletonAnimation* s = hero();
  Probe probe;
  probe.draw(scene);
  Texture2D* page = s->getDrawList().getBatches().at(0).texture;
  // Body red, face green (its centre is 80 up), and where the additive glow overlaps
  // the body's top edge, red plus green.
  EXPECT_EQ(probe.at(50, 45), Color4B(255, 0, 0, 255));
  EXPECT_EQ(probe.at(64, 80), Color4B(0, 255, 0, 255));
  EXPECT_EQ(probe.at(64, 59), Color4B(255, 255, 0, 255));

  // As the game puts a face picture on a skeleton.
  Slot* slot = s->findSlot("face");
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->getAttachmentName(), "face");
  // The cast is unchecked and relies on the face slot holding a region in the setup pose.
  auto* face = static_cast<RegionAttachment*>(slot->getAttachment());
  RefPtr<Texture2D> picture = TextureCache::getInstance()->addImage(fixturePath("face_blue.png"));
  ASSERT_TRUE(picture);
  // setTexture also resets the UVs to the whole picture, so custom corners have to be set after
  // it. The corners run bottom-right, bottom-left, top-left, top-right, with v = 0 at the top.
  face->setTexture(picture);
  const float corners[8] = {1, 1, 0, 1, 0, 0, 1, 0};
  face->setUVs(corners);
  probe.draw(scene);

  const auto& batches = s->getDrawList().getBatches();
  // Body and face shared one batch before the swap. Now the face's texture splits the run, and the
  // glow can't rejoin the body's batch without being drawn out of order.
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].texture, page);
  EXPECT_EQ(batches[1].texture, picture.get());
  EXPECT_EQ(batches[2].texture, page);  // the glow above it still draws from the page

  EXPECT_EQ(probe.at(50, 45), Color4B(255, 0, 0, 255));
  EXPECT_EQ(probe.at(64, 80), Color4B(0, 0, 255, 255));
}

TEST_F(SkeletonNode, MirroredSkeletonsDrawToo) {
  // Flipped both ways, as jobs mirror their characters.
  SkeletonAnimation* s = hero({64, 100});
  // Negative scale on both axes equals a half turn about the node, so the body spans y 80 to 100
  // and the face centre moves to 100 - 40 = 60.
  s->setScale(-1, -1);
  Probe probe;
  probe.draw(scene);
  EXPECT_EQ(probe.at(50, 90), Color4B(255, 0, 0, 255));  // body, now below the node
  EXPECT_EQ(probe.at(64, 60), Color4B(0, 255, 0, 255));  // face, 40 below the node
}
