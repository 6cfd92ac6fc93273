// The page build: the page file read into the background, weather, characters, pictures and
// touch areas, then the dimmer, the option button and the options bar with its page strip.
#include "story/StoryScene.h"

#include <climits>
#include <cstdio>
#include <memory>

#include "common/MyMenuItem.h"
#include "engine/app/Director.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystemPresets.h"
#include "engine/scene/SpriteBatchNode.h"
#include "story/StorySceneParts.h"

using engine::Vec2;
using namespace storyparts;
using Value = StoryPage::Value;

namespace {

// Snow emitters per weather kind (2 from the top, 3 from the right, 4 from the left).
struct SnowRow {
  float rotation;
  float life;
  float speed;
  float speedVar;
};
// Indexed by the weather kind minus 2, so the order of the rows must not change. The two sideways
// rows differ only in the sign of the rotation.
constexpr SnowRow kSnow[] = {
    {0, 5, 100, 50},
    {90, 3, 1000, 500},
    {-90, 3, 1000, 500},
};

}  // namespace

// --- The build

bool StoryScene::init() {
  if (!engine::Layer::init()) return false;

  auto* keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
    onKeyReleased(static_cast<int>(code));
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
  auto* touches = engine::EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
  touches->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
  touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
  touches->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

  if (!util().isBackSound) {
    // Music is heard at 0.7 with sound off; the setting itself stays off.
    engine::SimpleAudioEngine::getInstance().setBackgroundMusicVolume(0.7f);
    engine::SimpleAudioEngine::getInstance().setEffectsVolume(0.8f);
    engine::KeyValueStore::getInstance().setBoolForKey("isBackSound", false);
    engine::KeyValueStore::getInstance().flush();
  }

  // Read before any part is built, because all of them place their nodes by it.
  winSize = engine::Director::getInstance()->getWinSize();
  leaving = touchLocked = touchTiming = lightsOff = raining = optionsOpen = pageChanging = false;
  touchEnabled = true;
  dragIndex = -2;
  draggedNode = nullptr;
  backPan = 0;
  ambientSoundCount = 0;
  // Unset steps have type 3, so narration that runs off the filled rows meets an end.
  narrationSteps.fill(NarrationStep{});

  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "story0_%d_en/", util().storyIndex);
  folderPrefix = prefix;
  char path[96];
  std::snprintf(path, sizeof path, "%sstory%d_data.json", folderPrefix.c_str(), page);
  std::unique_ptr<StoryPage> file = StoryPage::load(path);
  // A missing file is not a failure: the page still gets its option bar and counts as built, with
  // total 0 and no narration. Only a file whose background or pictures cannot be made fails the
  // build.
  if (file) {
    hasContent = true;
    if (!buildPage(*file)) return false;
  }
  buildTail();
  // The next page is left to openStory and pageTurn; building it here would build the rest of the
  // story, page by page.
  nextPage = nullptr;
  return true;
}

// The order matters: the background comes first because it makes the container that the later
// parts hang their nodes in, and the weather also measures the background picture.
bool StoryScene::buildPage(const StoryPage& file) {
  const Value& root = file.root();
  total = StoryPage::getIntWithin(root, "total", 0, StoryPage::kMaxPages);
  StoryPage::getText(root, "effect", loopEffect);
  StoryPage::getText(root, "effectOnce", onceEffect);
  music = StoryPage::getInt(root, "music");
  buildNarration(root);
  if (!buildBackground(root)) return false;
  if (StoryPage::has(root, "backZoom")) buildOpeningZoom(root);
  buildWeather(root);
  buildCharacters(root);
  if (!buildSprites(root)) return false;
  buildTouchAreas(root);
  return true;
}

// --- Background and weather

