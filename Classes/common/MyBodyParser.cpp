/*
 * Turns polygon outlines from a JSON file into physics bodies sized for a node. A parse call fills
 * the one shared document, and bodyFormJson then looks a body up by name, scales its points to the
 * given size and shifts them by the anchor. Each new parse replaces the previous file's bodies, so
 * bodies are built before the next file is read. An unknown name gives null, while a known one
 * without a polygon list gives a body with no shapes.
 */
#include "common/MyBodyParser.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"

namespace {
// A coordinate that is missing or not a number counts as 0.
double coordinate(const rapidjson::Value& point, const char* axis) {
  if (!point.IsObject()) return 0.0;
  // FindMember is used because operator[] asserts when the member is missing.
  auto it = point.FindMember(axis);
  return it != point.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0.0;
}

// A point a float cannot hold would give the body a mass of NaN or infinity.
bool fitsAFloat(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }
}  // namespace

MyBodyParser* MyBodyParser::getInstance() {
  // Made on the first call and kept until the process ends, so all users of the instance share one
  // parsed file.
  static std::unique_ptr<MyBodyParser> instance = std::make_unique<MyBodyParser>();
  return instance.get();
}

bool MyBodyParser::parseJsonFile(const std::string& path) {
  std::vector<std::uint8_t> data = engine::FileUtils::getInstance().getDataFromFile(path, kMaxFileBytes);
  return parse(data.data(), static_cast<long>(data.size()));
}

bool MyBodyParser::parse(unsigned char* buffer, long length) {
  // Cleared first, so a failed parse leaves no bodies from the previous file behind.
  _doc.SetNull();
  if (buffer == nullptr || length <= 0) return false;
  std::string copy(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
  // Parsed into a local document and swapped in only on success, so a half-read result never
  // reaches _doc.
  rapidjson::Document parsed;
  if (!engine::parseJson(parsed, copy)) return false;
  _doc.Swap(parsed);
  return true;
}

void MyBodyParser::clearCache() { _doc.SetNull(); }

engine::PhysicsBody* MyBodyParser::bodyFormJson(engine::Node* node, const std::string& name,
                                                engine::PhysicsMaterial material) {
  if (node == nullptr) return nullptr;
  return bodyFormJson(node->getContentSize(), node->getAnchorPoint(), name, material);
}

engine::PhysicsBody* MyBodyParser::bodyFormJson(const engine::Size& size, const engine::Vec2& anchor,
                                                const std::string& name,
                                                engine::PhysicsMaterial material) {
  // Also the way out before any file is parsed or after clearCache, when the document is null.
  if (!_doc.IsObject()) return nullptr;
  auto bodies = _doc.FindMember("rigidBodies");
  if (bodies == _doc.MemberEnd() || !bodies->value.IsArray() || bodies->value.Empty()) {
    return nullptr;
  }
  const rapidjson::Value* found = nullptr;
  for (const rapidjson::Value& body : bodies->value.GetArray()) {
    if (!body.IsObject()) continue;
    auto bodyName = body.FindMember("name");
    if (bodyName != body.MemberEnd() && bodyName->value.IsString() &&
        name == bodyName->value.GetString()) {
      // The first body with the name wins; later duplicates are not looked at.
      found = &body;
      break;
    }
  }
  if (found == nullptr) return nullptr;

  engine::PhysicsBody* result = engine::PhysicsBody::create();
  const double w = size.width;
  const double h = size.height;
  auto polygons = found->FindMember("polygons");
  if (polygons == found->MemberEnd() || !polygons->value.IsArray()) {
    engine::log("body: %s has no polygons", name.c_str());
    return result;
  }
  std::vector<engine::Vec2> points;
  for (const rapidjson::Value& polygon : polygons->value.GetArray()) {
    if (!polygon.IsArray()) continue;
    points.clear();
    bool inRange = true;
    // Reversed: the file winds clockwise, the engine wants counter-clockwise.
    for (rapidjson::SizeType k = polygon.Size(); k-- > 0 && inRange;) {
      const rapidjson::Value& point = polygon[k];
      double x = coordinate(point, "x") * w - anchor.x * w;
      // Both coordinates scale with the width, while the anchor shift uses each side's own length.
      // For a 200 by 100 node anchored at its middle, the point (0.5, 0.25) becomes (100 - 100, 50
      // - 50), the body's origin.
      double y = coordinate(point, "y") * w - anchor.y * h;
      inRange = fitsAFloat(x) && fitsAFloat(y);
      // A zero stands in for an out-of-range value, because converting it to float would be
      // undefined; the loop then stops and the polygon is dropped.
      points.emplace_back(static_cast<float>(inRange ? x : 0), static_cast<float>(inRange ? y : 0));
    }
    if (!inRange) {
      engine::log("body: %s has a point out of range; that polygon is left out", name.c_str());
      // Only this polygon is lost; the body keeps its other shapes.
      continue;
    }
    engine::PhysicsShapePolygon* shape = engine::PhysicsShapePolygon::create(
        points.data(), static_cast<int>(points.size()), material, engine::Vec2::ZERO);
    if (shape) result->addShape(shape, true);
  }
  return result;
}
