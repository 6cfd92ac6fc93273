// The farmer in the built jobsgame, headless, against the demo service: the menu's sixth
// job button, the opening, a play through all its steps as a child plays it, and the
// ending, with a screenshot of each step. The crop is drawn from the wall clock: the default
// one brings corn, the second clock tomato.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "JobE2E.h"
#include "JobPlays.h"
#include "RunnerProcess.h"
#include "support/Excerpt.h"

namespace {

using e2e::Rgba;

constexpr int kFarmer = 5;  // GAME_FARMER
constexpr double kPlaySeconds = 100;

// In design points from the bottom left. Each aim lies between the tomato and the corn
// point of its plot, inside both, so the run holds whichever crop the play grows.
constexpr int kPlots[9][2] = {{360, 254}, {512, 254}, {657, 254}, {807, 254}, {290, 169},
                              {441, 169}, {587, 169}, {737, 169}, {875, 169}};
constexpr int kPlants[9][2] = {{355, 376}, {507, 376}, {653, 376}, {802, 376}, {285, 296},
                               {436, 296}, {582, 296}, {732, 296}, {870, 296}};
constexpr int kFertilizer[9][2] = {{362, 236}, {513, 236}, {659, 236}, {808, 236}, {291, 151},
                                   {443, 151}, {588, 151}, {738, 151}, {876, 151}};
constexpr int kPerches[4][2] = {{355, 380}, {510, 360}, {650, 410}, {800, 390}};
// A back-row plant's left side, clear of its fruit and of the front row, in both crops.
constexpr int kPlantProbe[2] = {765, 389};
constexpr int kFruit[9][2] = {{366, 394}, {504, 404}, {662, 440}, {808, 406}, {283, 308},
                              {448, 310}, {582, 320}, {720, 324}, {874, 311}};

// When each step is under way, in seconds from the play's start: nine plantings of about
// 0.9 s, 3 s of water on each plant, nine feeds of 0.6 s, 7 s of sun, the crows perched
// within 7 s, and about 1.5 s for each fruit to fall into the basket.
constexpr double kPlantFrom = 1.0, kPlantEvery = 1.2;
constexpr double kWaterFrom = 14.0, kWaterEach = 3.0;
constexpr double kFeedFrom = 43.0, kFeedEvery = 1.0;
constexpr double kChaseFrom = 66.5, kChaseEvery = 1.5;
constexpr double kPickFrom = 73.0, kPickEvery = 2.0;

std::string at(const int (&p)[2]) { return " " + std::to_string(p[0]) + " " + std::to_string(p[1]); }

std::vector<std::pair<double, std::string>> playEvents() {
  std::vector<std::pair<double, std::string>> events = {
      {0.6, "shot field"},     {6.0, "shot planting"}, {20.0, "shot watering"}, {47.0, "shot feeding"},
      {55.0, "shot sun"},      {66.0, "shot crows"},   {80.0, "shot harvest"},  {97.0, "shot ending"},
  };
  for (int i = 0; i < 9; ++i) events.push_back({kPlantFrom + kPlantEvery * i, "tap" + at(kPlots[i])});
  events.push_back({kWaterFrom, "down" + at(kPlants[0])});
  for (int i = 1; i < 9; ++i) events.push_back({kWaterFrom + kWaterEach * i, "move" + at(kPlants[i])});
  events.push_back({kWaterFrom + kWaterEach * 9, "up" + at(kPlants[8])});
  for (int i = 0; i < 9; ++i) events.push_back({kFeedFrom + kFeedEvery * i, "tap" + at(kFertilizer[i])});
  // Every perch in turn: three hold a crow, one stays free.
  for (int i = 0; i < 4; ++i) events.push_back({kChaseFrom + kChaseEvery * i, "tap" + at(kPerches[i])});
  for (int i = 0; i < 9; ++i) events.push_back({kPickFrom + kPickEvery * i, "tap" + at(kFruit[i])});
  return events;
}

class FarmerE2E : public e2e::ClockedJobE2E {
 protected:
  FarmerE2E() : e2e::ClockedJobE2E(kFarmer, "farmer") {}

  // Some of the points differ between the two frames.
  static bool changedAt(const engine::Image& a, const engine::Image& b, std::initializer_list<std::pair<int, int>> points) {
    for (const auto& p : points)
      if (!near(at(a, p.first, p.second), at(b, p.first, p.second), 24)) return true;
    return false;
  }
};

TEST_P(FarmerE2E, FromTheSixthJobButtonThroughEveryStepToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);
  const engine::Image opPicture = e2e::jobPicture(kFarmer, "op.jpg");
  const engine::Image edPicture = e2e::jobPicture(kFarmer, "ed.jpg");
  const engine::Image sky = e2e::jobPicture(kFarmer, "bg1.jpg");

  const engine::Image opening = run.shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  EXPECT_TRUE(near(at(opening, 40, 300), at(opPicture, 40, 300))) << "the opening picture";

  // The field: its back picture above the strips of the two front ones.
  const engine::Image field = run.shot("field");
  EXPECT_TRUE(near(at(field, 600, 560), at(sky, 600, 560))) << "the field's own picture";

  EXPECT_TRUE(changedAt(field, run.shot("planting"), {{360, 254}, {512, 254}, {657, 254}, {807, 254}}))
      << "soil and plants on the back row";
  EXPECT_TRUE(changedAt(field, run.shot("watering"), {{60, 180}, {102, 224}, {150, 200}})) << "the can";
  EXPECT_TRUE(changedAt(field, run.shot("feeding"), {{362, 236}, {513, 236}, {659, 236}})) << "fertilizer marks";
  const engine::Image sun = run.shot("sun");
  EXPECT_TRUE(changedAt(field, sun, {{270, 556}, {250, 540}, {290, 570}})) << "the sun";
  // The plant's own picture, away from its name at the top.
  const std::string crop = GetParam() == e2e::kSecondWallClock ? "tomato" : "corn";
  const engine::Image plant = e2e::jobPicture(kFarmer, "job_famer_" + crop + ".png");
  EXPECT_TRUE(near(at(sun, kPlantProbe[0], kPlantProbe[1]), e2e::pixel(plant, 20, 70))) << "the " << crop << " grows";
  EXPECT_TRUE(changedAt(field, run.shot("crows"), {{355, 380}, {510, 360}, {650, 410}, {800, 390}}))
      << "crows on their perches";
  const engine::Image harvest = run.shot("harvest");
  // The basket stands wherever the last fruit fell.
  EXPECT_TRUE(changedAt(field, harvest, {{150, 40}, {300, 40}, {450, 40}, {600, 40}, {750, 40}, {900, 40}}))
      << "the basket";
  EXPECT_TRUE(changedAt(field, harvest, {{40, 574}, {115, 574}, {190, 574}, {265, 574}})) << "cards in the slot row";

  const engine::Image ending = run.shot("ending");
  int likeTheEnding = 0;
  for (const auto& p : {std::pair<int, int>{200, 250}, {512, 300}, {980, 300}, {300, 560}})
    likeTheEnding += near(at(ending, p.first, p.second), at(edPicture, p.first, p.second));
  EXPECT_EQ(likeTheEnding, 4) << "the ending picture";
}

INSTANTIATE_TEST_SUITE_P(Clocks, FarmerE2E, ::testing::Values(e2e::kDefaultWallClock, e2e::kSecondWallClock),
                         [](const auto& info) { return e2e::clockName(info.param); });

}  // namespace

e2e::JobPlay e2e::farmerPlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
