// One frame of the teacher at its busiest: just after a right answer, the reward card
// growing over its rotating light, the answer growing into the board's blank, the student
// cheering and the teacher answering, all skeletons on screen (update and draw).
#include <benchmark/benchmark.h>

#include "JobBench.h"
#include "common/Util.h"
#include "engine/app/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "games/GameTeacher.h"

namespace {

GameTeacher* teacherOnScreen() {
  GameTeacher* found = nullptr;
  bench::JobBench::forEachNode([&](engine::Node* node) {
    if (auto* teacher = dynamic_cast<GameTeacher*>(node)) found = teacher;
  });
  return found;
}

// Opening, start tap, the first student seated and asked; the right card tapped and the
// student's first cheer done: the reward card is on its way in.
GameTeacher* startReward(bench::JobBench& play) {
  engine::Director::getInstance()->runWithScene(GameTeacher::createScene());
  play.tick(0);
  play.advance(1.2f);
  play.tap(512, 307);
  play.advance(1.1f + 2.2f);
  GameTeacher* teacher = teacherOnScreen();
  engine::Menu* cards = teacher ? teacher->getAnswerMenu() : nullptr;
  if (!cards || !cards->isEnabled()) return nullptr;
  engine::Node* right = cards->getChildByTag(teacher->getCorrectTag());
  if (!right) return nullptr;
  const engine::Vec2 at = right->convertToWorldSpace(
      engine::Vec2(right->getContentSize().width / 2, right->getContentSize().height / 2));
  play.tap(at.x, at.y);
  play.advance(1.05f);
  return teacher->getCorrectCount() == 1 ? teacher : nullptr;
}

void BM_TeacherBusiestFrame(benchmark::State& state) {
  bench::JobBench play(GAME_TEACHER);
  if (!startReward(play)) {
    state.SkipWithError("the first right answer did not pay its card");
    return;
  }
  for (auto _ : state) play.tick(bench::kFrame);
}
// The card's popup and the answer's growth last about 1 s.
BENCHMARK(BM_TeacherBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
