// The life of a page: its construction, start, page change, the way home, the buttons, the
// page strip and the release of what it holds.
#include "story/StoryScene.h"

#include <cstdio>

#include "common/EffectSound.h"
#include "common/GameRandom.h"
#include "common/HostBridge.h"
#include "common/SceneTable.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionPageTurn.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "framework/JobKit.h"
#include "story/StorySceneParts.h"

using engine::Vec2;
using namespace storyparts;

// --- Construction

StoryScene::StoryScene(int pageNumber) : page(pageNumber) {
  // The constructor cannot return a failure, so the result of the build is kept in built, and
  // pageTurn asks isBuilt() before it shows a page. Called from here, init() always runs as
  // StoryScene's own version.
  built = init();
  if (!built) engine::log("StoryScene: page %d could not be built", page);
}

// The child nodes are still attached at this point, since the base class destructors run later, so
// their records can still be reached. After destroy() the pointers are already null and nothing is
// left to release.
StoryScene::~StoryScene() { releaseCharRecords(); }

// Returns the page even when its build failed, so the caller has to check isBuilt() where that
// matters. The page is autoreleased: whoever wants to keep it must take a reference, as the RefPtr
// holders here do.
StoryScene* StoryScene::create(int pageNumber) {
  auto* scene = new StoryScene(pageNumber);
  scene->autorelease();
  return scene;
}

// --- Life of a page

void StoryScene::openStory(int story) {
  // Has to be set before any page is created, because init() makes the folder of the page files
  // from it.
  util().storyIndex = story;
  char sheet[64];
  std::snprintf(sheet, sizeof sheet, "story0_%d_en/story_thumb", story);
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(std::string(sheet) + ".plist", std::string(sheet) + ".png");
  frames->addSpriteFramesWithFile("img_box.plist", "img_box.png");
  frames->addSpriteFramesWithFile("img_effect.plist", "img_effect.png");
  engine::AnimationCache::getInstance()->addAnimation(
      jobkit::frameAnimation(jobkit::numberedFrames("effectStar%d.png", 0, 9), 0.05f), "effect_anim");
  // The RefPtr holds the page until the scene takes it as a child. Page 1 must be built first,
  // since total is only known once its file has been read.
  engine::RefPtr<StoryScene> first = StoryScene::create(1);
  if (first->total > 1) first->nextPage = StoryScene::create(2);
  first->startScene();
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(first.get());
  engine::Director* director = engine::Director::getInstance();
  // runWithScene is for an app that has no scene yet; with one running, the story takes its place.
  if (director->getRunningScene()) {
    director->replaceScene(scene);
  } else {
    director->runWithScene(scene);
  }
}

// A story counts as present when the data file of its first page exists: story 3 is looked up as
// story0_3_en/story1_data.json.
bool StoryScene::hasStory(int story) {
  char path[64];
  std::snprintf(path, sizeof path, "story0_%d_en/story1_data.json", story);
  return engine::FileUtils::getInstance().isFileExist(path);
}

