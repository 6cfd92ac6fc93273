#include "frame/TestJob.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"

TestJob::Setup TestJob::next;

engine::Scene* TestJob::createScene() {
  engine::Scene* scene = engine::Scene::create();
  // Built with its set-up, which the frame's create form does not take.
  if (TestJob* job = engine::createNode<TestJob>(next)) scene->addChild(job);
  return scene;
}

bool TestJob::init() {
  itemScaleIndex = 1;
  itemSlotCount = setup.slots;
  if (!GameScene::init()) return false;

  // Unlike a real job it takes touches while paused: the pause panel has to keep taps away.
  TouchRules rules;
  rules.refusedWhilePaused = false;
  rules.firstFingerOnly = false;
  installTouchListener(rules);

  initOpeningScene(nullptr);
  scheduleGameSchedule();
  return true;
}

bool TestJob::onTouchBegan(engine::Touch*, engine::Event*) {
  ++touches;
  return true;
}

void TestJob::gameBegin() {
  ++begins;
  if (setup.play == Play::EndsAtOnce) endGame();
}

engine::SpriteFrame* TestJob::card(int itemId) {
  int star = ((itemId % 10) + 10) % 10;
  return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("effectStar" + std::to_string(star) + ".png");
}
