// The mechanic in the built jobsgame, headless, against the demo service: the menu's
// ninth job button, the opening, the five steps played on a fixed script as a child would,
// and the ending, with screenshots along the way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "JobE2E.h"
#include "JobPlays.h"
#include "RunnerProcess.h"
#include "common/Util.h"
#include "support/Excerpt.h"

namespace {

using e2e::Rgba;
using Events = std::vector<std::pair<double, std::string>>;

constexpr double kPlaySeconds = 90;
constexpr int kH = 614;

// Step 1, in design points: the lift button; where the beam hangs once it is down (x 391
// to 631, y 273 up), over the car (x 234 to 794, y 223 to 523), clear of the head, the
// marks and the pictures' names; and points on the car outside the beam.
constexpr int kButton[2] = {511, kH - 527};
constexpr int kInBeam[][2] = {{420, 290}, {610, 280}, {420, 500}};
constexpr int kOutsideBeam[][2] = {{300, 290}, {720, 290}, {420, 240}};

constexpr int kSpots[7][2] = {{220, kH - 274}, {341, kH - 366}, {549, kH - 318}, {409, kH - 509},
                              {838, kH - 236}, {768, kH - 422}, {853, kH - 480}};
constexpr int kBolts[7][2] = {{176, kH - 63},  {607, kH - 63},  {937, kH - 48}, {151, kH - 202},
                              {607, kH - 202}, {777, kH - 313}, {974, kH - 227}};
constexpr int kWheels[2][2] = {{234, kH - 314}, {801, kH - 311}};
constexpr int kSpares[2][2] = {{418, kH - 549}, {602, kH - 549}};
constexpr int kHubs[2][2] = {{237, kH - 310}, {806, kH - 310}};
constexpr int kFitted[2][2] = {{237, kH - 309}, {805, kH - 309}};
constexpr double kHoseX = 856;

// Step starts, seconds from the play's start, with room for each step's own waits.
// The play starts under a 0.5 s fade from black.
constexpr double kLift = 0.7, kInspected = 2.2;
constexpr double kWipe = 6.6, kBoltsFrom = 13.6;
constexpr double kOil = 23.8;
constexpr double kWheelsFrom = 31.0, kTyres = 34.0, kNuts = 38.0;
constexpr double kSponge = 42.5, kHose = 46.5, kPerFoam = 0.8;

std::string at(double x, double y) {
  char text[48];
  std::snprintf(text, sizeof text, " %d %d", static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  return text;
}

// The finger down on the first point, moved through the rest about a frame apart, then
// lifted; gives when the next touch may come.
double stroke(Events& events, double t, const std::vector<std::pair<double, double>>& points) {
  events.push_back({t, "down" + at(points[0].first, points[0].second)});
  for (std::size_t i = 1; i < points.size(); ++i)
    events.push_back({t += 0.02, "move" + at(points[i].first, points[i].second)});
  events.push_back({t += 0.02, "up" + at(points.back().first, points.back().second)});
  return t + 0.2;
}

std::vector<std::pair<double, double>> foamPlaces() {
  std::vector<std::pair<double, double>> places;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 8 && places.size() < 31; ++col) places.push_back({410.0 + 40 * col, 460.0 - 40 * row});
  return places;
}

Events playEvents() {
  Events events = {
      {0.55, "shot beamUp"},
      {kLift, "down" + at(kButton[0], kButton[1])},
      {kInspected, "up" + at(kButton[0], kButton[1])},
      {kInspected + 1.8, "shot inspected"},
      {kWipe - 0.2, "shot wiping"},
  };
  double t = kWipe;
  for (const auto& spot : kSpots) {
    std::vector<std::pair<double, double>> points{{spot[0], spot[1]}};
    for (int i = 0; i < 20; ++i) points.push_back({spot[0] + (i % 2 ? -10 : 10), spot[1]});
    t = stroke(events, t, points);
  }
  t = kBoltsFrom;
  for (const auto& bolt : kBolts) {
    events.push_back({t, "tap" + at(bolt[0], bolt[1])});
    t += 1.1;
  }
  events.push_back({kOil - 0.2, "shot oil"});
  events.push_back({kOil, "down 700 300"});
  events.push_back({kOil + 5.5, "up 700 300"});

  events.push_back({kWheelsFrom - 0.2, "shot wheels"});
  events.push_back({kWheelsFrom, "tap" + at(kWheels[0][0], kWheels[0][1])});
  events.push_back({kWheelsFrom + 0.3, "tap" + at(kWheels[1][0], kWheels[1][1])});
  t = kTyres;
  for (int k = 0; k < 2; ++k) {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= 10; ++i)
      points.push_back({kSpares[k][0] + (kHubs[k][0] - kSpares[k][0]) * i / 10.0,
                        kSpares[k][1] + (kHubs[k][1] - kSpares[k][1]) * i / 10.0});
    t = stroke(events, t, points);
  }
  t = kNuts;
  for (const auto& hub : kFitted) {
    // Fourteen moves of 30 degrees anticlockwise: one is lost at the seam of the angle.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= 14; ++i) {
      const double a = (10 + 30 * i) * 0.0174532925;
      points.push_back({hub[0] + 60 * std::cos(a), hub[1] + 60 * std::sin(a)});
    }
    t = stroke(events, t, points);
  }

  events.push_back({kSponge - 0.2, "shot washing"});
  std::vector<std::pair<double, double>> sponge{{900, 200}};
  for (const auto& place : foamPlaces()) sponge.push_back(place);
  stroke(events, kSponge, sponge);
  events.push_back({kHose - 0.2, "shot foamed"});
  // One finger on the hose from here on, aimed above each foam in turn by the water's fall
  // on the way there, along the row and back. It is never lifted: a lifted finger on the
  // ending would move on to the next job.
  std::vector<std::pair<double, double>> places = foamPlaces();
  for (int k = 30; k >= 0; --k) places.push_back(places[k]);
  t = kHose;
  for (const auto& [x, y] : places) {
    const double frames = std::max(0.0, (kHoseX - 90 - x) / 11);
    events.push_back({t, (t == kHose ? "down" : "move") + at(x, y + 0.1 * frames * (frames + 1))});
    t += kPerFoam;
  }
  events.push_back({kHose + 0.6, "shot rinse"});
  for (int s = static_cast<int>(kHose) + 1; s < kPlaySeconds; ++s) events.push_back({s, "shot e" + std::to_string(s)});
  return events;
}

