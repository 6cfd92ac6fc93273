// The firefighter in the built jobsgame, headless, against the demo service: the menu's
// first job button, the opening, a play in which the finger goes from fire to fire and
// rests on each for 8 s, and the ending, with screenshots along the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "RunnerProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRunLimitSeconds = 600;
constexpr double kGameSeconds = 160;
// The menu is up 2.5 s after launch; the job opens 4 s after its button (title, fade), its
// picture takes the tap from 1 s on and the play starts 1 s after the tap.
constexpr double kStartTap = 9.5;
constexpr double kPlayStart = kStartTap + 1.0;
// The first fire is lit as the play starts and flares 3 to 4.5 s later; its animal is up
// 0.5 s after that and stays at least 4 s unless rescued. The finger comes after the shot.
constexpr double kAnimalShot = kPlayStart + 5.2;
constexpr double kFingerFrom = kAnimalShot + 0.3;
constexpr double kHold = 8.0, kRest = 0.2;
constexpr double kShotEvery = 0.5;

// In design points from the bottom left.
constexpr int kFires[4][2] = {{524, 486}, {847, 482}, {524, 223}, {847, 219}};
// Inside each window right of its fire, which is drawn over the animal's middle.
constexpr int kWindowProbes[4][2] = {{612, 441}, {940, 441}, {612, 180}, {940, 180}};
// Inside the card popup's light, away from the windows and the drops' paths.
constexpr int kRewardProbe[2] = {400, 150};

using e2e::Rgba;

std::string shotName(double t) {
  char name[32];
  std::snprintf(name, sizeof name, "p%05d", static_cast<int>(t * 10 + 0.5));
  return name;
}

// One event a line, in time order (the runner wants them so).
std::string playScript() {
  std::vector<std::pair<double, std::string>> events = {
      {4.5, "tap 122 228"},  // the first job button
      {9.0, "shot opening"},
      {kStartTap, "tap 512 307"},
      {kPlayStart + 0.6, "shot yard"},
      {kAnimalShot, "shot animal"},
  };
  int slot = 0;
  for (double t = kFingerFrom; t + kHold < kGameSeconds - 10; t += kHold + kRest, slot = (slot + 1) % 4) {
    const std::string at = " " + std::to_string(kFires[slot][0]) + " " + std::to_string(kFires[slot][1]);
    events.push_back({t, "down" + at});
    events.push_back({t + kHold, "up" + at});
  }
  for (double t = kFingerFrom; t < kGameSeconds; t += kShotEvery) events.push_back({t, "shot " + shotName(t)});
  return e2e::scriptFrom(std::move(events));
}

class FireE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.create("jobsgame-fire"));
    ASSERT_TRUE(e2e::startService(service, "quiet"));
    // The consent was given on an earlier run.
    ASSERT_TRUE(e2e::storeConsent(folder.writable()));
  }

  void TearDown() override {
    service.stop();
    engine::KeyValueStore::getInstance().purgeForTests();
    // Kept for a look when the run went wrong, or when FIRE_E2E_KEEP is set.
    folder.keepIf(HasFailure(), "FIRE_E2E_KEEP");
  }

  // Runs jobsgame headless with the input (no shell) and returns its exit status.
  int runHeadless(const std::string& input, std::string& output) {
    e2e::RunResult result =
        e2e::runHeadless(folder, e2e::serviceAddress(service), kGameSeconds, input, kRunLimitSeconds);
    output = result.output;
    return result.status;
  }

  engine::Image shot(const std::string& name) { return folder.loadShot(name); }
  bool hasShot(const std::string& name) const { return fs::exists(folder.shot(name)); }

  // A design point (origin bottom left) of a 1024 x 614 frame.
  static Rgba at(const engine::Image& image, int x, int y) { return e2e::designPixel(image, x, y); }
  static bool near(const Rgba& a, const Rgba& b, int tolerance = 8) { return e2e::nearColour(a, b, tolerance); }
  // Most of a column of the window differs between the two frames.
  static bool windowChanged(const engine::Image& a, const engine::Image& b, int slot) {
    const int x = kWindowProbes[slot][0], y = kWindowProbes[slot][1];
    int changed = 0;
    for (int dy = -60; dy <= 60; dy += 10) changed += !near(at(a, x, y + dy), at(b, x, y + dy));
    return changed >= 8;
  }
  static bool showsPicture(const engine::Image& frame, const engine::Image& picture) {
    // Clear of the face, the text, the row of cards and the home button.
    const int probes[][2] = {{200, 250}, {512, 300}, {980, 300}, {300, 560}};
    for (const auto& p : probes)
      if (!near(at(frame, p[0], p[1]), at(picture, p[0], p[1]))) return false;
    return true;
  }

  e2e::RunFolder folder;
  demo::DemoService service;
};

TEST_F(FireE2E, FromTheFirstJobButtonThroughTenRescuesToTheEnding) {
  std::string output;
  ASSERT_EQ(runHeadless(playScript(), output), 0) << output;
  const std::string folder = std::string(DEMO_ASSETS_DIR) + "/game2_0_en/";
  engine::Image opPicture, edPicture, yardPicture;
  ASSERT_TRUE(opPicture.initWithImageFile(folder + "op.jpg"));
  ASSERT_TRUE(edPicture.initWithImageFile(folder + "ed.jpg"));
  ASSERT_TRUE(yardPicture.initWithImageFile(folder + "back.jpg"));

  engine::Image opening = shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  EXPECT_TRUE(near(at(opening, 40, 300), at(opPicture, 40, 300))) << "the opening picture";

  engine::Image yard = shot("yard");
  EXPECT_TRUE(near(at(yard, kRewardProbe[0], kRewardProbe[1]), at(yardPicture, kRewardProbe[0], kRewardProbe[1])))
      << "the yard's own picture";

  engine::Image animal = shot("animal");
  int risen = 0;
  for (int slot = 0; slot < 4; ++slot) risen += windowChanged(yard, animal, slot);
  EXPECT_EQ(risen, 1) << "one animal up in its window";

  // A card over its light in the middle, some time in the play; the ending at its close.
  std::string reward, ending;
  for (double t = kFingerFrom; t < kGameSeconds; t += kShotEvery) {
    const std::string name = shotName(t);
    if (!hasShot(name)) continue;
    engine::Image frame = shot(name);
    if (ending.empty() && showsPicture(frame, edPicture)) ending = name;
    if (reward.empty() && ending.empty() &&
        !near(at(frame, kRewardProbe[0], kRewardProbe[1]), at(yard, kRewardProbe[0], kRewardProbe[1]), 24))
      reward = name;
  }
  EXPECT_FALSE(reward.empty()) << "no card was paid out";
  ASSERT_FALSE(ending.empty()) << "the ending never came";
  std::fprintf(stderr, "first reward in %s, ending in %s\n", reward.c_str(), ending.c_str());
}

}  // namespace