bool StoryScene::buildBackground(const Value& root) {
  const float W = winSize.width, H = winSize.height;
  // An empty sprite the size of the window. What hangs in it moves and scales together, which is
  // what the opening zoom relies on.
  backContainer = engine::Sprite::create();
  backContainer->setContentSize(winSize);
  backContainer->setPosition(W / 2, H / 2);
  addChild(backContainer, 1);

  std::string file = folderPrefix + StoryPage::getText(root, "back");
  engine::Sprite* back = loadPicture(file);
  if (!back) {
    engine::log("StoryScene: no background %s", file.c_str());
    return false;
  }
  const float imgW = back->getContentSize().width, imgH = back->getContentSize().height;
  const int mode = StoryPage::getInt(root, "backVar");

  // Modes up to 0 stand still in the centre, 1 and 2 scroll sideways, 4 and 5 scroll up or down,
  // 3, 6 and 7 set up a pan, and higher ones rest at the lower left.
  if (mode <= 0) {
    back->setPosition(W / 2, H / 2);
  } else if (mode == 1 || mode == 2) {
    // Two copies side by side scroll by the picture's width, each jumping back behind the other.
    const float dir = mode == 1 ? -1.0f : 1.0f;
    // Half of what the picture is wider than the window: 1400 against 1024 gives 188, and starting
    // at -188 centres it.
    const float d = (imgW - W) / 2;
    const float s = float(StoryPage::getInt(root, "backSpeed"));
    back->setAnchorPoint(Vec2(0, 0.5f));
    back->setPosition(-d, H / 2);
    engine::Sprite* copy = engine::Sprite::createWithTexture(back->getTexture());
    copy->setAnchorPoint(Vec2(0, 0.5f));
    copy->setPosition(mode == 1 ? imgW - d : -imgW - d, H / 2);
    backContainer->addChild(copy, 0);
    // With mode 1 and a width of 1400, the picture moves 1400 left, jumps 2800 right and moves
    // 1400 left again, ending where it began. The copy moves 2800 left in the same 2 * s seconds
    // and jumps back, so every round starts from the same layout.
    back->runAction(forever(moveBy(s, dir * imgW, 0), moveBy(0, -dir * 2 * imgW, 0), moveBy(s, dir * imgW, 0)));
    copy->runAction(forever(moveBy(2 * s, dir * 2 * imgW, 0), moveBy(0, -dir * 2 * imgW, 0)));
  } else if (mode <= 7) {
    back->setAnchorPoint(Vec2::ZERO);
    engine::Sprite* copy = loadPicture(file);
    copy->setAnchorPoint(Vec2::ZERO);
    copy->setPosition(0, 0);
    // Added before the picture itself at the same depth, so it is drawn beneath it.
    backContainer->addChild(copy, 0);
    if (StoryPage::has(root, "backTime")) backTime = StoryPage::getNumber(root, "backTime");
    const float t = backTime;
    switch (mode) {
      case 3:
        // Lines up the right edges: 1024 - 1400 starts the picture at -376. Modes 3, 6 and 7 start
        // no action here; they only set the position and backPan.
        back->setPosition(W - imgW, 0);
        backPan = 1;
        break;
      case 4:
      case 5: {
        const float dir = mode == 4 ? -1.0f : 1.0f;
        back->setPosition(0, 0);
        // Mode 4 puts the copy above and moves both down; mode 5 puts it below and moves both up.
        // The rounds work as in the sideways scroll, with the picture's height.
        copy->setPosition(0, -dir * imgH);
        back->runAction(forever(moveBy(t, 0, dir * imgH), moveBy(0, 0, -dir * 2 * imgH), moveBy(t, 0, dir * imgH)));
        copy->runAction(forever(moveBy(2 * t, 0, dir * 2 * imgH), moveBy(0, 0, -dir * 2 * imgH)));
        break;
      }
      case 6:
        back->setPosition(0, 0);
        backPan = 3;
        break;
      default:
        // Lines up the top edges: a height of 1000 in a window of 768 starts at -232.
        back->setPosition(0, H - imgH);
        backPan = 4;
        break;
    }
  } else {
    back->setAnchorPoint(Vec2::ZERO);
    back->setPosition(0, 0);
  }
  // The tag goes on the picture, not the copy, since buildWeather looks it up to learn the
  // background's size.
  backContainer->addChild(back, 0, kBackgroundTag);
  return true;
}