void StoryScene::startScene() {
  // The track in play is remembered outside the page, so music runs on without a restart when the
  // next page asks for the same number.
  if (music != util().currentMusic) {
    char file[32];
    std::snprintf(file, sizeof file, "music/%d.mp3", music);
    engine::SimpleAudioEngine::getInstance().playBackgroundMusic(file, true);
    util().currentMusic = music;
  }
  // The loop goes over addresses, so that comparing with &loopEffect tells the looping effect from
  // the single one even if both have the same name.
  for (const std::string* effect : {&loopEffect, &onceEffect}) {
    if (effect->empty()) continue;
    const int id = sound::playEffect(folderPrefix + *effect + ".mp3", effect == &loopEffect);
    // The ids are kept for destroy(), which stops these sounds when the page is left.
    if (ambientSoundCount < kMaxAmbientSounds) ambientSounds[size_t(ambientSoundCount++)] = id;
  }

  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  // The stored flag means that the tutorial has been shown, so a missing or false value marks the
  // first visit.
  const bool firstVisit = !store.getBoolForKey("isStoryTutorial", false);
  scheduleAutoPlay(firstVisit);

  // A page without a file has no narration to start.
  const bool narrate = util().isNarration && hasContent;
  if (!firstVisit) {
    // The first row of the table gives the delay before narration begins; a table left unset has a
    // delay of 0.
    if (narrate) runAction(jobkit::later(narrationSteps[0].time, [this] { startNarration(1); }));
  } else {
    // Written and flushed as the tutorial starts, not when it ends, so leaving the app halfway
    // does not bring it back.
    store.setBoolForKey("isStoryTutorial", true);
    store.flush();
    engine::Layer* tutorial = engine::Layer::create();
    for (int i = 0; i < 8; ++i) {
      // The item covers the whole window and has no callback, so a tap that lands on it starts
      // nothing.
      engine::MenuItem* blocker = engine::MenuItem::create();
      blocker->setContentSize(winSize);
      blocker->setPosition(winSize.width / 2, winSize.height / 2);
      engine::Menu* menu = engine::Menu::create(blocker, nullptr);
      menu->setPosition(0, 0);
      tutorial->addChild(menu);
    }
    engine::Sprite* fairy = engine::Sprite::create("fairy_tutorial_en.png");
    fairy->setPosition(winSize.width / 2, winSize.height / 2);
    tutorial->addChild(fairy);
    fairy->runAction(engine::Sequence::create(engine::DelayTime::create(6.5f), engine::FadeOut::create(0.5f), nullptr));
    // Depth 111 puts the tutorial above the option button and bar at 100 and the front weather at
    // 98.
    addChild(tutorial, 111);
    // The fairy waits 6.5 seconds and fades for 0.5, so the layer goes, blockers included, just as
    // the fade ends at 7.0.
    tutorial->runAction(engine::Sequence::create(
        engine::DelayTime::create(7.0f), jobkit::callWithNode([this](engine::Node* n) { removeSprite(n); }), nullptr));
    // Narration is put off by the same 5 seconds that scheduleAutoPlay adds on a first visit,
    // which keeps the two in step: a delay of 2 becomes 7.
    if (narrate) runAction(jobkit::later(narrationSteps[0].time + 5, [this] { startNarration(1); }));
  }
  schedule([this](float dt) { gameSchedule(dt); }, "gameSchedule");
}

// Leaves for another page, at most once, since pageChanging turns away later calls. In a story of
// 12 pages, target 13 goes home, target 0 is ignored, and the current page is no change at all.
void StoryScene::nextScene(int target) {
  if (pageChanging || target == page) return;
  if (target > total) {
    engine::log("nextScene 222");
    pageChanging = true;
    // The prepared page is given up here, so menuHomeCallback finds nextPage null and does not
    // destroy it a second time.
    if (nextPage) {
      nextPage->destroy();
      nextPage = nullptr;
      engine::log("nextScene 333");
    }
    engine::log("nextScene 444");
    menuHomeCallback();
    return;
  }
  if (target < 1) return;
  destroy();
  pageChanging = true;
  // The turn is posted instead of run at once, because this call can come from one of the page's
  // own actions or from a touch on its strip. The captured RefPtr keeps the page alive until the
  // job has run.
  engine::RefPtr<StoryScene> from = this;
  engine::MainThreadQueue::getInstance().post([from, target] { pageTurn(from.get(), target); });
}

