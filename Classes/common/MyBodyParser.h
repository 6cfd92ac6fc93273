#pragma once
#include <cstddef>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine {
class Node;
class PhysicsBody;
}  // namespace engine

// Physics bodies from a JSON file of named polygon outlines, points given as fractions
// of the node's width. One per process.
class MyBodyParser {
 public:
  // Far above a real file (the outlines of a few sprites, some KB): a larger file reads
  // as missing.
  static constexpr std::size_t kMaxFileBytes = 4u << 20;

  static MyBodyParser* getInstance();

  bool parseJsonFile(const std::string& path);
  // Copies the bytes first, so the buffer needs no terminator. A failed parse leaves an
  // empty document: no body is found until a good one is parsed.
  bool parse(unsigned char* buffer, long length);
  void clearCache();

  // Autoreleased; null when the document has no body of that name.
  engine::PhysicsBody* bodyFormJson(engine::Node* node, const std::string& name,
                                    engine::PhysicsMaterial material);
  // The same for a node of that content size and anchor point.
  engine::PhysicsBody* bodyFormJson(const engine::Size& size, const engine::Vec2& anchor,
                                    const std::string& name, engine::PhysicsMaterial material);

 private:
  rapidjson::Document _doc;
};
