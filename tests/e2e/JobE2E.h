// The fixture of a job's own headless run: the run prepared in "jobsgame-NAME-XXXXXX",
// kept for a look when the test failed or when NAME_E2E_KEEP is set ("fire" keeps on
// FIRE_E2E_KEEP), and the probes every job's checks read. A test instantiated with wall
// clocks plays on its own.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <string>
#include <type_traits>

#include "RunnerProcess.h"

namespace e2e {

template <class Base>
class JobE2EOf : public Base {
 protected:
  JobE2EOf(int game, const std::string& name, std::time_t wallClock = kDefaultWallClock)
      : run(game, clockOf(wallClock)), _name(name) {}

  void SetUp() override { ASSERT_TRUE(run.prepare("jobsgame-" + _name)); }
  void TearDown() override {
    std::string keepSwitch;
    for (char c : _name) keepSwitch += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    run.keepIf(this->HasFailure(), (keepSwitch + "_E2E_KEEP").c_str());
  }

  engine::Image shot(const std::string& name) const { return run.shot(name); }
  bool hasShot(const std::string& name) const { return run.hasShot(name); }

  // A design point (origin bottom left) of a 1024 x 614 frame.
  static Rgba at(const engine::Image& image, int x, int y) { return designPixel(image, x, y); }
  static bool near(const Rgba& a, const Rgba& b, int tolerance = 8) { return nearColour(a, b, tolerance); }

  JobRun run;

 private:
  std::time_t clockOf(std::time_t given) const {
    if constexpr (std::is_base_of_v<::testing::WithParamInterface<std::time_t>, Base>) return this->GetParam();
    return given;
  }

  std::string _name;
};

using JobE2E = JobE2EOf<::testing::Test>;
// Played once on each wall clock the test is instantiated with.
using ClockedJobE2E = JobE2EOf<::testing::TestWithParam<std::time_t>>;

}  // namespace e2e