// Second half of nextScene, run from the main thread queue after destroy() has stopped the old
// page. It picks or builds the new page, prepares the one after it, starts it and replaces the
// scene.
void StoryScene::pageTurn(StoryScene* from, int target) {
  if (from->narrationLabel) from->narrationLabel->setVisible(false);
  engine::Scene* scene = engine::Scene::create();
  engine::RefPtr<StoryScene> shown;
  // On page 4 with page 5 prepared, target 5 takes the ready page, while target 2 destroys it and
  // builds page 2 from its file.
  if (target == from->page + 1 && from->nextPage) {
    shown = from->nextPage;
    // Ownership moves to shown; the old page must let go, or going home from it would destroy a
    // page that is in use.
    from->nextPage = nullptr;
  } else {
    if (from->nextPage) {
      from->nextPage->destroy();
      from->nextPage = nullptr;
    }
    shown = StoryScene::create(target);
  }
  if (!shown->isBuilt()) {
    // A page that could not be built has no bar to leave it by: go home instead.
    engine::log("StoryScene: page %d could not be built; going home", target);
    from->menuHomeCallback();
    return;
  }
  // Only one page is prepared ahead, and the last page prepares none. A prepared page gets its own
  // successor here, when it is about to be shown.
  if (target < from->total && !shown->nextPage) shown->nextPage = StoryScene::create(target + 1);
  shown->startScene();
  scene->addChild(shown.get());
  // Going from page 5 to page 3 sets this, and the page turn then plays in the other direction.
  const bool backwards = target < from->page;
  engine::Director::getInstance()->replaceScene(engine::TransitionPageTurn::create(1.0f, scene, backwards));
}

// Characters can hang in the page or in the background container, which is null if the build
// stopped early, so both are searched. Clearing the pointer before the release makes a repeated
// call harmless. The cast in charRecord is unchecked: user data on these children must be a record
// or null.
void StoryScene::releaseCharRecords() {
  for (engine::Node* parent : {static_cast<engine::Node*>(this), static_cast<engine::Node*>(backContainer)}) {
    if (!parent) continue;
    for (engine::Node* child : parent->getChildren()) {
      if (engine::Dictionary* record = charRecord(child)) {
        child->setUserData(nullptr);
        record->release();
      }
    }
  }
}

// Stops and empties the page but leaves its nodes in place, so it can stay on screen until the
// scene is replaced. It can run twice on one page, from nextScene and again from menuHomeCallback
// when the new page fails, so ids and lists are reset as they are given up.
void StoryScene::destroy() {
  if (narrationAudioId != -1) engine::AudioEngine::stop(narrationAudioId);
  narrationAudioId = -1;
  // Actions go first: their callbacks work on this page and its characters, and must not run once
  // the records are released.
  stopAllActions();
  for (engine::Node* parent : {static_cast<engine::Node*>(this), static_cast<engine::Node*>(backContainer)}) {
    if (!parent) continue;
    for (engine::Node* child : parent->getChildren()) child->stopAllActions();
  }
  releaseCharRecords();
  tapChars.clear();
  dragSprites.clear();
  dragRecords.clear();
  touchAreas.clear();
  takenAway.clear();
  // The cache is shared by the whole app, so entries of other pages go too, and the next request
  // for a picture by name loads it afresh.
  engine::TextureCache::getInstance()->removeAllTextures();
  for (int i = 0; i < ambientSoundCount; ++i) {
    // An id of -1 stands for a sound that is not playing.
    if (ambientSounds[size_t(i)] != -1) engine::AudioEngine::stop(ambientSounds[size_t(i)]);
  }
  hostbridge::callVoid(host::kStopMusic);
}

void StoryScene::removeSprite(engine::Node* node) { node->removeFromParentAndCleanup(true); }

// Runs on each tick once startScene has scheduled it. It lets rain fall in pairs, one drop in
// front of the page and one behind, and counts touch time while touchTiming is set.
void StoryScene::gameSchedule(float dt) {
  if (raining) {
    rainTimer -= dt;
    if (rainTimer <= 0) {
      // The timer is set anew, not added to, so one tick makes at most one pair. With the default
      // interval of 0.01 seconds, usual frame rates give a pair on every frame.
      rainTimer = rainInterval;
      const int W = int(winSize.width);
      const float H = winSize.height, Hc = backContainer->getContentSize().height;
      engine::Sprite* front = engine::Sprite::createWithTexture(rainFront->getTexture());
      front->setPosition(float(GameRandom::draw(W)), H);
      rainFront->addChild(front);
      // The drop starts at the top edge and falls for one second to the drawn height: a draw of 40
      // moves it by 40 - H, to y 40. It then removes itself, or the batch node would keep growing.
      front->runAction(engine::Sequence::create(moveBy(1, 0, float(GameRandom::draw(100)) - H),
                                                jobkit::callWithNode([this](engine::Node* n) { removeSprite(n); }),
                                                nullptr));
      // Drops behind are smaller and fainter to look further away, and they fall by the height of
      // the container they live in.
      engine::Sprite* back = engine::Sprite::createWithTexture(rainBack->getTexture());
      back->setScale(0.7f);
      back->setOpacity(200);
      back->setPosition(float(GameRandom::draw(W)), Hc);
      rainBack->addChild(back);
      back->runAction(engine::Sequence::create(moveBy(1, 0, float(GameRandom::draw(100)) - Hc),
                                               jobkit::callWithNode([this](engine::Node* n) { removeSprite(n); }),
                                               nullptr));
    }
  }
  if (touchTiming) touchTime += dt;
}

