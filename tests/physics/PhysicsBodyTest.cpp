/*
 * Checks the mass and moment of polygon shapes and of a body against values worked out by hand,
 * then the gravity held by a world and by a scene. Shapes are built from points, a material and an
 * offset and added to a body, whose totals must equal the sum of its counted parts. Objects come
 * from create calls and are never deleted here; tests that make them end by clearing the shared
 * autorelease pool, after the last use of the pointers.
 */
#include "engine/physics/PhysicsBody.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

struct ShapeCase {
  const char* what;
  std::vector<Vec2> points;
  Vec2 offset;
  float density;
  float mass, moment;
};

// A 2x2 square about the origin: area 4, second moment (2*8 + 2*8) / 12 = 8/3.
const std::vector<Vec2> kSquare = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
// The same corners in the opposite order. A signed area sum comes out as -4 here instead of 4, yet
// mass and moment must stay positive.
const std::vector<Vec2> kSquareClockwise = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

}  // namespace

TEST(PhysicsBody, ShapeMassAndMomentAboutTheBodyOrigin) {
  const ShapeCase cases[] = {
      {"square", kSquare, {0, 0}, 1, 4, 8.f / 3},
      {"clockwise square", kSquareClockwise, {0, 0}, 1, 4, 8.f / 3},
      {"denser square", kSquare, {0, 0}, 2.5f, 10, 2.5f * 8 / 3},
      // Moved 3 to the right: parallel axes add area * 3 * 3.
      {"offset square", kSquare, {3, 0}, 1, 4, 8.f / 3 + 36},
      // Right triangle with legs 3 and 6 meeting at the origin: area 9,
      // b h^3 / 12 = 3 * 216 / 12 = 54 plus h b^3 / 12 = 6 * 27 / 12 = 13.5.
      {"triangle at its corner", {{0, 0}, {3, 0}, {0, 6}}, {0, 0}, 1, 9, 67.5f},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto* shape = PhysicsShapePolygon::create(c.points.data(), static_cast<int>(c.points.size()),
                                              PhysicsMaterial(c.density, 0.2f, 0.7f), c.offset);
    // Stops this test on null, since the lines below dereference the shape.
    ASSERT_TRUE(shape);
    EXPECT_NEAR(shape->getMass(), c.mass, 1e-4);
    EXPECT_NEAR(shape->getMoment(), c.moment, 1e-3);
    EXPECT_FLOAT_EQ(shape->getMaterial().friction, 0.7f);
  }
  AutoreleasePool::getInstance().clear();
}

TEST(PhysicsBody, MassAndMomentAreSummedOverShapes) {
  auto* body = PhysicsBody::create();
  EXPECT_EQ(body->getMass(), 0);
  const PhysicsMaterial m(1, 0, 0);
  auto* a = PhysicsShapePolygon::create(kSquare.data(), 4, m);
  auto* b = PhysicsShapePolygon::create(kSquare.data(), 4, m, {3, 0});
  auto* ignored = PhysicsShapePolygon::create(kSquare.data(), 4, m, {0, 10});
  EXPECT_TRUE(body->addShape(a));
  EXPECT_TRUE(body->addShape(b));
  // With false the shape joins the list, so the count is 3, but adds nothing: its 4 would make the
  // mass 12 instead of 8.
  EXPECT_TRUE(body->addShape(ignored, false));
  EXPECT_FALSE(body->addShape(a));  // already on the body: not counted twice
  EXPECT_EQ(body->getShapes().size(), 3u);
  EXPECT_NEAR(body->getMass(), 8, 1e-4);
  // 8/3 for the square at the origin plus 8/3 + 4 * 3 * 3 for the one moved by 3, about 41.33.
  EXPECT_NEAR(body->getMoment(), 2 * 8.f / 3 + 36, 1e-3);
  EXPECT_EQ(a->getBody(), body);

  body->setDynamic(false);
  body->setGravityEnable(false);
  body->setCategoryBitmask(0x2);
  body->setCollisionBitmask(0x4);
  EXPECT_FALSE(body->isDynamic());
  EXPECT_FALSE(body->isGravityEnabled());
  EXPECT_EQ(body->getCategoryBitmask(), 0x2u);
  EXPECT_EQ(body->getCollisionBitmask(), 0x4u);
  AutoreleasePool::getInstance().clear();
}

TEST(PhysicsBody, TooFewPointsGiveNoShape) {
  std::string logged;
  setLogSink([&](const std::string& l) { logged += l; });
  const Vec2 two[] = {{0, 0}, {1, 1}};
  EXPECT_EQ(PhysicsShapePolygon::create(two, 2), nullptr);
  // A valid count does not make up for a null pointer.
  EXPECT_EQ(PhysicsShapePolygon::create(nullptr, 4), nullptr);
  // The sink holds a reference to logged, so it is taken off before that string goes out of scope.
  setLogSink(nullptr);
  EXPECT_NE(logged.find("physics"), std::string::npos);
}

TEST(PhysicsWorld, KeepsItsGravity) {
  auto* world = PhysicsWorld::create({0, -300});
  EXPECT_EQ(world->getGravity(), Vec2(0, -300));
  world->setGravity({1, 2});
  EXPECT_EQ(world->getGravity(), Vec2(1, 2));
  AutoreleasePool::getInstance().clear();
}

TEST(PhysicsScene, CarriesAWorldWithGravity) {
  PhysicsScene* scene = PhysicsScene::createWithPhysics();
  ASSERT_TRUE(scene);
  ASSERT_TRUE(scene->getPhysicsWorld());
  scene->getPhysicsWorld()->setGravity(Vec2(0, -300));
  EXPECT_EQ(scene->getPhysicsWorld()->getGravity(), Vec2(0, -300));
  AutoreleasePool::getInstance().clear();
}
