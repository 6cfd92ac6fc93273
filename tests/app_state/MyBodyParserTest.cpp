/*
 * Checks how JSON descriptions of bodies become physics bodies. A document is parsed from memory
 * or from a file into the single MyBodyParser, and bodies are then looked up in it by name, so
 * each lookup depends on the last parse. Valid, misshapen and very large documents are covered,
 * the last with limits on time, memory and growth. A failed parse has to leave nothing behind from
 * the document before it.
 */
#include "AppStateFixture.h"

#include "common/MyBodyParser.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Node.h"
#include "support/Bounded.h"

namespace {

// The parser is one shared object that keeps its document, so it is emptied after each test;
// otherwise the next test could find bodies it never parsed.
class MyBodyParserTest : public AppStateTest {
 protected:
  void TearDown() override {
    MyBodyParser::getInstance()->clearCache();
    AppStateTest::TearDown();
  }

  // The copy holds exactly the characters of the text, with no zero byte at the end, so the parser
  // has to rely on the length alone.
  static bool parse(const std::string& json) {
    std::vector<unsigned char> bytes(json.begin(), json.end());
    return MyBodyParser::getInstance()->parse(bytes.data(), static_cast<long>(bytes.size()));
  }

  // A picture 200 wide and 100 high, anchored at its centre. The unequal sides show which one
  // scales a point.
  static engine::PhysicsBody* body(const std::string& name) {
    return MyBodyParser::getInstance()->bodyFormJson(engine::Size(200, 100), engine::Vec2(0.5f, 0.5f),
                                                     name, engine::PhysicsMaterial(1, 0, 1));
  }
};

// The second "hammer" has one polygon where the first has two, which tells them apart by shape
// count. The first one's second polygon leaves out some coordinates.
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
  // Both coordinates are multiplied by the width 200, then the anchor's share of the size is taken
  // off: 100 for x and 50 for y. So (1, 1) becomes (100, 150) and (0.5, 0.1) becomes (0, -30). The
  // last point in the file comes first.
  const std::vector<engine::Vec2> expected = {{100, 150}, {-100, 150}, {0, -30}};
  ASSERT_EQ(first->getPoints().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(first->getPoints()[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(first->getPoints()[i].y, expected[i].y) << i;
  }
  // Missing coordinates count as 0.
  auto* second = static_cast<engine::PhysicsShapePolygon*>(hammer->getShapes()[1].get());
  // The points read as (0, 0), (0, 0.5), (1, 0) and (1, 0) before they are reversed. The last two
  // come out equal, and both are kept.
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
  // A body that is present but has no polygons is still a body, with no shapes. Null is kept for a
  // name that is not found.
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
  // With the anchor at (0, 1) nothing is taken off x and the whole height off y. The file's first
  // point (0.5, 0.1), now at the back, lands at (100, -80).
  EXPECT_FLOAT_EQ(first->getPoints().back().y, 20 - 100);
  // The name exists, so it is the null node alone that leads to the null result.
  EXPECT_EQ(MyBodyParser::getInstance()->bodyFormJson(nullptr, "hammer", engine::PhysicsMaterial()), nullptr);
}

TEST_F(MyBodyParserTest, WrongShapesOfDocumentFindNoBodiesOrSkipTheBadPart) {
  struct Case {
    const char* json;
    bool parses;
    int shapes;  // -1: no body
  };
  // Parsing succeeds for any valid JSON, even of the wrong shape; the lookup deals with the rest.
  // A polygon that is a number, is empty or has a single point adds no shape, but the body is
  // still found. In the last row a text and a bool stand where numbers belong, and the polygon
  // still gives a shape.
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

  // Parsed again before each of the following steps, because the one before it emptied the parser.
  // Without this the null that follows would prove nothing.
  ASSERT_TRUE(parse(kBodies));
  // A null pointer is refused whatever length comes with it, and counts as a failed parse.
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
  // Has to be taken before the extra bytes are added, or it would cover them too and the text
  // would no longer be valid JSON.
  size_t length = bytes.size();
  for (char c : std::string(" trailing garbage {")) bytes.push_back(static_cast<unsigned char>(c));
  EXPECT_TRUE(MyBodyParser::getInstance()->parse(bytes.data(), static_cast<long>(length)));
}

TEST_F(MyBodyParserTest, HostileFilesAreReadWithinBounds) {
  // A good polygon placed after a bad one: a count of one shape then shows that the bad one was
  // skipped and that reading went on behind it.
  const std::string triangle = R"([{"x":0,"y":0},{"x":0,"y":1},{"x":1,"y":0}])";
  auto file = [](const std::string& bodies) { return R"({"rigidBodies":[)" + bodies + "]}"; };
  struct Case {
    const char* what;
    std::string json;
    std::string name;
    bool parses;
    int shapes;  // -1: no body
  };
  // The table, or the same table with every size shrunk.
  auto casesOf = [&](size_t shrink) {
    // Dividing by shrink keeps the form of each document and changes only its size. Rows without a
    // repeated part, such as the huge numbers, come out the same for any shrink.
    std::string manyPoints = "[";
    for (size_t i = 0; i < 1000000 / shrink; ++i) manyPoints += std::string(i ? "," : "") + R"({"x":0.5,"y":0.5})";
    manyPoints += "]";
    std::string manyBodies;
    for (size_t i = 0; i < 100000 / shrink; ++i) manyBodies += R"({"name":"b)" + std::to_string(i) + R"(","polygons":[]},)";
    const std::string longName(8 * bounded::kMB / shrink, 'n');
    const size_t mega = bounded::kMB / shrink;
    return std::vector<Case>{
        {"nesting: a megabyte of [", std::string(mega, '['), "a", false, -1},
        {"nesting: a deep closed array for a polygon",
         file(R"({"name":"a","polygons":[)" + std::string(mega, '[') + std::string(mega, ']') + "," + triangle + "]}"),
         "a", true, 1},
        {"huge numbers: points a float cannot hold",
         file(R"({"name":"a","polygons":[[{"x":1e300,"y":0},{"x":0,"y":1},{"x":1,"y":0}],)" + triangle + "]}"), "a",
         true, 1},
        {"huge numbers: past a double", file(R"({"name":"a","polygons":[[{"x":1e999}]]})"), "a", false, -1},
        {"huge arrays: a polygon of a million points", file(R"({"name":"a","polygons":[)" + manyPoints + "]}"), "a",
         true, 1},
        {"huge arrays: the body after 100,000 others",
         file(manyBodies + R"({"name":"a","polygons":[)" + triangle + "]}"), "a", true, 1},
        {"long texts: a body named by 8 MB", file(R"({"name":")" + longName + R"(","polygons":[)" + triangle + "]}"),
         longName, true, 1},
    };
  };
  // Both tables have their rows in the same order, so index i names the same case at both sizes.
  const std::vector<Case> cases = casesOf(1), smaller = casesOf(bounded::kShrink);
  // The returned function holds the case by reference and does not copy its megabytes, so the
  // table it comes from has to live until the measuring is done.
  auto readBody = [](const Case& c) {
    return [&c] {
      parse(c.json);
      body(c.name);
    };
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    bool parsed = false;
    engine::PhysicsBody* found = nullptr;
    // Parsing and looking up are measured together, since a body far back in the list or a very
    // long name costs time in the lookup as well.
    const bounded::Cost cost = bounded::measure([&] {
      parsed = parse(c.json);
      found = body(c.name);
    });
    EXPECT_EQ(parsed, c.parses);
    EXPECT_EQ(found ? static_cast<int>(found->getShapes().size()) : -1, c.shapes);
    const long long size = static_cast<long long>(c.json.size());
    EXPECT_LT(cost.seconds, bounded::kFenceSeconds);
    // The allowance grows with the file: a document of about 8 MB may use about 32 + 16 * 8 = 160
    // MB at its peak.
    EXPECT_LT(cost.peakBytes, 32 * bounded::kMB + 16 * size) << "file of " << size << " bytes";
    // Compares the cost of the small and the full document, to catch work that grows much faster
    // than the size even when the full one still keeps within the time limit.
    EXPECT_LT(bounded::growth(readBody(smaller[i]), readBody(c)), bounded::kMostGrowth);
  }
}

}  // namespace
