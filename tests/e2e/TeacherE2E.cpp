// The teacher in the built jobsgame, headless, against the demo service: the menu's
// seventh job button, the opening, a lesson in which a finger taps the four cards in turn
// a quarter second apart until each question is answered right, and the ending, with
// screenshots along the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "JobE2E.h"
#include "JobPlays.h"
#include "RunnerProcess.h"
#include "support/Excerpt.h"

namespace {

constexpr int kTeacher = 6;
// Seconds from the play's start.
constexpr double kPlaySeconds = 140;
// The first student walks in for 2 s as the play starts, the board and the panel fading
// in from 0.5 s; then the first question is up.
constexpr double kClassroomShot = 0.55;  // past the 0.5 s fade from black
constexpr double kQuestionShot = 2.4;
constexpr double kTapsFrom = 2.5, kTapEvery = 0.25;
constexpr double kShotEvery = 0.5;

// In design points from the bottom left: the four cards on the answer panel at (512, 88),
// whose picture is 1024 x 172.
constexpr int kCards[4][2] = {{216, 88}, {416, 88}, {613, 88}, {812, 88}};
// Clear of the cards, the board, the students and the teacher: a corner of the panel, of
// the first card and of the desk, as (screen x, y, the picture's own x, y).
struct Probe {
  const char* picture;
  int x, y, px, py;
};
constexpr Probe kProbes[] = {
    {"a_1.png", 60, 40, 60, 38},
    {"a_2.png", 271, 43, 140, 30},
    {"a_desk.png", 100, 200, 33, 66},
};

using e2e::Rgba;
using e2e::shotName;

std::vector<std::pair<double, std::string>> playEvents() {
  std::vector<std::pair<double, std::string>> events = {
      {kClassroomShot, "shot classroom"},
      {kQuestionShot, "shot question"},
  };
  int card = 0;
  for (double t = kTapsFrom; t < kPlaySeconds - 10; t += kTapEvery, card = (card + 1) % 4)
    events.push_back({t, "tap " + std::to_string(kCards[card][0]) + " " + std::to_string(kCards[card][1])});
  for (double t = kTapsFrom; t < kPlaySeconds; t += kShotEvery) events.push_back({t + 0.1, "shot " + shotName(t)});
  return events;
}

class TeacherE2E : public e2e::JobE2E {
 protected:
  TeacherE2E() : e2e::JobE2E(kTeacher, "teacher") {}

  static bool showsPicture(const engine::Image& frame, const engine::Image& picture) {
    // Clear of the face, the text, the row of cards, the home button and the card that
    // the taps still bring up again from the ending's row.
    const int probes[][2] = {{200, 250}, {980, 300}, {150, 450}, {900, 520}};
    for (const auto& p : probes)
      if (!near(at(frame, p[0], p[1]), at(picture, p[0], p[1]))) return false;
    return true;
  }
};

TEST_F(TeacherE2E, FromTheSeventhJobButtonThroughEightRightAnswersToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);
  engine::Image opPicture = e2e::jobPicture(kTeacher, "op.jpg");
  engine::Image edPicture = e2e::jobPicture(kTeacher, "ed.jpg");

  engine::Image opening = shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  EXPECT_TRUE(showsPicture(opening, opPicture)) << "the opening picture";

  // The classroom comes with the board and the panel still clear; they fade in as the
  // student walks, and the first question puts the cards on the panel.
  engine::Image classroom = shot("classroom");
  engine::Image question = shot("question");
  EXPECT_FALSE(showsPicture(classroom, opPicture)) << "the opening is gone";
  const Probe& panelProbe = kProbes[0];
  EXPECT_FALSE(near(at(classroom, panelProbe.x, panelProbe.y), at(question, panelProbe.x, panelProbe.y)))
      << "the panel fades in";
  for (const Probe& p : kProbes) {
    engine::Image picture = e2e::jobPicture(kTeacher, p.picture);
    EXPECT_TRUE(near(at(question, p.x, p.y), at(picture, p.px, p.py))) << p.picture;
  }

  // A card over its light some time in the lesson; the ending at its close.
  const e2e::CardAndEnding found = e2e::findCardAndEnding(
      run, kTapsFrom, kPlaySeconds, kShotEvery, [&](const engine::Image& frame) { return showsPicture(frame, edPicture); });
  EXPECT_FALSE(found.card.empty()) << "no card was paid out";
  ASSERT_FALSE(found.ending.empty()) << "the ending never came";
  std::fprintf(stderr, "first reward in %s, ending in %s\n", found.card.c_str(), found.ending.c_str());
}

}  // namespace

e2e::JobPlay e2e::teacherPlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