class MechanicE2E : public e2e::JobE2E {
 protected:
  MechanicE2E() : e2e::JobE2E(GAME_MECHANIC, "mechanic") {}

  // Foam places whose visible corner (left of and above the middle, where the next row and
  // the next column leave it bare and clear of its name) shows a foam's picture.
  static int foamsOn(const engine::Image& frame) {
    std::vector<Rgba> foams;
    for (int n = 2; n <= 4; ++n)
      foams.push_back(e2e::jobFramePixel(GAME_MECHANIC, "data_item2", "5_2_" + std::to_string(n) + ".png", 26, 47));
    int on = 0;
    for (const auto& [x, y] : foamPlaces()) {
      const Rgba seen = at(frame, static_cast<int>(x) - 10, static_cast<int>(y) + 5);
      for (const Rgba& foam : foams)
        if (near(seen, foam)) {
          ++on;
          break;
        }
    }
    return on;
  }
  // Points over the foams' rows whose colour is neither the car's nor the ground's, as the
  // same frame shows them beside the rows: a foam counts until it is gone, however far it
  // has faded, while the car's rim crossing the rows gives a few.
  static int foamPoints(const engine::Image& frame) {
    const Rgba car = at(frame, 300, 250), ground = at(frame, 600, 590);
    int seen = 0;
    for (int y = 320; y < 480; y += 4)
      for (int x = 390; x < 710; x += 4) {
        const Rgba p = at(frame, x, y);
        seen += !near(p, car) && !near(p, ground);
      }
    return seen;
  }
  // Points of the water's colour in the air between the hose and the foams.
  static int waterInTheAir(const engine::Image& frame) {
    const Rgba drop = e2e::jobFramePixel(GAME_MECHANIC, "data_item2", "5_3_3.png", 8, 8);
    int seen = 0;
    for (int y = 490; y < 580; y += 2)
      for (int x = 360; x < 760; x += 2) seen += near(at(frame, x, y), drop);
    return seen;
  }
  static bool showsPicture(const engine::Image& frame, const engine::Image& picture,
                           const std::vector<std::pair<int, int>>& probes) {
    for (const auto& [x, y] : probes)
      if (!near(at(frame, x, y), at(picture, x, y))) return false;
    return true;
  }
};

