#include "AppStateFixture.h"

#include "common/MyBodyParser.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Node.h"

namespace {

class MyBodyParserTest : public AppStateTest {
 protected:
  void TearDown() override {
    MyBodyParser::getInstance()->clearCache();
    AppStateTest::TearDown();
  }

  static bool parse(const std::string& json) {
    std::vector<unsigned char> bytes(json.begin(), json.end());
    return MyBodyParser::getInstance()->parse(bytes.data(), static_cast<long>(bytes.size()));
  }

  static engine::PhysicsBody* body(const std::string& name) {
    return MyBodyParser::getInstance()->bodyFormJson(engine::Size(200, 100), engine::Vec2(0.5f, 0.5f),
                                                     name, engine::PhysicsMaterial(1, 0, 1));
  }
};

const char* kBodies = R"({
  "rigidBodies": [
    {"name": "hammer", "origin": {"x": 0, "y": 0},
     "polygons": [[{"x": 0.5, "y": 0.1}, {"x": 0, "y": 1}, {"x": 1, "y": 1}],
                  [{"x": 0, "y": 0}, {"y": 0.5}, {"x": 1}, {"x": 1, "y": 0}]]},
    {"name": "hammer", "polygons": [[{"x": 0, "y": 0}, {"x": 0, "y": 1}, {"x": 1, "y": 0}]]},
    {"name": "Saw", "polygons": []}
  ]
})";

TEST_F(MyBodyParserTest, PointsAreScaledByTheWidthAndReversed) {
  ASSERT_TRUE(parse(kBodies));
  engine::PhysicsBody* hammer = body("hammer");
  ASSERT_NE(hammer, nullptr);
  ASSERT_EQ(hammer->getShapes().size(), 2u);  // the first body of that name

  auto* first = static_cast<engine::PhysicsShapePolygon*>(hammer->getShapes()[0].get());
  const std::vector<engine::Vec2> expected = {{100, 150}, {-100, 150}, {0, -30}};
  ASSERT_EQ(first->getPoints().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(first->getPoints()[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(first->getPoints()[i].y, expected[i].y) << i;
  }
  // Missing coordinates count as 0.
  auto* second = static_cast<engine::PhysicsShapePolygon*>(hammer->getShapes()[1].get());
  const std::vector<engine::Vec2> square = {{100, -50}, {100, -50}, {-100, 50}, {-100, -50}};
  ASSERT_EQ(second->getPoints().size(), square.size());
  for (size_t i = 0; i < square.size(); ++i) {
    EXPECT_FLOAT_EQ(second->getPoints()[i].x, square[i].x) << i;
    EXPECT_FLOAT_EQ(second->getPoints()[i].y, square[i].y) << i;
  }
  EXPECT_EQ(first->getMaterial().density, 1.0f);
  EXPECT_FLOAT_EQ(hammer->getMass(), first->getMass() + second->getMass());

  EXPECT_EQ(body("saw"), nullptr);  // names match exactly
  engine::PhysicsBody* saw = body("Saw");
  ASSERT_NE(saw, nullptr);
  EXPECT_TRUE(saw->getShapes().empty());
  EXPECT_EQ(body("nail"), nullptr);
}

TEST_F(MyBodyParserTest, NodeGivesSizeAndAnchor) {
  ASSERT_TRUE(parse(kBodies));
  engine::Node* node = engine::Node::create();
  node->setContentSize(engine::Size(200, 100));
  node->setAnchorPoint(engine::Vec2(0, 1));
  engine::PhysicsBody* hammer =
      MyBodyParser::getInstance()->bodyFormJson(node, "hammer", engine::PhysicsMaterial());
  ASSERT_NE(hammer, nullptr);
  auto* first = static_cast<engine::PhysicsShapePolygon*>(hammer->getShapes()[0].get());
  EXPECT_FLOAT_EQ(first->getPoints().back().x, 100);
  EXPECT_FLOAT_EQ(first->getPoints().back().y, 20 - 100);
  EXPECT_EQ(MyBodyParser::getInstance()->bodyFormJson(nullptr, "hammer", engine::PhysicsMaterial()), nullptr);
}

TEST_F(MyBodyParserTest, WrongShapesOfDocumentFindNoBodiesOrSkipTheBadPart) {
  struct Case {
    const char* json;
    bool parses;
    int shapes;  // -1: no body
  };
  const Case cases[] = {
      {"", false, -1},
      {"{\"rigidBodies\": [", false, -1},
      {"[1, 2]", true, -1},
      {"{}", true, -1},
      {"{\"rigidBodies\": {}}", true, -1},
      {"{\"rigidBodies\": []}", true, -1},
      {"{\"rigidBodies\": [7, null, {\"name\": 3}, {\"polygons\": []}]}", true, -1},
      {"{\"rigidBodies\": [{\"name\": \"hammer\", \"polygons\": 5}]}", true, 0},
      {"{\"rigidBodies\": [{\"name\": \"hammer\"}]}", true, 0},
      {"{\"rigidBodies\": [{\"name\": \"hammer\", \"polygons\": [7, [], [{\"x\": 1}]]}]}", true, 0},
      {"{\"rigidBodies\": [{\"name\": \"hammer\", \"polygons\": "
       "[[{\"x\": \"1\", \"y\": true}, 4, {\"x\": 1, \"y\": 1}, {\"x\": 0, \"y\": 1}]]}]}",
       true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(parse(c.json), c.parses);
    engine::PhysicsBody* found = body("hammer");
    if (c.shapes < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(static_cast<int>(found->getShapes().size()), c.shapes);
    }
  }
}

TEST_F(MyBodyParserTest, FailedParseLeavesNoOldDocument) {
  ASSERT_TRUE(parse(kBodies));
  ASSERT_NE(body("hammer"), nullptr);
  EXPECT_FALSE(parse("{\"rigidBodies\": [oops"));
  EXPECT_EQ(body("hammer"), nullptr);

  ASSERT_TRUE(parse(kBodies));
  EXPECT_FALSE(MyBodyParser::getInstance()->parse(nullptr, 10));
  EXPECT_EQ(body("hammer"), nullptr);

  ASSERT_TRUE(parse(kBodies));
  EXPECT_FALSE(MyBodyParser::getInstance()->parseJsonFile("no_such_bodies.json"));
  EXPECT_EQ(body("hammer"), nullptr);

  ASSERT_TRUE(parse(kBodies));
  MyBodyParser::getInstance()->clearCache();
  EXPECT_EQ(body("hammer"), nullptr);
}

TEST_F(MyBodyParserTest, ReadsAFileAndNeedsNoTerminator) {
  std::string json = kBodies;
  writeFile(assets() + "bodies.json", std::vector<unsigned char>(json.begin(), json.end()));
  EXPECT_TRUE(MyBodyParser::getInstance()->parseJsonFile("bodies.json"));
  EXPECT_NE(body("hammer"), nullptr);

  // Only `length` bytes count: the rest of the buffer is not JSON.
  std::vector<unsigned char> bytes(json.begin(), json.end());
  size_t length = bytes.size();
  for (char c : std::string(" trailing garbage {")) bytes.push_back(static_cast<unsigned char>(c));
  EXPECT_TRUE(MyBodyParser::getInstance()->parse(bytes.data(), static_cast<long>(length)));
}

}  // namespace
