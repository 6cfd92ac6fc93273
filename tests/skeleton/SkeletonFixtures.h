/*
 * Shared helpers that find and read the skeleton fixtures, with the log capture brought into the
 * same namespace.
 */
#pragma once
#include "support/LogCapture.h"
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

// A file that can't be opened gives an empty string, not an error, so a wrong name shows up later
// as a failed parse.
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

using engine_test::LogCapture;

}  // namespace skeleton_test