void StoryScene::buildOpeningZoom(const Value& root) {
  float seconds = StoryPage::getNumber(root, "backZoomTime");
  // Scale and jump run side by side for the same time. The jump has no displacement, so the
  // container bounces 10 points high and lands where it started, while the new scale stays.
  backContainer->runAction(engine::Spawn::create(
      engine::ScaleTo::create(seconds, StoryPage::getNumber(root, "backZoom")),
      engine::JumpBy::create(seconds, Vec2::ZERO, 10, StoryPage::getInt(root, "backZoomJump")), nullptr));
}

// Rain is kind 1 and snow 2 to 4; other kinds add nothing. Both come in two layers: one in the
// container, which zooms with the background, and one on the page at depth 98, below the buttons.
void StoryScene::buildWeather(const Value& root) {
  const float W = winSize.width, H = winSize.height;
  const int kind = StoryPage::getInt(root, "weather");
  const bool hasVar = StoryPage::has(root, "weatherVar");
  if (kind == 1) {
    const int var = StoryPage::getIntWithin(root, "weatherVar", INT_MIN, StoryPage::kMaxRainVar);
    // A larger value means denser rain: 500 gives a pair every 0.5 seconds, 900 every 0.1. The
    // subtraction is done in double because 1000 minus a very low int would overflow.
    rainInterval = hasVar ? float((1000.0 - double(var)) / 1000) : 0.01f;
    rainBack = engine::SpriteBatchNode::create("rain.png", 29);
    backContainer->addChild(rainBack, 0);
    rainFront = engine::SpriteBatchNode::create("rain.png", 29);
    addChild(rainFront, 98);
    raining = true;
    // At 0 the first pair falls on the first tick of gameSchedule.
    rainTimer = 0;
    return;
  }
  // Also keeps the index into kSnow within its three rows.
  if (kind < 2 || kind > 4) return;
  const SnowRow& row = kSnow[kind - 2];
  const int n = hasVar ? StoryPage::getIntWithin(root, "weatherVar", 0, StoryPage::kMaxSnowFlakes) : 100;
  engine::Node* back = backContainer->getChildByTag(kBackgroundTag);
  const float bgW = back->getContentSize().width, bgH = back->getContentSize().height;
  engine::Texture2D* flake = engine::TextureCache::getInstance()->addImage("snow.png");

  engine::ParticleSnow* far = engine::ParticleSnow::createWithTotalParticles(n);
  if (!far) return;
  far->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
  far->setGravity(Vec2(0, -10));
  // Without the picture the emitter keeps the texture it came with.
  if (flake) far->setTexture(flake);
  far->setEmissionRate(float(n) / 45);
  // Half the width to either side of the emitter spreads the flakes over the whole background.
  far->setPosVar(Vec2(bgW / 2, 0));
  far->setLifeVar(1);
  far->setStartSize(25);
  far->setStartColor(engine::Color4F(0.9f, 0.9f, 0.9f, far->getStartColor().a));
  engine::Color4F colourVar = far->getStartColorVar();
  colourVar.b = 0.1f;
  far->setStartColorVar(colourVar);
  far->setRotation(row.rotation);
  far->setLife(row.life);
  far->setSpeed(row.speed);
  far->setSpeedVar(row.speedVar);
  if (kind == 2) {
    // Moves the preset position by the overhang: a background of 1400 by 800 in a window of 1024
    // by 768 shifts it by 188 and 32.
    far->setPosition(far->getPosition() + Vec2((bgW - W) / 2, bgH - H));
  } else {
    far->setAngleVar(-20);
    // The emitter sits outside the picture at half height, to the right for kind 3 and to the left
    // for kind 4, so flakes drift in from the side.
    far->setPosition(kind == 3 ? Vec2(bgW + (bgW - W) / 2, bgH / 2) : Vec2(-(bgW - W) / 2, bgH / 2));
  }
  backContainer->addChild(far, 0);

  // The near layer has half the flakes, rounded down, and copies its life, speed, angle and
  // colours from the far one, which must be fully set up by now.
  const int nearCount = n / 2;
  engine::ParticleSnow* near = engine::ParticleSnow::createWithTotalParticles(nearCount);
  if (!near) return;
  near->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
  if (flake) near->setTexture(flake);
  near->setLife(far->getLife());
  // Count divided by life keeps about the full number in the air: 50 flakes living 5 seconds need
  // 10 a second.
  near->setEmissionRate(float(nearCount) / far->getLife());
  near->setLifeVar(1);
  near->setStartSize(30);
  near->setGravity(Vec2(0, -10));
  near->setSpeed(far->getSpeed());
  near->setSpeedVar(far->getSpeedVar());
  near->setAngleVar(far->getAngleVar());
  near->setStartColor(far->getStartColor());
  near->setStartColorVar(far->getStartColorVar());
  near->setRotation(far->getRotation());
  if (kind == 3) near->setPosition(W, H / 2);
  if (kind == 4) near->setPosition(0, H / 2);
  addChild(near, 98);
}