void StoryScene::preLoadNextScene() {
  char path[96];
  std::snprintf(path, sizeof path, "%sstory%d_data.json", folderPrefix.c_str(), page + 1);
  std::unique_ptr<StoryPage> file = StoryPage::load(path);
  if (!file) return;
  engine::TextureCache* textures = engine::TextureCache::getInstance();
  auto done = [this](engine::Texture2D* texture) { loadingCallBack(texture); };
  const StoryPage::Value& root = file->root();
  textures->addImageAsync(folderPrefix + StoryPage::getText(root, "back"), done);
  const int weather = StoryPage::getInt(root, "weather");
  if (weather == 2) textures->addImageAsync("snow.png", done);
  if (weather == 1) textures->addImageAsync("rain.png", done);
  for (const StoryPage::Value* entry : StoryPage::getList(root, "char")) {
    // Character entries name their picture without an extension; sprite entries carry their own.
    textures->addImageAsync(folderPrefix + StoryPage::getText(*entry, "name") + ".png", done);
  }
  for (const StoryPage::Value* entry : StoryPage::getList(root, "sprite")) {
    textures->addImageAsync(folderPrefix + StoryPage::getText(*entry, "name"), done);
  }
}

void StoryScene::onKeyReleased(int keyCode) {
  // A pending page change already left this page: the way home would leave it twice.
  if (keyCode == int(engine::EventKeyboard::KeyCode::KEY_BACK) && !leaving && !pageChanging) menuHomeCallback();
}

// --- Buttons

void StoryScene::menuOptionCallback(engine::Ref* sender) {
  sound::playEffect("sound/ui_base_1.mp3");
  // The cast lets a null or foreign sender pass without touching any button.
  if (auto* button = dynamic_cast<engine::MenuItem*>(sender)) {
    button->setEnabled(false);
    button->setVisible(false);
  }
  optionsOpen = true;
  // A slide still under way is stopped first, or two moves would pull the bar in different
  // directions.
  optionsBar->stopAllActions();
  optionsBar->runAction(engine::MoveTo::create(0.2f, Vec2(0, 0)));
}

void StoryScene::menuCancelCallback(engine::Ref*) {
  sound::playEffect("sound/ui_base_2.mp3");
  optionsOpen = false;
  optionsBar->stopAllActions();
  // 100 points up is the resting place that buildTail gives the bar, just above the window.
  optionsBar->runAction(engine::MoveTo::create(0.2f, Vec2(0, 100)));
  optionButton->setVisible(true);
  optionButton->setEnabled(true);
}

// The one way back to the menu, used by the home button, the back key, a turn past the last page
// and a page that failed to build. Only the button passes a sender.
void StoryScene::menuHomeCallback(engine::Ref* sender) {
  // Both flags are set before anything else, so from here on the back key and nextScene do
  // nothing.
  leaving = true;
  pageChanging = true;
  engine::SimpleAudioEngine::getInstance().stopBackgroundMusic();
  engine::SimpleAudioEngine::getInstance().stopAllEffects();
  engine::SimpleAudioEngine::end();
  engine::AudioEngine::stopAll();
  util().setIsBackground(util().isBackSound);
  // Played after the stop calls above, which would cut it off.
  sound::playEffect("sound/ui_base_2.mp3");
  if (auto* button = dynamic_cast<engine::MenuItem*>(sender)) button->setEnabled(false);
  destroy();
  // The prepared page was never shown, but it holds character records of its own that have to be
  // given back as well.
  if (nextPage) {
    nextPage->destroy();
    nextPage = nullptr;
  }
  if (engine::Scene* menu = SceneTable::createMenuScene()) {
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(3.0f, menu));
  } else {
    engine::log("StoryScene: no menu to go home to");
  }
}

