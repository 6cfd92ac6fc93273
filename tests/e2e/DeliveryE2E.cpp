// The parcel deliverer in the built jobsgame, headless, against the demo service: the
// menu's third job button, the opening, ten deliveries and the ending, with screenshots.
// The gifts a child would pick are found first by playing the same job in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DeliveryRehearsal.h"
#include "RunnerProcess.h"
#include "support/Excerpt.h"

namespace {

using e2e::Rgba;

class DeliveryE2E : public DeliveryRehearsal {
 protected:
  void TearDown() override {
    run.keepIf(HasFailure(), "DELIVERY_E2E_KEEP");
    DeliveryRehearsal::TearDown();
  }

  static std::string shotName(int k) { return "card" + std::to_string(k); }
  static Rgba at(const engine::Image& image, int x, int y) { return e2e::designPixel(image, x, y); }
  static bool near(const Rgba& a, const Rgba& b, int tolerance = 8) { return e2e::nearColour(a, b, tolerance); }

  e2e::JobRun run{GAME_DELIVERY};
};

TEST_F(DeliveryE2E, FromTheThirdJobButtonThroughTenDeliveriesToTheEnding) {
  const Rehearsal rehearsal = rehearse();
  ASSERT_EQ(rehearsal.deliveries.size(), 10u) << "the play here did not come through";
  ASSERT_TRUE(run.prepare("jobsgame-delivery"));

  std::vector<std::pair<double, std::string>> events = playOf(rehearsal).input;
  events.push_back({0.6, "shot town"});
  // The card is up 0.8 s after its delivery, until the popup ends at 1 s.
  for (size_t k = 0; k < rehearsal.deliveries.size(); ++k)
    events.push_back({rehearsal.deliveries[k] + 0.8, "shot " + shotName(static_cast<int>(k))});
  const double endingShot = playOf(rehearsal).endsBy;
  events.push_back({endingShot, "shot ending"});
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  e2e::RunResult result = run.play(events, endingShot + 1);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);

  engine::Image opening = run.shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  EXPECT_TRUE(e2e::showsPicture(opening, e2e::jobPicture(GAME_DELIVERY, "op.jpg"))) << "the opening picture";

  // The town has moved 0.6 s at 1280 / 6.5 points a second: the picture shifted left.
  engine::Image town = run.shot("town");
  engine::Image background = e2e::jobPicture(GAME_DELIVERY, "bg.jpg");
  int matching = 0;
  const int probes[][2] = {{400, 470}, {600, 470}, {800, 470}, {950, 520}};
  for (const auto& p : probes)
    for (int shift = 110; shift <= 125; ++shift)
      if (near(at(town, p[0], p[1]), at(background, p[0] + shift, p[1]))) {
        ++matching;
        break;
      }
  EXPECT_GE(matching, 3) << "the town's own picture, scrolled";

  for (size_t k = 0; k < rehearsal.deliveries.size(); ++k) {
    engine::Image card = run.shot(shotName(static_cast<int>(k)));
    EXPECT_TRUE(e2e::showsCardLight(card)) << "a card in the middle after delivery " << k + 1;
  }
  EXPECT_TRUE(e2e::showsPicture(run.shot("ending"), e2e::jobPicture(GAME_DELIVERY, "ed.jpg"))) << "the ending";
}

}  // namespace