TEST_F(MechanicE2E, FromTheNinthJobButtonThroughTheFiveStepsToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);

  engine::Image opening = run.shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  engine::Image op = e2e::jobPicture(GAME_MECHANIC, "op.jpg");
  EXPECT_TRUE(near(at(opening, 40, 300), at(op, 40, 300))) << "the opening picture";

  // Before the beam comes down the car looks the same everywhere; once it is down, its
  // inspected look shows inside the beam and nowhere else.
  engine::Image up = run.shot("beamUp"), down = run.shot("inspected");
  const Rgba car = at(up, kOutsideBeam[0][0], kOutsideBeam[0][1]);
  const Rgba inspected = at(down, kInBeam[0][0], kInBeam[0][1]);
  EXPECT_FALSE(near(car, inspected, 24)) << "the inspected car differs from the car";
  for (const auto& p : kInBeam) {
    EXPECT_TRUE(near(at(up, p[0], p[1]), car)) << "before, at " << p[0] << ", " << p[1];
    EXPECT_TRUE(near(at(down, p[0], p[1]), inspected)) << "in the beam at " << p[0] << ", " << p[1];
  }
  for (const auto& p : kOutsideBeam) {
    EXPECT_TRUE(near(at(up, p[0], p[1]), car)) << "before, at " << p[0] << ", " << p[1];
    EXPECT_TRUE(near(at(down, p[0], p[1]), car)) << "outside the beam at " << p[0] << ", " << p[1];
  }

  // Each step on its own picture, seen in a corner nothing covers.
  const std::vector<std::pair<int, int>> corner = {{20, 300}, {1004, 300}};
  const char* steps[][2] = {
      {"wiping", "2_bg.jpg"}, {"oil", "3_bg.jpg"}, {"wheels", "4_bg.jpg"}, {"washing", "5_bg.jpg"}};
  for (const auto& [shot, picture] : steps)
    EXPECT_TRUE(showsPicture(run.shot(shot), e2e::jobPicture(GAME_MECHANIC, picture), corner)) << shot;

  // The sponge foams the car where it went; the hose's water is on its way while the foam
  // is still on.
  const int places = static_cast<int>(foamPlaces().size());
  EXPECT_EQ(foamsOn(run.shot("washing")), 0) << "foam before the sponge";
  EXPECT_GE(foamsOn(run.shot("foamed")), places - 2) << "foam where the sponge went";
  EXPECT_GT(foamPoints(run.shot("foamed")), 2000) << "foam over the rows";
  engine::Image rinse = run.shot("rinse");
  EXPECT_GE(foamsOn(rinse), places / 2) << "the foam is rinsed in a moment";
  EXPECT_GE(waterInTheAir(rinse), 10) << "no water from the hose";

  // The ending at the close.
  engine::Image ed = e2e::jobPicture(GAME_MECHANIC, "ed.jpg");
  const std::vector<std::pair<int, int>> clear = {{200, 250}, {512, 300}, {980, 300}, {300, 560}};
  std::string ending;
  int endingAt = 0;
  for (int s = 0; s < static_cast<int>(kPlaySeconds) && ending.empty(); ++s) {
    const std::string name = "e" + std::to_string(s);
    if (run.hasShot(name) && showsPicture(run.shot(name), ed, clear)) {
      ending = name;
      endingAt = s;
    }
  }
  ASSERT_FALSE(ending.empty()) << "the ending never came";
  std::fprintf(stderr, "ending in %s\n", ending.c_str());
  // Every foam rinsed off before the ending comes.
  const std::string rinsed = "e" + std::to_string(endingAt - 2);
  ASSERT_TRUE(run.hasShot(rinsed));
  EXPECT_EQ(foamsOn(run.shot(rinsed)), 0) << "foam left in " << rinsed;
  // Gone, not faded: of 3,200 points the car's rim takes some 70, one foam's picture 170.
  EXPECT_LT(foamPoints(run.shot(rinsed)), 120) << "foam fading in " << rinsed;
}

}  // namespace

e2e::JobPlay e2e::mechanicPlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