// --- Page strip

engine::Size StoryScene::tableCellSizeForIndex(engine::TableView*, ssize_t) { return {kStripCellW, kStripCellH}; }

// A page without a file leaves total at 0, so its strip is empty.
ssize_t StoryScene::numberOfCellsInTableView(engine::TableView*) { return total; }

// Cells are reused while the strip scrolls. The children are made once, with tags 10 and 11 to
// find them again, and whatever depends on the index is set below on every call.
engine::TableViewCell* StoryScene::tableCellAtIndex(engine::TableView* table, ssize_t idx) {
  const float W = winSize.width, H = winSize.height;
  engine::TableViewCell* cell = table->dequeueCell();
  if (!cell) {
    cell = engine::TableViewCell::create();
    engine::Sprite* thumb = engine::Sprite::create();
    thumb->setPosition(64, 50);
    cell->addChild(thumb, 0, 10);
    engine::LayerColor* corner = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), W, H);
    // setScale sets both axes and setScaleY then corrects the height, which turns the window-sized
    // layer into a square of 30 by 30.
    corner->setScale(30 / W);
    corner->setScaleY(30 / H);
    // A layer ignores its anchor by default; with that off, the square is placed and scaled from
    // its lower left corner.
    corner->setIgnoreAnchorPointForPosition(false);
    corner->setAnchorPoint(Vec2::ZERO);
    corner->setPosition(0, 60);
    cell->addChild(corner, 1);
    engine::TTFConfig font("myfont.ttf", 25);
    engine::Label* number = engine::Label::createWithTTF(font, "", engine::TextHAlignment::CENTER);
    number->setTextColor(engine::Color4B::WHITE);
    number->enableOutline(engine::Color4B::BLACK, 5);
    number->setPosition(15, 75);
    cell->addChild(number, 2, 11);
  }
  // Indexes start at 0 and pages at 1, so index 4 shows page 5 with the frame sum_p5.png.
  const int shownPage = int(idx) + 1;
  auto* thumb = cell->getChildByTag<engine::Sprite*>(10);
  char name[32];
  std::snprintf(name, sizeof name, "sum_p%d.png", shownPage);
  thumb->setSpriteFrame(name);
  const bool current = shownPage == page;
  // Both branches matter: a reused cell may still be dimmed from when it stood for the current
  // page.
  thumb->setOpacity(current ? 150 : 255);
  thumb->setColor(current ? engine::Color3B(150, 150, 150) : engine::Color3B::WHITE);
  char label[16];
  std::snprintf(label, sizeof label, "%d", shownPage);
  cell->getChildByTag<engine::Label*>(11)->setString(label);
  return cell;
}

void StoryScene::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
  const int target = int(cell->getIdx()) + 1;
  if (target == page) return;
  sound::playEffect("sound/ui_base_1.mp3");
  nextScene(target);
}

void StoryScene::tableCellHighlight(engine::TableView*, engine::TableViewCell* cell) {
  if (int(cell->getIdx()) + 1 == page) return;
  // Raised above its neighbours, so that they do not cover the enlarged thumbnail.
  cell->setLocalZOrder(1);
  if (engine::Node* thumb = cell->getChildByTag(10)) thumb->setScale(1.1f);
}

void StoryScene::tableCellUnhighlight(engine::TableView*, engine::TableViewCell* cell) {
  // Needs no test for the current page, whose thumbnail was never enlarged.
  if (engine::Node* thumb = cell->getChildByTag(10)) thumb->setScale(1.0f);
}
