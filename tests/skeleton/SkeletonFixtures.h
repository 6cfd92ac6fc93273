#pragma once
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace skeleton_test {

inline std::string fixturePath(const std::string& name) {
  return std::string(TEST_FIXTURES_DIR) + "/skeleton/" + name;
}

inline std::string readFixture(const std::string& name) {
  std::ifstream in(fixturePath(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The hero fixture without pictures: shapes, bones and animations only.
inline std::unique_ptr<engine::SkeletonData> loadHero() {
  return engine::SkeletonJson::read(readFixture("hero.json"), nullptr, 1);
}

// Collects log lines while alive.
class LogCapture {
 public:
  LogCapture() {
    engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { engine::setLogSink(nullptr); }
  bool contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

}  // namespace skeleton_test
