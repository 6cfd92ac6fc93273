// The job frame in the built jobsgame, headless, against the demo service: the menu, the
// first job button, the opening and its start tap, a play of the firefighter through to
// the ending, and a tap on the ending that goes on to the next job in menu order (or, while
// that job is not in the game, back to the menu), with screenshots along the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "RunnerProcess.h"
#include "support/Excerpt.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRunLimitSeconds = 600;
constexpr double kGameSeconds = 160;
// The menu is up 2.5 s after launch; the job opens 4 s after its button, its picture takes
// the tap from 1 s on and the play starts 1 s after the tap.
constexpr double kStartTap = 9.5;
constexpr double kFingerFrom = 16.0;
// The finger rests on each fire in turn; once the ending has taken taps for 3 s, the next
// lift on the picture is the tap that moves on.
constexpr double kHold = 8.0, kRest = 0.2;
constexpr int kFires[4][2] = {{524, 486}, {847, 482}, {524, 223}, {847, 219}};
constexpr double kShotsFrom = 12.0;

// Places on a full-screen picture clear of faces, texts, buttons and the item row.
constexpr int kProbes[][2] = {{900, 300}, {150, 300}, {200, 450}, {750, 400}};

using Rgb = e2e::Rgba;

std::string shotName(double t) {
  char name[32];
  std::snprintf(name, sizeof name, "t%04d", static_cast<int>(t * 10 + 0.5));
  return name;
}

std::string playScript() {
  std::vector<std::pair<double, std::string>> events = {
      {4.0, "shot menu"},
      {4.5, "tap 122 228"},  // the first job button: the firefighter
      {9.0, "shot opening"},
      {kStartTap, "tap 512 307"},
      {11.2, "shot play"},
  };
  int slot = 0;
  for (double t = kFingerFrom; t + kHold < kGameSeconds; t += kHold + kRest, slot = (slot + 1) % 4) {
    const std::string at = " " + std::to_string(kFires[slot][0]) + " " + std::to_string(kFires[slot][1]);
    events.push_back({t, "down" + at});
    events.push_back({t + kHold, "up" + at});
  }
  for (double t = kShotsFrom; t < kGameSeconds; t += 0.5) events.push_back({t, "shot " + shotName(t)});
  return e2e::scriptFrom(std::move(events));
}

class FrameE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.create("jobsgame-frame"));
    ASSERT_TRUE(e2e::startService(service, "quiet"));
    // The consent was given on an earlier run.
    ASSERT_TRUE(e2e::storeConsent(folder.writable()));
  }

  void TearDown() override {
    service.stop();
    engine::KeyValueStore::getInstance().purgeForTests();
    // Kept for a look when the run went wrong, or when FRAME_E2E_KEEP is set.
    folder.keepIf(HasFailure(), "FRAME_E2E_KEEP");
  }

  // Runs jobsgame headless with the input (no shell) and returns its exit status.
  int runHeadless(const std::string& input, std::string& output) {
    e2e::RunResult result =
        e2e::runHeadless(folder, e2e::serviceAddress(service), kGameSeconds, input, kRunLimitSeconds);
    output = result.output;
    return result.status;
  }

  static bool load(const fs::path& path, engine::Image& image) { return image.initWithImageFile(path.string()); }
  bool shot(const std::string& name, engine::Image& image) const { return load(folder.shot(name), image); }
  static bool picture(const std::string& asset, engine::Image& image) {
    return load(fs::path(DEMO_ASSETS_DIR) / asset, image);
  }

  // A design point (origin bottom left) of a 1024 x 614 image.
  static Rgb at(const engine::Image& image, int x, int y) { return e2e::designPixel(image, x, y); }
  static bool near(const Rgb& a, const Rgb& b, int tolerance = 8) { return e2e::nearColour(a, b, tolerance); }
  static bool shows(const engine::Image& frame, const engine::Image& picture) {
    for (const auto& p : kProbes)
      if (!near(at(frame, p[0], p[1]), at(picture, p[0], p[1]))) return false;
    return true;
  }
  static bool black(const engine::Image& frame) {
    for (const auto& p : kProbes)
      if (!near(at(frame, p[0], p[1]), {0, 0, 0}, 4)) return false;
    return true;
  }

  size_t startUpRequests() const { return e2e::requestBodies(service, "/rpc/mobile/other/main/init/v2").size(); }

  e2e::RunFolder folder;
  demo::DemoService service;
};

