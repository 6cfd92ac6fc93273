/*
 * Runs particle systems in a live scene, frame by frame, and checks how many particles exist,
 * where they are and what is drawn. Most tests start from one steady emitter whose round numbers,
 * ten a second with a life of 100 s, make the expected count plain arithmetic, and then change the
 * one setting they are about. Tables of cases cover the ways to stop emission, the position types
 * and the presets. A system has to be in the running scene before time is advanced, since
 * otherwise it emits nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/ParticleSystemPresets.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scheduler/Scheduler.h"
#include "tests/views/ViewFixtures.h"

using namespace engine;
using namespace views_test;

namespace {

class ParticleSystemTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = Scene::create();
    runScene(scene);
  }

  // Ten a second, each living far longer than the test looks.
  ParticleSystemQuad* steadyEmitter(int total = 1000) {
    ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(total);
    p->setEmissionRate(10);
    // With a life of 100 s no particle dies during a test of a few seconds, so the count rises by
    // emission alone until the total is reached.
    p->setLife(100);
    p->setStartSize(8);
    p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    p->setStartColor(Color4F(1, 1, 1, 1));
    p->setEndColor(Color4F(1, 1, 1, 1));
    p->setPosition(300, 300);
    return p;
  }

  Scene* scene = nullptr;
};

// The third second would bring the count to 30, but the total of 25 stops it there.
TEST_F(ParticleSystemTest, EmitsAtItsRateUpToItsTotal) {
  ParticleSystemQuad* p = steadyEmitter(25);
  scene->addChild(p);
  advance(1);
  EXPECT_EQ(p->getParticleCount(), 10);
  advance(1);
  EXPECT_EQ(p->getParticleCount(), 20);
  advance(1);
  EXPECT_EQ(p->getParticleCount(), 25);
  EXPECT_TRUE(p->isFull());
}

TEST_F(ParticleSystemTest, AHugeTotalOrRateIsHeldToTheCeiling) {
  // A total from a data file: the system stays within its ceiling, and a rate too big for
  // an int fills it in one step.
  for (int total : {ParticleSystem::kMaxTotalParticles + 1, 2000000000, INT_MAX}) {
    SCOPED_TRACE(total);
    ParticleSystemQuad* p = steadyEmitter(total);
    EXPECT_EQ(p->getTotalParticles(), ParticleSystem::kMaxTotalParticles);
    p->setEmissionRate(1e30f);
    scene->addChild(p);
    advance(1.0f / 60);
    // One sixtieth of a second at this rate asks for more than 10^28 particles, so the number must
    // be limited before it is turned into an int.
    EXPECT_EQ(p->getParticleCount(), ParticleSystem::kMaxTotalParticles);
    p->removeFromParent();
  }
  // A negative total becomes zero, and then even the huge rate has no room to emit into.
  ParticleSystemQuad* none = steadyEmitter(INT_MIN);
  EXPECT_EQ(none->getTotalParticles(), 0);
  none->setEmissionRate(1e30f);
  scene->addChild(none);
  advance(1.0f / 60);
  EXPECT_EQ(none->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLife) {
  ParticleSystemQuad* p = steadyEmitter();
  p->setLife(0.5f);
  scene->addChild(p);
  advance(3);
  // Emitted at 10 a second, each lasting half a second: about five alive at a time.
  EXPECT_GE(p->getParticleCount(), 4);
  // One more or less than five is allowed, since births and deaths fall on frame steps.
  EXPECT_LE(p->getParticleCount(), 6);
}

// What the game's pause panel paused, to resume exactly that.
std::set<void*>& pausedTargets() {
  // The stop and restart functions are plain pointers and cannot capture anything, so what one
  // hands to the other is kept in this static set.
  static std::set<void*> targets;
  return targets;
}

// What ends emission, and what a stopped system does afterwards.
struct StopCase {
  const char* name;
  // Both functions get the system and the scene, though each uses only what it needs; one
  // signature lets a single test body run all the cases.
  void (*stop)(ParticleSystem* p, Scene* scene);
  void (*restart)(ParticleSystem* p, Scene* scene);  // reset, resume or put back
};

// The removed case passes false for cleanup, so the system is only detached and can be added to
// the scene again.
const StopCase kStops[] = {
    {"stopped", [](ParticleSystem* p, Scene*) { p->stopSystem(); },
     [](ParticleSystem* p, Scene*) { p->resetSystem(); }},
    {"paused", [](ParticleSystem* p, Scene*) { p->pause(); },
     [](ParticleSystem* p, Scene*) { p->resume(); }},
    {"removed", [](ParticleSystem* p, Scene*) { p->removeFromParentAndCleanup(false); },
     [](ParticleSystem* p, Scene* scene) { scene->addChild(p); }},
    {"everything paused",
     [](ParticleSystem*, Scene*) { pausedTargets() = Director::getInstance()->getScheduler()->pauseAllTargets(); },
     [](ParticleSystem*, Scene*) { Director::getInstance()->getScheduler()->resumeTargets(pausedTargets()); }},
};

class StopTest : public ParticleSystemTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, NoMoreParticlesAfterwards) {
  const StopCase& c = GetParam();
  // In the removed case the scene lets go of the system, and this reference keeps it alive until
  // it is put back.
  RefPtr<ParticleSystemQuad> p = steadyEmitter();
  scene->addChild(p);
  advance(1);
  int before = p->getParticleCount();
  ASSERT_EQ(before, 10);
  c.stop(p, scene);
  advance(2);
  EXPECT_EQ(p->getParticleCount(), before) << c.name;
  c.restart(p, scene);
  // Read after the restart because the ways differ: a reset drops the living to 0, while a resume
  // keeps the 10.
  int atRestart = p->getParticleCount();
  advance(1);
  // Exactly ten more also shows that the 2 s spent stopped are not made up for; catching up would
  // add about 20 on top.
  EXPECT_EQ(p->getParticleCount(), atRestart + 10) << "emitting again at its rate";
  EXPECT_TRUE(p->isActive());
}

INSTANTIATE_TEST_SUITE_P(Ways, StopTest, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           // gtest does not accept spaces in the name of a case, so "everything
                           // paused" becomes "everything_paused".
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST_F(ParticleSystemTest, ResetDropsTheLivingAndStartsOver) {
  ParticleSystemQuad* p = steadyEmitter();
  scene->addChild(p);
  advance(1);
  p->stopSystem();
  EXPECT_FALSE(p->isActive());
  advance(1);
  // Stopping ends only emission: the ten have most of their 100 s left, and it is the reset that
  // removes them.
  EXPECT_EQ(p->getParticleCount(), 10) << "stopping lets the living live on";
  p->resetSystem();
  EXPECT_EQ(p->getParticleCount(), 0);
  advance(0.5f);
  EXPECT_EQ(p->getParticleCount(), 5);
}

TEST_F(ParticleSystemTest, NotOnScreenEmitsNothing) {
  // Without a parent nothing else is sure to keep the system, so the test holds it while time
  // passes.
  RefPtr<ParticleSystemQuad> p = steadyEmitter();
  advance(1);
  EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, DurationEndsEmissionAndAutoRemoveTakesItAway) {
  ParticleSystemQuad* p = steadyEmitter();
  p->setLife(0.5f);
  p->setDuration(1);
  p->setAutoRemoveOnFinish(true);
  // The system takes itself out of the scene when it finishes, and this reference allows its count
  // and parent to be read afterwards.
  RefPtr<ParticleSystemQuad> held(p);
  scene->addChild(p);
  // Emission ends at 1 s, but a particle born just before that lives until about 1.5 s. The system
  // is therefore still in the scene at 1.1 s and gone by 2.1 s.
  advance(1.1f);
  EXPECT_FALSE(p->isActive());
  EXPECT_EQ(p->getParent(), scene) << "its last particles still live";
  advance(1);
  EXPECT_EQ(p->getParticleCount(), 0);
  EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, SameSettingsSameParticlesAndRandLeftAlone) {
  auto make = [&] {
    ParticleSystemQuad* p = steadyEmitter();
    p->setPosVar(Vec2(50, 50));
    p->setSpeed(40);
    p->setSpeedVar(30);
    p->setAngleVar(180);
    scene->addChild(p);
    return p;
  };
  std::srand(1234);
  // The first number after the seed is noted and the seed set again. If creating or running the
  // systems drew from rand, the next number would be a different one.
  int expected = std::rand();
  std::srand(1234);
  ParticleSystemQuad* a = make();
  ParticleSystemQuad* b = make();
  advance(1);
  EXPECT_EQ(std::rand(), expected);
  // The loop reads both systems by the same index, so unequal counts must end the test here.
  ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
  bool spread = false;
  for (int i = 0; i < a->getParticleCount(); ++i) {
    EXPECT_EQ(a->getParticlePosition(i), b->getParticlePosition(i));
    // Equal positions would prove nothing if all particles sat on one spot, so at least one has to
    // differ from the first.
    spread |= a->getParticlePosition(i) != a->getParticlePosition(0);
  }
  EXPECT_TRUE(spread) << "variances are drawn per particle";
}

// After the emitter moves right by 100 points: where its first particle appears to be,
// in the emitter's space, for each position type.
struct PositionTypeCase {
  ParticleSystem::PositionType type;
  bool moveParent;  // move the emitter's parent instead of the emitter
  // A free particle stays put in the world, so an emitter that moved 100 to the right sees it at
  // -100. A relative one is carried by the parent but not by the emitter, and a grouped one goes
  // with both.
  float shiftInEmitterSpace;
};

class PositionTypeTest : public ParticleSystemTest, public ::testing::WithParamInterface<PositionTypeCase> {};

TEST_P(PositionTypeTest, ParticlesKeepToTheirSpace) {
  const PositionTypeCase& c = GetParam();
  Node* parent = Node::create();
  scene->addChild(parent);
  ParticleSystemQuad* p = steadyEmitter();
  p->setPositionType(c.type);
  parent->addChild(p);
  advance(0.1f);
  // A tenth of a second at ten a second gives exactly one particle, the one followed below.
  ASSERT_EQ(p->getParticleCount(), 1);
  Vec2 before = p->getParticlePosition(0);
  Node* moved = c.moveParent ? parent : static_cast<Node*>(p);
  moved->setPosition(moved->getPosition() + Vec2(100, 0));
  // No frame runs between the two readings, so the difference comes from the move alone and not
  // from the particle's own motion.
  EXPECT_EQ(p->getParticlePosition(0) - before, Vec2(c.shiftInEmitterSpace, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Types, PositionTypeTest,
    ::testing::Values(PositionTypeCase{ParticleSystem::PositionType::FREE, false, -100},
                      PositionTypeCase{ParticleSystem::PositionType::FREE, true, -100},
                      PositionTypeCase{ParticleSystem::PositionType::RELATIVE, false, -100},
                      PositionTypeCase{ParticleSystem::PositionType::RELATIVE, true, 0},
                      PositionTypeCase{ParticleSystem::PositionType::GROUPED, false, 0},
                      PositionTypeCase{ParticleSystem::PositionType::GROUPED, true, 0}));

TEST_F(ParticleSystemTest, GravityPullsAndSpeedCarries) {
  ParticleSystemQuad* p = steadyEmitter(1);
  // The high rate brings the single particle out on the first tick, and the total of 1 prevents
  // any more.
  p->setEmissionRate(1000);
  // In the emitter's own space the position shows the particle's motion directly.
  p->setPositionType(ParticleSystem::PositionType::GROUPED);
  p->setAngle(0);
  p->setSpeed(60);
  p->setGravity(Vec2(0, -120));
  scene->addChild(p);
  tick();
  ASSERT_EQ(p->getParticleCount(), 1);
  Vec2 start = p->getParticlePosition(0);
  advance(1);
  Vec2 moved = p->getParticlePosition(0) - start;
  EXPECT_NEAR(moved.x, 60, 1);
  // Half of 120 over one second is 60. Adding up speed in steps of a sixtieth is off by about 1
  // point, well within the 4 allowed.
  EXPECT_NEAR(moved.y, -60, 4);  // half of g t^2, stepped per frame
}

// The presets' settings, and the places in the window they start from.
struct PresetCase {
  const char* name;
  ParticleSystemQuad* (*make)();
  int total;
  // These floats are filled by position, so the table must keep this order; two swapped values
  // would still compile. The rate is listed by itself because it does not always follow from total
  // and life: smoke has 200 / 4 = 50, but snow has 10 where 700 / 45 is about 15.6.
  float emissionRate, life, lifeVar, speed, angle, startSize;
  bool additive;
  Vec2 position;
  Color4F startColor;
};

// The casts give every lambda the return type that the make pointer requires, whichever preset it
// creates.
const PresetCase kPresets[] = {
    {"sun", [] { return static_cast<ParticleSystemQuad*>(ParticleSun::create()); }, 350, 350, 1, 0.5f, 20,
     90, 30, true, {512, 307}, {0.76f, 0.25f, 0.12f, 1}},
    {"smoke", [] { return static_cast<ParticleSystemQuad*>(ParticleSmoke::create()); }, 200, 50, 4, 1, 25,
     90, 60, false, {512, 0}, {0.8f, 0.8f, 0.8f, 1}},
    {"snow", [] { return static_cast<ParticleSystemQuad*>(ParticleSnow::create()); }, 700, 10, 45, 15, 5,
     -90, 10, false, {512, 624}, {1, 1, 1, 1}},
};

class PresetTest : public ParticleSystemTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTest, StartsWithItsOwnSettings) {
  const PresetCase& c = GetParam();
  ParticleSystemQuad* p = c.make();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getTotalParticles(), c.total);
  EXPECT_FLOAT_EQ(p->getEmissionRate(), c.emissionRate);
  EXPECT_FLOAT_EQ(p->getLife(), c.life);
  EXPECT_FLOAT_EQ(p->getLifeVar(), c.lifeVar);
  EXPECT_FLOAT_EQ(p->getSpeed(), c.speed);
  EXPECT_FLOAT_EQ(p->getAngle(), c.angle);
  EXPECT_FLOAT_EQ(p->getStartSize(), c.startSize);
  EXPECT_EQ(p->getEndSize(), ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
  EXPECT_EQ(p->isBlendAdditive(), c.additive);
  EXPECT_EQ(p->getPosition(), c.position);
  EXPECT_EQ(p->getStartColor(), c.startColor);
  EXPECT_EQ(p->getDuration(), ParticleSystem::DURATION_INFINITY);
  EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::FREE);
  // No texture is set here, so a preset has to come with the shared default, and that one must
  // hold an image to draw.
  EXPECT_EQ(p->getTexture(), ParticleSystemQuad::getDefaultTexture());
  EXPECT_FALSE(p->getTexture()->isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetTest, ::testing::ValuesIn(kPresets),
                         [](const ::testing::TestParamInfo<PresetCase>& info) { return info.param.name; });

// The firefighter's splash: a tinted sun at a drop, shown for a moment, then removed.
TEST_F(ParticleSystemTest, SplashDrawsAroundItsPlaceAndGoesWhenRemoved) {
  RefPtr<ParticleSun> sun = ParticleSun::create();
  sun->setStartColor(Color4F(0, 0.51f, 1.0f, 0.1f));
  sun->setScale(0.6f);
  sun->setPosition(600, 200);
  scene->addChild(sun);
  sun->runAction(Sequence::create(DelayTime::create(0.2f), RemoveSelf::create(), nullptr));
  advance(0.1f);
  // At 0.1 s the splash is half way to its removal at 0.2 s. The scene behind it is black, so any
  // blue here was added by the particles.
  Color4B centre = pixelAt(600, 200);
  EXPECT_GT(centre.b, 20) << "blue light added at the splash";
  EXPECT_GT(centre.b, centre.r);
  EXPECT_TRUE(isColor(pixelAt(600, 400), kBlack)) << "nothing far from it";
  // This makes 0.3 s in all, past the removal, so both the node and its light must be gone.
  advance(0.2f);
  EXPECT_EQ(sun->getParent(), nullptr);
  EXPECT_TRUE(isColor(pixelAt(600, 200), kBlack));
}

TEST_F(ParticleSystemTest, TextureAndBlendCanBeSet) {
  ParticleSystemQuad* p = steadyEmitter();
  RefPtr<Texture2D> texture = Texture2D::create();
  const uint8_t red[4] = {255, 0, 0, 255};
  // One pixel of four bytes, red, green, blue and alpha, is enough, since only the texture's
  // identity is compared.
  texture->initWithData(red, sizeof red, 1, 1);
  p->setTexture(texture);
  EXPECT_EQ(p->getTexture(), texture.get());
  // Null selects the shared default again, so the system is never left without a texture.
  p->setTexture(nullptr);
  EXPECT_EQ(p->getTexture(), ParticleSystemQuad::getDefaultTexture());
  p->setBlendAdditive(true);
  EXPECT_TRUE(p->isBlendAdditive());
  p->setBlendAdditive(false);
  // Turning additive off sets the premultiplied alpha blend by name, so code that needs another
  // blend must set it afterwards.
  EXPECT_EQ(p->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
}

}  // namespace