// --- Dimmer, option button, options bar and page strip

void StoryScene::buildTail() {
  const float W = winSize.width, H = winSize.height;
  dimmer = engine::Sprite::create("dark_back.png");
  dimmer->setPosition(W / 2, H / 2);
  // Present from the start but fully transparent, so it darkens nothing until its opacity is
  // raised.
  dimmer->setOpacity(0);
  addChild(dimmer, 98);

  optionButton = MyMenuItem::create("option.png", [this](engine::Ref* sender) { menuOptionCallback(sender); });
  optionButton->setPosition(W - 50, H - 50);
  engine::Menu* optionMenu = engine::Menu::create(optionButton, nullptr);
  optionMenu->setPosition(0, 0);
  addChild(optionMenu, 100);

  // Laid out for the top 100 points of the window, it waits just above it until opened.
  optionsBar = engine::Layer::create();
  optionsBar->setPosition(0, 100);
  addChild(optionsBar, 100);
  engine::LayerColor* band = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150), W, H);
  band->setScaleY(100 / H);
  band->setIgnoreAnchorPointForPosition(false);
  band->setAnchorPoint(Vec2(0.5f, 0.5f));
  band->setPosition(W / 2, H - 50);
  optionsBar->addChild(band);
  for (float x : {45.0f, W - 45}) {
    engine::LayerColor* box = engine::LayerColor::create(engine::Color4B(0, 0, 0, 100), W, H);
    // 90 wide and 100 high once the second call has corrected the height; centred at x 45, the
    // left box covers 0 to 90.
    box->setScale(90 / W);
    box->setScaleY(100 / H);
    box->setIgnoreAnchorPointForPosition(false);
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setPosition(x, H - 50);
    optionsBar->addChild(box);
  }
  engine::MenuItem* home = MyMenuItem::create("home.png", [this](engine::Ref* sender) { menuHomeCallback(sender); });
  home->setPosition(45, H - 50);
  engine::MenuItem* cancel = MyMenuItem::create("cancel.png", [this](engine::Ref* sender) { menuCancelCallback(sender); });
  cancel->setPosition(W - 45, H - 50);
  engine::Menu* barMenu = engine::Menu::create(home, cancel, nullptr);
  barMenu->setPosition(0, 0);
  optionsBar->addChild(barMenu);

  pageStrip = engine::TableView::create(this, engine::Size(824, 100));
  pageStrip->setDirection(engine::ScrollView::Direction::HORIZONTAL);
  pageStrip->setDelegate(this);
  // Starts 10 points after the left box and is 824 wide, so it ends at 924.
  pageStrip->setPosition(100, H - 100);
  optionsBar->addChild(pageStrip);
  // Asks this page for the count and the cells, so page and total must be final. The offset below
  // is set afterwards, when the strip's content has its size.
  pageStrip->reloadData();
  // The last four pages show the end of the strip: with 20 pages, that is 17 to 20.
  if (page >= total - 3) {
    pageStrip->setContentOffset(Vec2(826 - kStripCellW * float(total), 0), false);
  } else if (page >= 5) {
    // Puts the current page in fourth place: page 6 shifts the strip by two cells, so it begins at
    // page 3. Pages below 5 keep the strip at its start.
    pageStrip->setContentOffset(Vec2(float(4 - page) * kStripCellW, 0), false);
  }
}