TEST_F(FrameE2E, FromTheMenuThroughAPlayToTheEndingAndOnToTheNextJob) {
  std::string output;
  ASSERT_EQ(runHeadless(playScript(), output), 0) << engine_test::logExcerpt(output);

  engine::Image fireOpening, fireYard, fireEnding, policeOpening, frame;
  ASSERT_TRUE(picture("game2_0_en/op.jpg", fireOpening));
  ASSERT_TRUE(picture("game2_0_en/back.jpg", fireYard));
  ASSERT_TRUE(picture("game2_0_en/ed.jpg", fireEnding));
  ASSERT_TRUE(picture("game2_1_en/op.jpg", policeOpening));

  ASSERT_TRUE(shot("menu", frame));
  EXPECT_FALSE(shows(frame, fireOpening));
  EXPECT_TRUE(e2e::showsMenu(frame)) << "not the menu";
  ASSERT_TRUE(shot("opening", frame));
  EXPECT_TRUE(shows(frame, fireOpening)) << "no opening picture";
  ASSERT_TRUE(shot("play", frame));
  EXPECT_FALSE(shows(frame, fireOpening)) << "the start tap did not start the play";
  EXPECT_FALSE(black(frame));
  // The yard's own picture, away from its windows and the drops' paths.
  EXPECT_TRUE(near(at(frame, 400, 150), at(fireYard, 400, 150))) << "not the firefighter's yard";

  // Walk the shots: the ending, then the fade to black its tap starts, then what follows.
  double endingAt = -1, blackAt = -1, nextAt = -1;
  for (double t = kShotsFrom; t < kGameSeconds; t += 0.5) {
    if (!shot(shotName(t), frame)) continue;
    if (endingAt < 0) {
      if (shows(frame, fireEnding)) endingAt = t;
    } else if (blackAt < 0) {
      if (black(frame)) blackAt = t;
    } else if (!black(frame)) {
      nextAt = t;
      break;
    }
  }
  ASSERT_GT(endingAt, 0) << "the ending never came";
  ASSERT_GT(blackAt, 0) << "no tap on the ending moved on";
  // Taps on the ending count only from 3 s after it shows.
  EXPECT_GE(blackAt - endingAt, 3.0);
  ASSERT_GT(nextAt, 0) << "nothing came after the ending";
  std::fprintf(stderr, "ending at %.1f s, black at %.1f s, next at %.1f s\n", endingAt, blackAt, nextAt);

  // The 3 s fade brings the police officer's opening, or the menu while that job is not in
  // the game yet.
  bool policeShown = false, endingShownAgain = false;
  for (double t = nextAt; t <= nextAt + 3.0 && t < kGameSeconds; t += 0.5) {
    if (!shot(shotName(t), frame)) continue;
    policeShown = policeShown || shows(frame, policeOpening);
    endingShownAgain = endingShownAgain || shows(frame, fireEnding);
  }
  EXPECT_FALSE(endingShownAgain);
  if (output.find("GameScene: no scene for job 1; back to the menu") != std::string::npos) {
    EXPECT_EQ(startUpRequests(), 2u) << "the menu was not built again";
  } else {
    EXPECT_NE(output.find("gamePath === game2_1_en/"), std::string::npos) << engine_test::logExcerpt(output);
    EXPECT_TRUE(policeShown) << "not the police officer's opening";
    EXPECT_EQ(startUpRequests(), 1u);
  }
}

}  // namespace
