#include "frame/TestJob.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"

TestJob::Setup TestJob::next;

engine::Scene* TestJob::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (TestJob* job = engine::createNode<TestJob>(next)) scene->addChild(job);
  return scene;
}

bool TestJob::init() {
  itemScaleIndex = 1;
  itemSlotCount = setup.slots;
  if (!GameScene::init()) return false;

  // Unlike a real job it does not look at isPaused: the pause panel has to keep taps away.
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
    if (isPlayBlocked || !touchStart()) return false;
    ++touches;
    return true;
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

  initOpeningScene(nullptr);
  schedule([this](float dt) { gameSchedule(dt); }, "gameSchedule");
  return true;
}

void TestJob::gameSchedule(float) {
  if (isPaused || isPlayBlocked || gameStarted) return;
  gameStarted = true;
  gameBegin();
}

void TestJob::gameBegin() {
  ++begins;
  if (setup.play == Play::EndsAtOnce) endGame();
}

engine::SpriteFrame* TestJob::card(int itemId) {
  int star = ((itemId % 10) + 10) % 10;
  return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("effectStar" + std::to_string(star) + ".png");
}
