// The painter in the built jobsgame, headless, against the demo service: the menu's fifth
// job button, the opening, five pictures painted row by row, and the ending, with
// screenshots of the sketch, of a few strokes, of a finished picture and of the ending.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "JobE2E.h"
#include "JobPlays.h"
#include "RunnerProcess.h"
#include "support/Excerpt.h"

namespace {

constexpr int kPainter = 4;

// Seconds from the play's start. A picture is painted in ten strokes, one a row; the
// 97th cell is reached in the last, 2 s later the next picture is up.
constexpr double kFirstPicture = 1.0;
constexpr double kPictureEvery = 11.0;
constexpr double kRowEvery = 0.9;
constexpr int kStepsPerRow = 36;
constexpr double kStepEvery = 0.02;
constexpr double kPlaySeconds = kFirstPicture + 5 * kPictureEvery + 6;

// The picture spans x 78 .. 478 and y 82 .. 542; its check cells are a 10 x 10 grid at
// elevenths of it. The brush paints 40 points left of and above the finger.
double cellX(int i) { return 78 + 400.0 * i / 11; }
double cellY(int j) { return 82 + 460.0 * j / 11; }
constexpr double kTipX = -40, kTipY = 40;

// Under the first three rows' strokes, and on rows not yet painted; clear of the picture's
// label in its middle.
constexpr int kPainted[][2] = {{200, 124}, {350, 166}, {150, 207}};
constexpr int kUnpainted[][2] = {{200, 416}, {350, 500}, {150, 458}};

using e2e::Rgba;

std::string point(double x, double y) { return " " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)); }

std::vector<std::pair<double, std::string>> playEvents() {
  std::vector<std::pair<double, std::string>> events = {{0.8, "shot sketch"}};
  for (int picture = 0; picture < 5; ++picture) {
    const double start = kFirstPicture + picture * kPictureEvery;
    for (int j = 1; j <= 10; ++j) {
      const double t = start + (j - 1) * kRowEvery;
      const double y = cellY(j) - kTipY;
      events.push_back({t, "down" + point(cellX(1) - kTipX, y)});
      for (int s = 1; s <= kStepsPerRow; ++s) {
        const double x = cellX(1) + (cellX(10) - cellX(1)) * s / kStepsPerRow - kTipX;
        events.push_back({t + s * kStepEvery, "move" + point(x, y)});
      }
      events.push_back({t + kStepsPerRow * kStepEvery + 0.03, "up" + point(cellX(10) - kTipX, y)});
    }
  }
  // Three rows painted; the first picture done (its last stroke ends near 9.8 s).
  events.push_back({kFirstPicture + 3 * kRowEvery - 0.05, "shot strokes"});
  events.push_back({kFirstPicture + 9 * kRowEvery + 0.9, "shot colour"});
  events.push_back({kPlaySeconds - 0.5, "shot ending"});
  return events;
}

class PainterE2E : public e2e::JobE2E {
 protected:
  PainterE2E() : e2e::JobE2E(kPainter, "painter") {}
};

TEST_F(PainterE2E, FromTheFifthJobButtonThroughFivePicturesToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);

  engine::Image opening = run.shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  engine::Image opPicture = e2e::jobPicture(kPainter, "op.jpg");
  EXPECT_TRUE(near(at(opening, 40, 300), at(opPicture, 40, 300))) << "the opening picture";

  engine::Image sketch = run.shot("sketch");
  engine::Image strokes = run.shot("strokes");
  engine::Image colour = run.shot("colour");
  for (const auto& p : kPainted) {
    EXPECT_FALSE(near(at(sketch, p[0], p[1]), at(colour, p[0], p[1]))) << "sketch and picture differ at " << p[0] << "," << p[1];
    EXPECT_TRUE(near(at(strokes, p[0], p[1]), at(colour, p[0], p[1]))) << "the colour under a stroke at " << p[0] << "," << p[1];
  }
  for (const auto& p : kUnpainted)
    EXPECT_TRUE(near(at(strokes, p[0], p[1]), at(sketch, p[0], p[1]))) << "still the sketch at " << p[0] << "," << p[1];

  engine::Image ending = run.shot("ending");
  engine::Image edPicture = e2e::jobPicture(kPainter, "ed.jpg");
  for (const auto& p : {std::pair<int, int>{200, 250}, {512, 300}, {980, 300}})
    EXPECT_TRUE(near(at(ending, p.first, p.second), at(edPicture, p.first, p.second))) << "the ending picture";
}

}  // namespace

e2e::JobPlay e2e::painterPlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
