#include "story/StoryScene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "common/GameRandom.h"
#include "common/HostBridge.h"
#include "common/MyMenuItem.h"
#include "common/SceneTable.h"
#include "common/Util.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/Animate.h"
#include "engine/app/Director.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystemPresets.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionPageTurn.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "framework/JobKit.h"
#include "story/StoryAutoScript.h"

using engine::Vec2;
using Value = StoryPage::Value;

namespace {

Util& util() { return *Util::getInstance(); }

// Snow emitters per weather kind (2 from the top, 3 from the right, 4 from the left).
struct SnowRow {
  float rotation;
  float life;
  float speed;
  float speedVar;
};
constexpr SnowRow kSnow[] = {
    {0, 5, 100, 50},
    {90, 3, 1000, 500},
    {-90, 3, 1000, 500},
};

// Rising-pair and blink patterns of a page picture (action 3 to 6): wait, shown, wait.
struct BlinkRow {
  float hiddenBefore;
  float shown;
  float hiddenAfter;
};
constexpr BlinkRow kBlinks[] = {
    {0.5f, 0.5f, 0.5f},
    {1.0f, 0.5f, 0.0f},
    {0.5f, 0.5f, 0.0f},
    {0.3f, 0.3f, 0.0f},
};

constexpr float kStripCellW = 128, kStripCellH = 80;
constexpr float kMaxTextWidth = 1010;
constexpr int kMaxTextLines = 10;

// A picture from the assets; nullptr when it cannot be loaded.
engine::Sprite* loadPicture(const std::string& path) {
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(path);
  return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}

// The text goes in last: a long narration is then laid out once, in its final box.
engine::Label* narrationStyleLabel(const std::string& text, const engine::Size& dimensions) {
  engine::Label* label = engine::Label::createWithTTF("", "myfont.ttf", 33, dimensions, engine::TextHAlignment::CENTER);
  label->enableOutline(engine::Color4B::BLACK, 2);
  label->enableShadow(engine::Color4B::BLACK, engine::Size(0, -3), 0);
  label->setString(text);
  return label;
}

// The width of one line in the narration's font and outline; a label is never wider
// than the window, so long lines are measured with the font itself.
float narrationTextWidth(const std::string& line) {
  std::shared_ptr<engine::Font> font = engine::Font::get("myfont.ttf", 33, 2);
  return font ? float(font->measure(line)) : 0.0f;
}

engine::ActionInterval* forever(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b,
                                engine::FiniteTimeAction* c = nullptr) {
  return engine::RepeatForever::create(c ? engine::Sequence::create(a, b, c, nullptr)
                                         : engine::Sequence::create(a, b, nullptr));
}

engine::MoveBy* moveBy(float seconds, float x, float y) { return engine::MoveBy::create(seconds, Vec2(x, y)); }

// What a child cannot see (hidden by a drop, or not yet shown) does not answer a touch.
bool seen(const engine::Node* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

}  // namespace

// --- Records

void StoryScene::setText(engine::Dictionary* record, const std::string& key, const std::string& value) {
  record->setObject(engine::String::create(value), key);
}
void StoryScene::setInt(engine::Dictionary* record, const std::string& key, int value) {
  record->setObject(engine::Integer::create(value), key);
}
void StoryScene::setFloat(engine::Dictionary* record, const std::string& key, float value) {
  record->setObject(engine::Float::create(value), key);
}
bool StoryScene::hasKey(const engine::Dictionary* record, const std::string& key) {
  return record && record->objectForKey(key) != nullptr;
}
std::string StoryScene::textOf(const engine::Dictionary* record, const std::string& key) {
  auto* s = record ? dynamic_cast<engine::String*>(record->objectForKey(key)) : nullptr;
  return s ? s->getString() : std::string();
}
int StoryScene::intOf(const engine::Dictionary* record, const std::string& key, int fallback) {
  auto* v = record ? dynamic_cast<engine::Integer*>(record->objectForKey(key)) : nullptr;
  return v ? v->getValue() : fallback;
}
float StoryScene::floatOf(const engine::Dictionary* record, const std::string& key, float fallback) {
  auto* v = record ? dynamic_cast<engine::Float*>(record->objectForKey(key)) : nullptr;
  return v ? v->getValue() : fallback;
}
engine::Array* StoryScene::arrayOf(const engine::Dictionary* record, const std::string& key) {
  return record ? dynamic_cast<engine::Array*>(record->objectForKey(key)) : nullptr;
}

// --- Construction

StoryScene::StoryScene(int pageNumber) : page(pageNumber) {
  built = init();
  if (!built) engine::log("StoryScene: page %d could not be built", page);
}

StoryScene::~StoryScene() { releaseCharRecords(); }

StoryScene* StoryScene::create(int pageNumber) {
  auto* scene = new StoryScene(pageNumber);
  scene->autorelease();
  return scene;
}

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

  winSize = engine::Director::getInstance()->getWinSize();
  leaving = touchLocked = touchTiming = lightsOff = raining = optionsOpen = pageChanging = false;
  touchEnabled = true;
  dragIndex = -2;
  draggedNode = nullptr;
  backPan = 0;
  ambientSoundCount = 0;
  narrationSteps.fill(NarrationStep{});

  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "story0_%d_en/", util().storyIndex);
  folderPrefix = prefix;
  char path[96];
  std::snprintf(path, sizeof path, "%sstory%d_data.json", folderPrefix.c_str(), page);
  std::unique_ptr<StoryPage> file = StoryPage::load(path);
  if (file) {
    hasContent = true;
    if (!buildPage(*file)) return false;
  }
  buildTail();
  nextPage = nullptr;
  return true;
}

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

// --- Narration table and text

bool StoryScene::isFileReadEnable(const std::string& path) {
  bool found = hostbridge::callInt(host::kIsFileInAssets, path, 0) == 1;
  engine::log(found ? "file good" : "file false");
  return found;
}

void StoryScene::buildNarration(const Value& root) {
  constexpr int kLast = kNarrationSteps - 1;  // always left for an end step
  const NarrationStep kEnd{0, 3};
  const Value* times = StoryPage::getArray(root, "narrTime");
  narrationSteps[0] = {times ? StoryPage::numberAt(*times, 0) : 0.0f, -1};
  std::string text;
  int nameKeys = 0;

  auto nameInsert = [&](int i) {
    std::string key = "textVar";
    if (nameKeys == 0) {
      nameKeys = 3;
    } else {
      char numbered[16];
      std::snprintf(numbered, sizeof numbered, "textVar%d", nameKeys);
      key = numbered;
      if (StoryPage::has(root, numbered)) ++nameKeys;
    }
    int kind = StoryPage::getInt(root, key.c_str());
    engine::log("textType == %d", kind);
    if (kind == 0) {
      text += util().playerName;
      narrationSteps[i] = {0, 0};
    } else if (kind == 1) {
      text += util().playerName2;
      narrationSteps[i] = {0, 1};
    } else {
      narrationSteps[i] = {0, float(kind)};
    }
  };
  auto piece = [&](int number) {
    char key[16];
    std::snprintf(key, sizeof key, "text%d", number);
    return StoryPage::getText(root, key);
  };

  int s = 1;
  for (int n = 0; n < 40; ++n) {
    if (s >= kLast) {
      narrationSteps[kLast] = kEnd;
      break;
    }
    char clip[96];
    std::snprintf(clip, sizeof clip, "%snarr%d_%d.mp3", folderPrefix.c_str(), page, n);
    engine::log("filePath === %s", clip);
    if (isFileReadEnable(clip)) {
      narrationSteps[s] = {0, 2};
      text += piece(n + 1);
      if (piece(n + 2).empty() || s + 1 >= kLast) {
        narrationSteps[s + 1] = kEnd;
        engine::log("textStr === %s", text.c_str());
        break;
      }
      nameInsert(s + 1);
      s += 2;
    } else if (n >= 1) {
      text += piece(n + 1);
      narrationSteps[s] = kEnd;
      break;
    } else {
      nameInsert(s);
      s = 2;
    }
  }
  engine::log("textStr == %s", text.c_str());

  engine::Node* measured = checkNarrationText(text);
  int rows = measured->getTag();
  auto* shown = dynamic_cast<engine::String*>(measured->getUserObject());
  const engine::Size box = rows != 0 ? engine::Size(kMaxTextWidth, 42.0f * float(rows)) : engine::Size::ZERO;
  narrationLabel = narrationStyleLabel(rows != 0 && shown ? shown->getString() : text, box);
  narrationLabel->setPosition(winSize.width / 2, 80);
  addChild(narrationLabel, 110);
}

engine::Node* StoryScene::checkNarrationText(const std::string& text) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (int(lines.size()) < kMaxTextLines) {
    size_t at = rest.find('\n');
    engine::log("idx === %d", at == std::string::npos ? -1 : int(at));
    if (at == std::string::npos) {
      lines.push_back(rest);
      break;
    }
    lines.push_back(rest.substr(0, at));
    rest = rest.substr(at + 1);
    engine::log("str === %s", rest.c_str());
  }
  bool tooWide = false;
  float firstWidth = 0;
  for (const std::string& line : lines) {
    const float width = narrationTextWidth(line);
    if (&line == &lines.front()) firstWidth = width;
    if (width > kMaxTextWidth) {
      tooWide = true;
      break;
    }
  }
  int rows = 0;
  std::string shown = text;
  if (tooWide) {
    shown.clear();
    for (size_t i = 0; i < lines.size(); ++i) shown += (i ? " " : "") + lines[i];
    // A text of one line is already measured.
    float w = lines.size() == 1 ? firstWidth : narrationTextWidth(shown);
    rows = int(std::floor(w / kMaxTextWidth)) + 1;
    engine::log("textStr === %s", shown.c_str());
    engine::log("rowCnt === %d", rows);
  }
  engine::log("111");
  engine::Node* node = engine::Node::create();
  node->setUserObject(engine::String::create(shown));
  node->setTag(rows);
  engine::log("222");
  return node;
}

// --- Background and weather

bool StoryScene::buildBackground(const Value& root) {
  const float W = winSize.width, H = winSize.height;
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

  if (mode <= 0) {
    back->setPosition(W / 2, H / 2);
  } else if (mode == 1 || mode == 2) {
    // Two copies side by side scroll by the picture's width, each jumping back behind the other.
    const float dir = mode == 1 ? -1.0f : 1.0f;
    const float d = (imgW - W) / 2;
    const float s = float(StoryPage::getInt(root, "backSpeed"));
    back->setAnchorPoint(Vec2(0, 0.5f));
    back->setPosition(-d, H / 2);
    engine::Sprite* copy = engine::Sprite::createWithTexture(back->getTexture());
    copy->setAnchorPoint(Vec2(0, 0.5f));
    copy->setPosition(mode == 1 ? imgW - d : -imgW - d, H / 2);
    backContainer->addChild(copy, 0);
    back->runAction(forever(moveBy(s, dir * imgW, 0), moveBy(0, -dir * 2 * imgW, 0), moveBy(s, dir * imgW, 0)));
    copy->runAction(forever(moveBy(2 * s, dir * 2 * imgW, 0), moveBy(0, -dir * 2 * imgW, 0)));
  } else if (mode <= 7) {
    back->setAnchorPoint(Vec2::ZERO);
    engine::Sprite* copy = loadPicture(file);
    copy->setAnchorPoint(Vec2::ZERO);
    copy->setPosition(0, 0);
    backContainer->addChild(copy, 0);
    if (StoryPage::has(root, "backTime")) backTime = StoryPage::getNumber(root, "backTime");
    const float t = backTime;
    switch (mode) {
      case 3:
        back->setPosition(W - imgW, 0);
        backPan = 1;
        break;
      case 4:
      case 5: {
        const float dir = mode == 4 ? -1.0f : 1.0f;
        back->setPosition(0, 0);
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
        back->setPosition(0, H - imgH);
        backPan = 4;
        break;
    }
  } else {
    back->setAnchorPoint(Vec2::ZERO);
    back->setPosition(0, 0);
  }
  backContainer->addChild(back, 0, kBackgroundTag);
  return true;
}

void StoryScene::buildOpeningZoom(const Value& root) {
  float seconds = StoryPage::getNumber(root, "backZoomTime");
  backContainer->runAction(engine::Spawn::create(
      engine::ScaleTo::create(seconds, StoryPage::getNumber(root, "backZoom")),
      engine::JumpBy::create(seconds, Vec2::ZERO, 10, StoryPage::getInt(root, "backZoomJump")), nullptr));
}

void StoryScene::buildWeather(const Value& root) {
  const float W = winSize.width, H = winSize.height;
  const int kind = StoryPage::getInt(root, "weather");
  const bool hasVar = StoryPage::has(root, "weatherVar");
  if (kind == 1) {
    const int var = StoryPage::getIntWithin(root, "weatherVar", INT_MIN, StoryPage::kMaxRainVar);
    rainInterval = hasVar ? float((1000.0 - double(var)) / 1000) : 0.01f;
    rainBack = engine::SpriteBatchNode::create("rain.png", 29);
    backContainer->addChild(rainBack, 0);
    rainFront = engine::SpriteBatchNode::create("rain.png", 29);
    addChild(rainFront, 98);
    raining = true;
    rainTimer = 0;
    return;
  }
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
  if (flake) far->setTexture(flake);
  far->setEmissionRate(float(n) / 45);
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
    far->setPosition(far->getPosition() + Vec2((bgW - W) / 2, bgH - H));
  } else {
    far->setAngleVar(-20);
    far->setPosition(kind == 3 ? Vec2(bgW + (bgW - W) / 2, bgH / 2) : Vec2(-(bgW - W) / 2, bgH / 2));
  }
  backContainer->addChild(far, 0);

  const int nearCount = n / 2;
  engine::ParticleSnow* near = engine::ParticleSnow::createWithTotalParticles(nearCount);
  if (!near) return;
  near->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
  if (flake) near->setTexture(flake);
  near->setLife(far->getLife());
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

// --- Characters

void StoryScene::placeItem(engine::Node* node, float x, float y, int z, int containerDepth) {
  if (z != 0) {
    node->setPosition(StoryPage::scenePoint(x, y, winSize.height));
    addChild(node, z);
  } else {
    node->setPosition(StoryPage::scenePoint(x, y, backContainer->getContentSize().height));
    backContainer->addChild(node, containerDepth);
  }
}

namespace {

// The camera keys of a character: "zoom..." or "move..." from a backZoom or backMove object.
void storeCamera(engine::Dictionary* record, const char* prefix, const Value& camera) {
  std::string p = prefix;
  StoryScene::setFloat(record, p + "X", StoryPage::getNumber(camera, "x"));
  StoryScene::setFloat(record, p + "Y", StoryPage::getNumber(camera, "y"));
  StoryScene::setFloat(record, p + "Duration1", StoryPage::getNumber(camera, "duration"));
  StoryScene::setFloat(record, p + "Delay1", StoryPage::getNumber(camera, "delay"));
  if (StoryPage::has(camera, "a_delay")) {
    StoryScene::setFloat(record, p + "Delay2", StoryPage::getNumber(camera, "a_delay"));
    StoryScene::setFloat(record, p + "Duration2", StoryPage::getNumber(camera, "a_duration"));
  } else {
    StoryScene::setFloat(record, p + "Delay2", -1);
  }
}

engine::Array* targetRecords(const Value& entry) {
  const Value* plain = StoryPage::getArray(entry, "a_target");
  const Value* moving = plain ? nullptr : StoryPage::getArray(entry, "a_targetMove");
  const Value* list = plain ? plain : moving;
  if (!list) return nullptr;
  const size_t group = plain ? 4 : 12;
  engine::Array* targets = engine::Array::create();
  // Only whole groups are read.
  for (size_t at = 0; at + group <= list->Size(); at += group) {
    engine::Dictionary* t = engine::Dictionary::create();
    StoryScene::setInt(t, "target", StoryPage::zeroBased(StoryPage::intAt(*list, at)));
    StoryScene::setText(t, "after", StoryPage::textAt(*list, at + 1));
    StoryScene::setInt(t, "afterVar", StoryPage::intAt(*list, at + 2));
    if (moving) {
      StoryScene::setText(t, "sprite", StoryPage::textAt(*list, at + 3));
      StoryScene::setFloat(t, "spriteX", StoryPage::numberAt(*list, at + 4));
      StoryScene::setFloat(t, "spriteY", StoryPage::numberAt(*list, at + 5));
      StoryScene::setInt(t, "spriteAction", StoryPage::intAt(*list, at + 6));
      StoryScene::setFloat(t, "spriteActionTime", StoryPage::numberAt(*list, at + 7));
      StoryScene::setFloat(t, "spriteAfterTargetRunX", StoryPage::numberAt(*list, at + 8));
      StoryScene::setFloat(t, "spriteAfterTargetRunY", StoryPage::numberAt(*list, at + 9));
      StoryScene::setFloat(t, "spriteAfterTargetRunTime", StoryPage::numberAt(*list, at + 10));
    }
    targets->addObject(t);
  }
  return targets;
}

}  // namespace

void StoryScene::buildCharacters(const Value& root) {
  const float H = winSize.height;
  for (const Value* entryPtr : StoryPage::getList(root, "char")) {
    const Value& entry = *entryPtr;
    const std::string name = StoryPage::getText(entry, "name");
    const std::string first = StoryPage::getText(entry, "first");
    const int firstVar = StoryPage::getIntWithin(entry, "firstVar", INT_MIN, StoryPage::kMaxRepeats);
    engine::SkeletonAnimation* node =
        engine::SkeletonAnimation::createWithJsonFile(folderPrefix + name + ".json", folderPrefix + name + ".atlas", 1);
    placeItem(node, StoryPage::getNumber(entry, "x"), StoryPage::getNumber(entry, "y"), StoryPage::getInt(entry, "z"), 1);

    // The listeners carry the last face slot before the first gap.
    for (int k = 0; k < 10; ++k) {
      char slot[16];
      std::snprintf(slot, sizeof slot, "face0_%d", k);
      if (!node->findSlot(slot)) break;
      node->setStartListener([this, node, k](int) { faceListener(node, k); });
      node->setEventListener([this, node, k](int, const engine::SkeletonEvent&) { faceListener(node, k); });
    }

    if (firstVar == -1) {
      node->setAnimation(0, first, true);
    } else if (firstVar >= 0) {
      node->setAnimation(0, first, false);
      for (int i = 1; i < firstVar; ++i) node->addAnimation(0, first, false);
    }

    const bool walks = StoryPage::has(entry, "runX");
    if (walks) {
      engine::RefPtr<engine::Dictionary> run = engine::Dictionary::create();
      setText(run.get(), "runAfter", StoryPage::getText(entry, "runAfter"));
      setInt(run.get(), "runVar", StoryPage::getInt(entry, "runVar"));
      const float runX = StoryPage::getNumber(entry, "runX"), runY = StoryPage::getNumber(entry, "runY");
      node->setPosition(node->getPosition() + Vec2(runX, -runY));
      std::vector<engine::FiniteTimeAction*> walk{engine::DelayTime::create(StoryPage::getNumber(entry, "runDelay"))};
      std::string sound;
      if (StoryPage::getText(entry, "runEffect", sound)) walk.push_back(jobkit::call([this, sound] { playRunSound(sound); }));
      walk.push_back(moveBy(StoryPage::getNumber(entry, "runTime"), -runX, runY));
      walk.push_back(jobkit::call([this, node, run] { endAnimation(node, run.get()); }));
      node->runAction(engine::Sequence::create(walk));
    }

    engine::Dictionary* record = engine::Dictionary::create();
    std::string effect = name;
    StoryPage::getText(entry, "effect", effect);
    setText(record, "effect", effect);

    if (StoryPage::has(entry, "delay")) {
      node->setVisible(false);
      node->runAction(engine::Sequence::create(engine::DelayTime::create(StoryPage::getNumber(entry, "delay")),
                                               engine::Show::create(), nullptr));
    }

    setText(record, "first", first);
    setText(record, "second", StoryPage::getText(entry, "second"));
    const int secondVar = StoryPage::getInt(entry, "secondVar");
    setInt(record, "secondVar", secondVar);
    const Value* backZoom = StoryPage::getObject(entry, "backZoom");
    if (StoryPage::has(entry, "zoom")) {
      const float zoom = StoryPage::getNumber(entry, "zoom");
      const float zoomVar = StoryPage::getNumber(entry, "zoomVar");
      // The background fills the window's width.
      const float bgW = backContainer->getChildByTag(kBackgroundTag)->getContentSize().width;
      const float fit = bgW > 0 ? winSize.width / bgW : 1.0f;
      setFloat(record, "zoomX", fit);
      setFloat(record, "zoomY", fit);
      setFloat(record, "zoomDuration1", zoomVar);
      setFloat(record, "zoomDelay1", 0);
      if (zoom == 1) {
        setFloat(record, "zoomDelay2", -1);
      } else {
        setFloat(record, "zoomDelay2", zoom - 2);
        setFloat(record, "zoomDuration2", zoomVar);
      }
    } else if (backZoom) {
      storeCamera(record, "zoom", *backZoom);
    }
    if (const Value* backMove = StoryPage::getObject(entry, "backMove")) storeCamera(record, "move", *backMove);
    record->retain();  // given back by destroy()

    if (StoryPage::has(entry, "a_runX")) {
      engine::Dictionary* aRun = engine::Dictionary::create();
      setFloat(aRun, "a_runX", StoryPage::getNumber(entry, "a_runX"));
      setFloat(aRun, "a_runY", -StoryPage::getNumber(entry, "a_runY"));
      setFloat(aRun, "a_runTime", StoryPage::getNumber(entry, "a_runTime"));
      setText(aRun, "a_runAfter", StoryPage::getText(entry, "a_runAfter"));
      setInt(aRun, "a_runVar", StoryPage::getInt(entry, "a_runVar"));
      if (engine::Array* targets = targetRecords(entry)) aRun->setObject(targets, "a_target");
      record->setObject(aRun, "a_run");
    }

    node->setUserData(record);
    tapChars.emplace_back(node);

    if (const Value* area = StoryPage::getArray(entry, "move")) {
      setFloat(record, "moveLeft", StoryPage::numberAt(*area, 0));
      setFloat(record, "moveTop", H - StoryPage::numberAt(*area, 1));
      setFloat(record, "moveRight", StoryPage::numberAt(*area, 2));
      setFloat(record, "moveBottom", H - StoryPage::numberAt(*area, 3));
      nextMoveAnimation(node);
    }

    if (!walks) {
      node->setTag(CHAR_IDLE);
      if (secondVar != 1 && secondVar != 3) {
        node->setCompleteListener([this, node](int, int) { resetListener(node); });
      }
    }

    if (const Value* drag = StoryPage::getObject(entry, "drag")) {
      dragRecords.emplace_back(makeDragRecord(*drag, true));
      dragNodes.emplace_back(node);
    }
  }
}

// --- Pictures, drag items and touch areas

engine::Dictionary* StoryScene::makeDragRecord(const Value& drag, bool isCharacter) {
  engine::Dictionary* record = engine::Dictionary::create();
  std::string effect;
  if (StoryPage::getText(drag, "effect", effect)) setText(record, "effect", effect);
  if (const Value* rect = StoryPage::getArray(drag, "targetRect")) {
    engine::Array* corners = engine::Array::create();
    for (size_t i = 0; i < 4; ++i) corners->addObject(engine::Integer::create(StoryPage::intAt(*rect, i)));
    record->setObject(corners, "targetRect");
    setInt(record, "target", isCharacter ? 0 : -1);
  } else {
    setInt(record, "target", StoryPage::getInt(drag, "target"));
  }
  engine::Array* reacting = engine::Array::create();
  if (const Value* list = StoryPage::getArray(drag, "charData")) {
    for (size_t i = 0; i < list->Size(); ++i) reacting->addObject(engine::Integer::create(StoryPage::zeroBased(StoryPage::intAt(*list, i))));
  }
  record->setObject(reacting, "charData");
  engine::Array* removed = engine::Array::create();
  if (const Value* list = StoryPage::getArray(drag, "removeData")) {
    for (size_t i = 0; i < list->Size(); ++i) removed->addObject(engine::Integer::create(StoryPage::intAt(*list, i)));
  }
  record->setObject(removed, "removeData");
  const int special = StoryPage::getInt(drag, "special");
  setInt(record, "special", special);
  if (special == 0) {
    setText(record, "action", StoryPage::getText(drag, "action"));
    setInt(record, "actionVar", StoryPage::getInt(drag, "actionVar"));
    if (isCharacter) setText(record, "dragAction", StoryPage::getText(drag, "dragAction"));
  }
  return record;
}

bool StoryScene::buildSprites(const Value& root) {
  for (const Value* entryPtr : StoryPage::getList(root, "sprite")) {
    const Value& entry = *entryPtr;
    const std::string file = folderPrefix + StoryPage::getText(entry, "name");
    engine::Sprite* picture = loadPicture(file);
    if (!picture) {
      engine::log("StoryScene: no picture %s", file.c_str());
      return false;
    }
    const int z = StoryPage::getInt(entry, "z");
    placeItem(picture, StoryPage::getNumber(entry, "x"), StoryPage::getNumber(entry, "y"), z, 6);
    const float w = picture->getContentSize().width, h = picture->getContentSize().height;

    // A copy rides along one size behind, so the endless scroll shows no gap.
    const int scroll = StoryPage::getInt(entry, "backVar");
    if (scroll >= 1 && scroll <= 4) {
      const Vec2 step = scroll == 1 ? Vec2(-w, 0) : scroll == 2 ? Vec2(w, 0) : scroll == 3 ? Vec2(0, -h) : Vec2(0, h);
      const float s = float(StoryPage::getInt(entry, "backSpeed"));
      engine::Sprite* copy = engine::Sprite::createWithTexture(picture->getTexture());
      copy->setAnchorPoint(Vec2::ZERO);
      copy->setPosition(Vec2::ZERO - step);
      picture->addChild(copy);
      picture->runAction(forever(engine::MoveBy::create(s, step), engine::MoveBy::create(0, Vec2::ZERO - step)));
    }

    const int action = StoryPage::getInt(entry, "action");
    if (action == 1) {
      const float D = StoryPage::getNumber(entry, "distanceY"), T = StoryPage::getNumber(entry, "actionDuration");
      engine::Sprite* twin = loadPicture(file);
      if (!twin) return false;
      twin->setPosition(picture->getPosition() - Vec2(0, D));
      picture->getParent()->addChild(twin, picture->getLocalZOrder());
      picture->runAction(forever(moveBy(T / 2, 0, D / 2), moveBy(0, 0, -2 * D), moveBy(1.5f * T, 0, 1.5f * D)));
      twin->runAction(forever(moveBy(1.5f * T, 0, 1.5f * D), moveBy(0, 0, -2 * D), moveBy(T / 2, 0, D / 2)));
    } else if (action >= 3 && action <= 6) {
      const BlinkRow& blink = kBlinks[action - 3];
      picture->setVisible(false);
      std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(blink.hiddenBefore), engine::Show::create(),
                                                   engine::DelayTime::create(blink.shown), engine::Hide::create()};
      if (blink.hiddenAfter > 0) steps.push_back(engine::DelayTime::create(blink.hiddenAfter));
      picture->runAction(engine::RepeatForever::create(engine::Sequence::create(steps)));
    }

    switch (StoryPage::getInt(entry, "motion")) {
      case 1:
        picture->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(0.5f), engine::FadeOut::create(0), engine::DelayTime::create(0.5f),
            engine::FadeIn::create(0), nullptr)));
        break;
      case 2: picture->runAction(forever(moveBy(1, 0, -10), moveBy(1, 0, 10))); break;
      case 3: picture->runAction(forever(moveBy(0.5f, 0, 5), moveBy(0.5f, 0, -5))); break;
      default: break;
    }

    if (const Value* drag = StoryPage::getObject(entry, "drag")) {
      dragRecords.emplace_back(makeDragRecord(*drag, false));
      dragNodes.emplace_back(picture);
      dragSprites.emplace_back(picture);
    }
  }
  return true;
}

void StoryScene::buildTouchAreas(const Value& root) {
  const float H = winSize.height;
  for (const Value* entryPtr : StoryPage::getList(root, "touch")) {
    const Value& entry = *entryPtr;
    engine::Dictionary* area = engine::Dictionary::create();
    setInt(area, "index", StoryPage::getInt(entry, "index"));
    setText(area, "action", StoryPage::getText(entry, "action"));
    setInt(area, "actionVar", StoryPage::getInt(entry, "actionVar"));
    setFloat(area, "left", StoryPage::getNumber(entry, "left"));
    setFloat(area, "right", StoryPage::getNumber(entry, "right"));
    setFloat(area, "top", StoryPage::sceneEdge(StoryPage::getNumber(entry, "top"), H));
    setFloat(area, "bottom", StoryPage::sceneEdge(StoryPage::getNumber(entry, "bottom"), H));
    touchAreas.emplace_back(area);
  }
}

// --- Dimmer, option button, options bar and page strip

void StoryScene::buildTail() {
  const float W = winSize.width, H = winSize.height;
  dimmer = engine::Sprite::create("dark_back.png");
  dimmer->setPosition(W / 2, H / 2);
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
  pageStrip->setPosition(100, H - 100);
  optionsBar->addChild(pageStrip);
  pageStrip->reloadData();
  if (page >= total - 3) {
    pageStrip->setContentOffset(Vec2(826 - kStripCellW * float(total), 0), false);
  } else if (page >= 5) {
    pageStrip->setContentOffset(Vec2(float(4 - page) * kStripCellW, 0), false);
  }
}

engine::Size StoryScene::tableCellSizeForIndex(engine::TableView*, ssize_t) { return {kStripCellW, kStripCellH}; }

ssize_t StoryScene::numberOfCellsInTableView(engine::TableView*) { return total; }

engine::TableViewCell* StoryScene::tableCellAtIndex(engine::TableView* table, ssize_t idx) {
  const float W = winSize.width, H = winSize.height;
  engine::TableViewCell* cell = table->dequeueCell();
  if (!cell) {
    cell = engine::TableViewCell::create();
    engine::Sprite* thumb = engine::Sprite::create();
    thumb->setPosition(64, 50);
    cell->addChild(thumb, 0, 10);
    engine::LayerColor* corner = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), W, H);
    corner->setScale(30 / W);
    corner->setScaleY(30 / H);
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
  const int shownPage = int(idx) + 1;
  auto* thumb = cell->getChildByTag<engine::Sprite*>(10);
  char name[32];
  std::snprintf(name, sizeof name, "sum_p%d.png", shownPage);
  thumb->setSpriteFrame(name);
  const bool current = shownPage == page;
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
  if (util().isBackSound) engine::AudioEngine::play2d("sound/ui_base_1.mp3");
  nextScene(target);
}

void StoryScene::tableCellHighlight(engine::TableView*, engine::TableViewCell* cell) {
  if (int(cell->getIdx()) + 1 == page) return;
  cell->setLocalZOrder(1);
  if (engine::Node* thumb = cell->getChildByTag(10)) thumb->setScale(1.1f);
}

void StoryScene::tableCellUnhighlight(engine::TableView*, engine::TableViewCell* cell) {
  if (engine::Node* thumb = cell->getChildByTag(10)) thumb->setScale(1.0f);
}

// --- Listeners installed on characters

void StoryScene::resetListener(engine::SkeletonAnimation* node) {
  if (node->getTag() == CHAR_BUSY) node->setToSetupPose();
  node->setTag(CHAR_IDLE);
}

void StoryScene::faceListener(engine::SkeletonAnimation* node, int k) { Util::changeSpineFace(node, k, 0, "face0_0"); }

void StoryScene::playRunSound(const std::string& name) {
  if (util().isBackSound) engine::AudioEngine::play2d(folderPrefix + name, false, 1.0f);
}

void StoryScene::nextMoveAnimation(engine::SkeletonAnimation* node) {
  const engine::Dictionary* record = charRecord(node);
  if (!record) return;
  const float left = floatOf(record, "moveLeft"), bottom = floatOf(record, "moveBottom");
  const float right = floatOf(record, "moveRight"), top = floatOf(record, "moveTop");
  const bool odd = GameRandom::draw(2) == 1;
  float dx = float(20 + 5 * GameRandom::draw(5));
  if (odd) dx = -dx;
  float dy = float(4 * GameRandom::draw(11) - 20);
  const Vec2 at = node->getPosition();
  if (at.x + dx < left || at.x + dx > right) {
    dx = -dx;
  } else if (at.y + dy > top || at.y + dy < bottom) {
    dy = -dy;
  }
  // Its pictures face left.
  node->setScaleX(dx < 0 ? 1.0f : -1.0f);
  node->runAction(engine::Sequence::create(moveBy(0.5f, dx, dy), jobkit::call([this, node] { nextMoveAnimation(node); }),
                                           nullptr));
}

// --- Reactions

engine::SkeletonAnimation* StoryScene::tapCharAt(int index) const {
  if (index < 0 || index >= int(tapChars.size())) {
    engine::log("StoryScene: no character %d on page %d", index, page);
    return nullptr;
  }
  return tapChars[size_t(index)].get();
}

void StoryScene::leaveTapChars(engine::SkeletonAnimation* node) {
  for (auto it = tapChars.begin(); it != tapChars.end(); ++it) {
    if (it->get() == node) {
      tapChars.erase(it);
      return;
    }
  }
}

void StoryScene::playEffectOf(const engine::Dictionary* record) {
  if (!hasKey(record, "effect") || !util().isBackSound) return;
  const std::string effect = textOf(record, "effect");
  engine::AudioEngine::play2d(effect.empty() ? "sound/snd_jump.mp3" : folderPrefix + effect + ".mp3", false, 1.0f);
}

void StoryScene::playReactionSound(engine::SkeletonAnimation* node) { playEffectOf(charRecord(node)); }

bool StoryScene::playReaction(engine::SkeletonAnimation* node, const std::string& A, int mode, Site site) {
  node->setToSetupPose();
  const std::string first = textOf(charRecord(node), "first");
  auto reset = [this, node](int, int) { resetListener(node); };
  auto clear = [node](int, int) { node->setTag(CHAR_IDLE); };
  auto walkEnd = [node](int, int) {
    if (node->getTag() == CHAR_BUSY) node->setToSetupPose();
    node->setTag(CHAR_IDLE);
    node->setToSetupPose();
  };
  const bool entrance = site == Site::Entrance, walker = site == Site::Walker;
  // Sites where a reaction of modes 1, 3, 4 and 5 takes the character off the list.
  const bool canLeave = !entrance && !walker;
  bool leaves = false;
  switch (mode) {
    case 0:
    case 2:
      node->setAnimation(0, A, false);
      if (mode == 2) node->addAnimation(0, first, true);
      if (mode == 2 || !walker) node->setTag(CHAR_BUSY);
      if (entrance) node->setCompleteListener(reset);
      if (walker) node->setCompleteListener(walkEnd);
      break;
    case 1:
    case 3:
    case 4:
    case 5:
      node->setAnimation(0, A, mode == 3);
      if (mode == 4) node->addAnimation(0, "3", true);
      if (mode == 5) node->addAnimation(0, first, true);
      leaves = canLeave;
      break;
    case 6:
      node->setAnimation(0, A, false);
      if (entrance) {
        node->setTag(CHAR_IDLE);
        node->setCompleteListener(clear);
        break;
      }
      if (site != Site::TouchArea) node->addAnimation(0, "3", false);
      node->addAnimation(0, first, true);
      node->setTag(CHAR_BUSY);
      if (walker) node->setCompleteListener(walkEnd);
      break;
    case 7:
      if (!entrance) break;
      // The walk's last animation becomes the character's idle one.
      if (engine::Dictionary* record = charRecord(node)) setText(record, "first", A);
      node->setToSetupPose();
      node->setAnimation(0, A, true);
      node->setTag(CHAR_IDLE);
      node->setCompleteListener(clear);
      break;
    default: break;
  }
  if (leaves) leaveTapChars(node);
  return leaves;
}

void StoryScene::endAnimation(engine::SkeletonAnimation* node, engine::Dictionary* runRecord) {
  const std::string after = textOf(runRecord, "runAfter");
  node->setToSetupPose();
  if (after.empty()) {
    node->setTag(CHAR_IDLE);
    node->clearTrack(0);
    node->setCompleteListener([this, node](int, int) { resetListener(node); });
    return;
  }
  playReaction(node, after, intOf(runRecord, "runVar"), Site::Entrance);
}

void StoryScene::startTapWalk(engine::SkeletonAnimation* node) {
  auto* run = dynamic_cast<engine::Dictionary*>(charRecord(node)->objectForKey("a_run"));
  if (!run) return;
  engine::RefPtr<engine::Array> targets = arrayOf(run, "a_target");
  const std::string after = textOf(run, "a_runAfter");
  const int mode = intOf(run, "a_runVar");
  node->runAction(engine::Sequence::create(
      moveBy(floatOf(run, "a_runTime"), floatOf(run, "a_runX"), floatOf(run, "a_runY")),
      jobkit::call([this, node, after, mode, targets] { endRunAnimation(node, after, mode, targets.get()); }), nullptr));
}

void StoryScene::endRunAnimation(engine::SkeletonAnimation* node, const std::string& after, int mode,
                                 engine::Array* targets) {
  node->setToSetupPose();
  if (after.empty()) {
    node->setTag(CHAR_IDLE);
    node->clearTrack(0);
  } else {
    playReaction(node, after, mode, Site::Walker);
  }
  if (!targets) return;
  for (const auto& item : *targets) {
    auto* target = static_cast<engine::Dictionary*>(item.get());
    engine::SkeletonAnimation* other = tapCharAt(intOf(target, "target"));
    if (other) {
      playReactionSound(other);
      playReaction(other, textOf(target, "after"), intOf(target, "afterVar"), Site::Target);
    }
    if (!hasKey(target, "sprite")) continue;
    engine::Sprite* picture = loadPicture(folderPrefix + textOf(target, "sprite") + ".png");
    if (!picture) continue;
    picture->setPosition(floatOf(target, "spriteX"), floatOf(target, "spriteY"));
    node->addChild(picture);
    const float seconds = floatOf(target, "spriteActionTime");
    const Vec2 end(picture->getContentSize().width / 2, 0);
    const int height = intOf(target, "spriteAction");
    if (height != 0) {
      picture->runAction(engine::JumpTo::create(seconds, end, float(height), 1));
    } else {
      picture->runAction(engine::MoveTo::create(seconds, end));
    }
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(seconds),
        moveBy(floatOf(target, "spriteAfterTargetRunTime"), floatOf(target, "spriteAfterTargetRunX"),
               -floatOf(target, "spriteAfterTargetRunY")),
        nullptr));
  }
}

void StoryScene::resumeBackground() { touchEnabled = true; }

// --- Input

bool StoryScene::touchStart() {
  if (touchLocked) return false;
  touchLocked = true;
  runAction(jobkit::later(0.1f, [this] { setTouchStart(); }));
  return true;
}

void StoryScene::setTouchStart() { touchLocked = false; }

bool StoryScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (pageChanging) return false;
  const Vec2 at = touch->getLocation();
  if (optionsOpen) {
    if (at.y > winSize.height - 100) return false;
    // A swipe below the open bar is timed from this touch.
    touchTime = 0;
    swipeStart = at;
    touchTiming = true;
    return true;
  }
  if (!touchEnabled || touch->getId() != 0 || !touchStart()) return false;
  if (!util().isAutoPlay) myTouchBegan(at);
  touchTime = 0;
  swipeStart = at;
  touchTiming = true;
  return true;
}

void StoryScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
  const Vec2 at = touch->getLocation();
  if (dragIndex < 0) {
    const float dx = at.x - swipeStart.x;
    const bool belowBar = !optionsOpen || at.y <= winSize.height - 100;
    if (std::fabs(dx) > 70 && touchTime / std::fabs(dx) < 0.0015f && belowBar) {
      if (dx < 0 && page <= total) {
        nextScene(page + 1);
      } else if (page >= 2) {
        nextScene(page - 1);
      }
    }
  }
  if (util().isAutoPlay) return;
  myTouchMoved(at);
}

void StoryScene::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (pageChanging) return;
  if (optionsOpen) {
    menuCancelCallback(nullptr);
    return;
  }
  touchTiming = false;
  const Vec2 at = touch->getLocation();
  if (!util().isAutoPlay) myTouchEnded(at);
  showTapEffect(at);
}

void StoryScene::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

void StoryScene::showTapEffect(const Vec2& at) {
  engine::Sprite* star = engine::Sprite::create();
  star->setPosition(at);
  star->setScale(1.2f);
  addChild(star, 98);
  engine::Animation* effect = engine::AnimationCache::getInstance()->getAnimation("effect_anim");
  if (!effect) {
    // Without the frame's animation there is no star to show.
    star->removeFromParent();
    return;
  }
  star->runAction(engine::Sequence::create(engine::Animate::create(effect),
                                           jobkit::callWithNode([this](engine::Node* n) { removeSprite(n); }), nullptr));
}

void StoryScene::myTouchBegan(const Vec2& p) {
  grabPoint = p;
  for (size_t i = 0; i < dragNodes.size(); ++i) {
    engine::Node* item = dragNodes[i].get();
    const engine::Dictionary* record = dragRecords[i].get();
    if (!item->getParent() || !seen(item)) continue;
    if (!item->getBoundingBox().containsPoint(item->getParent()->convertToNodeSpace(p))) continue;
    draggedNode = item;
    dragOrigin = item->getPosition();
    item->setScale(1.2f);
    playEffectOf(record);
    touchedItem = int(i);
    dragIndex = intOf(record, "target") == -1 ? -1 : int(i);
    if (hasKey(record, "dragAction")) {
      if (auto* skeleton = dynamic_cast<engine::SkeletonAnimation*>(item)) {
        skeleton->setToSetupPose();
        skeleton->setAnimation(0, textOf(record, "dragAction"), true);
      }
    }
  }
}

void StoryScene::myTouchMoved(const Vec2& q) {
  if (dragIndex >= 0 && draggedNode) draggedNode->setPosition(dragOrigin + (q - grabPoint));
}

void StoryScene::autoTouchMoved(Vec2 p, Vec2 step, int n) {
  myTouchMoved(p);
  p = p + step;
  if (n < 2) {
    myTouchEnded(p);
    return;
  }
  runAction(jobkit::later(0.016f, [this, p, step, n] { autoTouchMoved(p, step, n - 1); }));
}

void StoryScene::playFallbackSound() {
  if (!util().isAutoPlay && util().isBackSound) engine::AudioEngine::play2d("sound/game_base_5.mp3");
}

void StoryScene::myTouchEnded(const Vec2& e) {
  bool answered = false;
  if (dragIndex >= -1) {
    answered = dropItem(e);
  } else if (!touchAreas.empty()) {
    answered = touchAreaTap(e);
  } else {
    answered = characterTap(e);
  }
  if (!answered) playFallbackSound();
}

bool StoryScene::touchAreaTap(const Vec2& e) {
  for (auto it = touchAreas.begin(); it != touchAreas.end(); ++it) {
    engine::RefPtr<engine::Dictionary> area = *it;
    if (e.x < floatOf(area.get(), "left") || e.x > floatOf(area.get(), "right") ||
        e.y < floatOf(area.get(), "bottom") || e.y > floatOf(area.get(), "top")) {
      continue;
    }
    engine::SkeletonAnimation* node = tapCharAt(intOf(area.get(), "index"));
    if (!node || !seen(node)) return false;
    playReactionSound(node);
    if (playReaction(node, textOf(area.get(), "action"), intOf(area.get(), "actionVar"), Site::TouchArea)) {
      touchAreas.erase(it);
    }
    return hasKey(charRecord(node), "effect");
  }
  return false;
}

bool StoryScene::characterTap(const Vec2& e) {
  engine::SkeletonAnimation* found = nullptr;
  for (auto it = tapChars.rbegin(); it != tapChars.rend(); ++it) {
    engine::SkeletonAnimation* node = it->get();
    if (node->getTag() != CHAR_IDLE || !node->getParent() || !seen(node)) continue;
    if (!node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(e))) continue;
    if (textOf(charRecord(node), "second").empty()) continue;
    found = node;
    break;
  }
  if (!found) return false;
  engine::RefPtr<engine::Dictionary> record = charRecord(found);
  const int mode = intOf(record.get(), "secondVar");
  playReactionSound(found);
  playReaction(found, textOf(record.get(), "second"), mode, Site::Tap);
  if (mode == 3) startTapWalk(found);

  if (backPan > 0) {
    if (engine::Node* back = backContainer->getChildByTag(kBackgroundTag)) {
      // Mode 3 starts right-aligned: the pan brings the picture's left edge to the window's.
      const Vec2 move = backPan == 1 ? Vec2(back->getContentSize().width - winSize.width, 0)
                                     : Vec2(0, -back->getPosition().y);
      back->runAction(engine::MoveBy::create(backTime, move));
    }
    backPan = 0;
  }

  bool zoomReturns = false;
  if (hasKey(record.get(), "zoomX")) {
    backContainer->stopAllActions();
    const float delay2 = floatOf(record.get(), "zoomDelay2");
    auto* zoomIn = engine::ScaleTo::create(floatOf(record.get(), "zoomDuration1"), floatOf(record.get(), "zoomX"),
                                           floatOf(record.get(), "zoomY"));
    if (delay2 != -1) {
      zoomReturns = true;
      touchEnabled = false;
      backContainer->setPosition(winSize.width / 2, winSize.height / 2);
      backContainer->runAction(engine::Sequence::create(
          engine::DelayTime::create(floatOf(record.get(), "zoomDelay1")), zoomIn, engine::DelayTime::create(delay2),
          engine::ScaleTo::create(floatOf(record.get(), "zoomDuration2"), 1.0f),
          jobkit::call([this] { resumeBackground(); }), nullptr));
    } else {
      backContainer->runAction(
          engine::Sequence::create(engine::DelayTime::create(floatOf(record.get(), "zoomDelay1")), zoomIn, nullptr));
    }
  }
  if (hasKey(record.get(), "moveX")) {
    backContainer->stopAllActions();
    const float delay2 = floatOf(record.get(), "moveDelay2");
    const Vec2 move(floatOf(record.get(), "moveX"), floatOf(record.get(), "moveY"));
    auto* moveOut = engine::MoveBy::create(floatOf(record.get(), "moveDuration1"), move);
    if (delay2 != -1) {
      touchEnabled = false;
      backContainer->runAction(engine::Sequence::create(
          engine::DelayTime::create(floatOf(record.get(), "moveDelay1")), moveOut, engine::DelayTime::create(delay2),
          engine::MoveBy::create(floatOf(record.get(), "moveDuration2"), Vec2::ZERO - move),
          jobkit::call([this] { resumeBackground(); }), nullptr));
    } else {
      // The move ended a returning zoom, and with it the call that gave touches back.
      if (zoomReturns) touchEnabled = true;
      backContainer->runAction(
          engine::Sequence::create(engine::DelayTime::create(floatOf(record.get(), "moveDelay1")), moveOut, nullptr));
    }
  }
  return hasKey(record.get(), "effect");
}

bool StoryScene::dropItem(const Vec2& e) {
  const int held = dragIndex;
  const int item = touchedItem;
  if (item < 0 || item >= int(dragRecords.size())) {
    dragIndex = -2;
    draggedNode = nullptr;
    return false;
  }
  engine::RefPtr<engine::Node> node = dragNodes[size_t(item)];
  engine::RefPtr<engine::Dictionary> record = dragRecords[size_t(item)];
  node->setScale(1.0f);

  bool hit = true;
  if (held >= 0) {
    if (engine::Array* rect = arrayOf(record.get(), "targetRect")) {
      auto corner = [rect](size_t i) {
        auto* v = dynamic_cast<engine::Integer*>(rect->getObjectAtIndex(i));
        return v ? float(v->getValue()) : 0.0f;
      };
      hit = StoryPage::dropRect(corner(0), corner(1), corner(2), corner(3)).containsPoint(e);
    } else {
      engine::SkeletonAnimation* target = tapCharAt(intOf(record.get(), "target"));
      hit = target && target->getParent() && seen(target) &&
            target->getBoundingBox().containsPoint(target->getParent()->convertToNodeSpace(e));
    }
  }
  if (!hit) {
    node->setPosition(dragOrigin);
    if (hasKey(record.get(), "dragAction")) {
      if (auto* skeleton = dynamic_cast<engine::SkeletonAnimation*>(node.get())) {
        skeleton->setToSetupPose();
        skeleton->setAnimation(0, textOf(charRecord(skeleton), "first"), true);
      }
    }
    draggedNode = nullptr;
    dragIndex = -2;
    return false;
  }

  const int special = intOf(record.get(), "special");
  bool someoneAnswers = false;
  std::vector<int> reacting;
  if (engine::Array* list = arrayOf(record.get(), "charData")) {
    for (const auto& v : *list) reacting.push_back(static_cast<engine::Integer*>(v.get())->getValue());
  }
  if (special == 0) {
    for (int index : reacting) {
      engine::SkeletonAnimation* other = tapCharAt(index);
      if (!other || !seen(other)) continue;
      playReactionSound(other);
      someoneAnswers |= hasKey(charRecord(other), "effect");
      playReaction(other, textOf(record.get(), "action"), intOf(record.get(), "actionVar"), Site::Drop);
    }
  } else if (special == 1) {
    lightsOff = !lightsOff;
    dimmer->setOpacity(lightsOff ? 255 : 0);
    auto relabel = [this](const std::string& text) {
      if (lightsOff) return text + "_2";
      return text.size() >= 2 ? text.substr(0, text.size() - 2) : text;
    };
    for (int index : reacting) {
      engine::SkeletonAnimation* other = tapCharAt(index);
      if (!other) continue;
      engine::Dictionary* r = charRecord(other);
      other->setToSetupPose();
      setText(r, "second", relabel(textOf(r, "second")));
      setText(r, "first", relabel(textOf(r, "first")));
      if (!textOf(r, "effect").empty()) setText(r, "effect", relabel(textOf(r, "effect")));
      other->setAnimation(0, textOf(r, "first"), true);
    }
  }

  if (engine::Array* removed = arrayOf(record.get(), "removeData")) {
    for (const auto& v : *removed) {
      const long long k = static_cast<engine::Integer*>(v.get())->getValue();
      if (k < 0 && -k <= static_cast<long long>(dragSprites.size())) {
        dragSprites[size_t(-k - 1)]->setVisible(false);
      } else if (k > 0) {
        if (engine::SkeletonAnimation* other = tapCharAt(int(k - 1))) other->setVisible(false);
      }
    }
    removed->removeAllObjects();
  }

  if (special == 0) {
    // The item touched leaves the drag lists, a touch-only one as well as a dropped one.
    dragRecords.erase(dragRecords.begin() + item);
    dragNodes.erase(dragNodes.begin() + item);
  }
  draggedNode = nullptr;
  dragIndex = -2;
  return special == 0 && someoneAnswers;
}

void StoryScene::onKeyReleased(int keyCode) {
  // A pending page change already left this page: the way home would leave it twice.
  if (keyCode == int(engine::EventKeyboard::KeyCode::KEY_BACK) && !leaving && !pageChanging) menuHomeCallback();
}

// --- Buttons

void StoryScene::menuOptionCallback(engine::Ref* sender) {
  if (util().isBackSound) engine::AudioEngine::play2d("sound/ui_base_1.mp3");
  if (auto* button = dynamic_cast<engine::MenuItem*>(sender)) {
    button->setEnabled(false);
    button->setVisible(false);
  }
  optionsOpen = true;
  optionsBar->stopAllActions();
  optionsBar->runAction(engine::MoveTo::create(0.2f, Vec2(0, 0)));
}

void StoryScene::menuCancelCallback(engine::Ref*) {
  if (util().isBackSound) engine::AudioEngine::play2d("sound/ui_base_2.mp3");
  optionsOpen = false;
  optionsBar->stopAllActions();
  optionsBar->runAction(engine::MoveTo::create(0.2f, Vec2(0, 100)));
  optionButton->setVisible(true);
  optionButton->setEnabled(true);
}

void StoryScene::menuHomeCallback(engine::Ref* sender) {
  leaving = true;
  pageChanging = true;
  engine::SimpleAudioEngine::getInstance().stopBackgroundMusic();
  engine::SimpleAudioEngine::getInstance().stopAllEffects();
  engine::SimpleAudioEngine::end();
  engine::AudioEngine::stopAll();
  util().setIsBackground(util().isBackSound);
  if (util().isBackSound) engine::AudioEngine::play2d("sound/ui_base_2.mp3");
  if (auto* button = dynamic_cast<engine::MenuItem*>(sender)) button->setEnabled(false);
  destroy();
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

// --- Life of a page

void StoryScene::openStory(int story) {
  util().storyIndex = story;
  char sheet[64];
  std::snprintf(sheet, sizeof sheet, "story0_%d_en/story_thumb", story);
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(std::string(sheet) + ".plist", std::string(sheet) + ".png");
  frames->addSpriteFramesWithFile("img_box.plist", "img_box.png");
  frames->addSpriteFramesWithFile("img_effect.plist", "img_effect.png");
  engine::AnimationCache::getInstance()->addAnimation(
      jobkit::frameAnimation(jobkit::numberedFrames("effectStar%d.png", 0, 9), 0.05f), "effect_anim");
  engine::RefPtr<StoryScene> first = StoryScene::create(1);
  if (first->total > 1) first->nextPage = StoryScene::create(2);
  first->startScene();
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(first.get());
  engine::Director* director = engine::Director::getInstance();
  if (director->getRunningScene()) {
    director->replaceScene(scene);
  } else {
    director->runWithScene(scene);
  }
}

void StoryScene::startScene() {
  if (music != util().currentMusic) {
    char file[32];
    std::snprintf(file, sizeof file, "music/%d.mp3", music);
    engine::SimpleAudioEngine::getInstance().playBackgroundMusic(file, true);
    util().currentMusic = music;
  }
  for (const std::string* effect : {&loopEffect, &onceEffect}) {
    if (effect->empty()) continue;
    int id = -1;
    if (util().isBackSound) id = engine::AudioEngine::play2d(folderPrefix + *effect + ".mp3", effect == &loopEffect, 1.0f);
    if (ambientSoundCount < kMaxAmbientSounds) ambientSounds[size_t(ambientSoundCount++)] = id;
  }

  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  const bool firstVisit = !store.getBoolForKey("isStoryTutorial", false);
  scheduleAutoPlay(firstVisit);

  // A page without a file has no narration to start.
  const bool narrate = util().isNarration && hasContent;
  if (!firstVisit) {
    if (narrate) runAction(jobkit::later(narrationSteps[0].time, [this] { startNarration(1); }));
  } else {
    store.setBoolForKey("isStoryTutorial", true);
    store.flush();
    engine::Layer* tutorial = engine::Layer::create();
    for (int i = 0; i < 8; ++i) {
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
    addChild(tutorial, 111);
    tutorial->runAction(engine::Sequence::create(
        engine::DelayTime::create(7.0f), jobkit::callWithNode([this](engine::Node* n) { removeSprite(n); }), nullptr));
    if (narrate) runAction(jobkit::later(narrationSteps[0].time + 5, [this] { startNarration(1); }));
  }
  schedule([this](float dt) { gameSchedule(dt); }, "gameSchedule");
}

void StoryScene::scheduleAutoPlay(bool firstVisit) {
  char path[96];
  std::snprintf(path, sizeof path, "%sstory%d_auto.json", folderPrefix.c_str(), page);
  const StoryAutoScript script = StoryAutoScript::load(path);
  const float extra = firstVisit ? 5.0f : 0.0f;
  const float H = winSize.height;
  auto wait = [extra](float delay) { return std::max(0.0f, delay) + extra; };
  if (util().isAutoPlay) {
    for (const StoryAutoScript::Tap& tap : script.taps) {
      const Vec2 at(tap.x, H - tap.y);
      runAction(jobkit::later(wait(tap.delay), [this, at] {
        myTouchBegan(at);
        myTouchEnded(at);
      }));
    }
    for (const StoryAutoScript::Drag& drag : script.drags) {
      const float steps = drag.duration / 0.016f;
      // Shorter than one step, there is nothing to move; very long ones are held to a day.
      if (!(steps >= 1)) continue;
      const int n = steps > 5400000 ? 5400000 : int(steps);
      const Vec2 from(drag.x1, H - drag.y1);
      const Vec2 step((drag.x2 - drag.x1) / float(n), ((H - drag.y2) - (H - drag.y1)) / float(n));
      runAction(engine::Sequence::create(
          engine::DelayTime::create(wait(drag.delay)), jobkit::call([this, from] { myTouchBegan(from); }),
          engine::DelayTime::create(0.016f), jobkit::call([this, from, step, n] { autoTouchMoved(from, step, n); }),
          nullptr));
    }
  }
  if (script.hasNext) runAction(jobkit::later(wait(script.next), [this] { nextScene(page + 1); }));
}

void StoryScene::nextScene(int target) {
  if (pageChanging || target == page) return;
  if (target > total) {
    engine::log("nextScene 222");
    pageChanging = true;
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
  engine::RefPtr<StoryScene> from = this;
  engine::MainThreadQueue::getInstance().post([from, target] { pageTurn(from.get(), target); });
}

void StoryScene::pageTurn(StoryScene* from, int target) {
  if (from->narrationLabel) from->narrationLabel->setVisible(false);
  engine::Scene* scene = engine::Scene::create();
  engine::RefPtr<StoryScene> shown;
  if (target == from->page + 1 && from->nextPage) {
    shown = from->nextPage;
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
  if (target < from->total && !shown->nextPage) shown->nextPage = StoryScene::create(target + 1);
  shown->startScene();
  scene->addChild(shown.get());
  const bool backwards = target < from->page;
  engine::Director::getInstance()->replaceScene(engine::TransitionPageTurn::create(1.0f, scene, backwards));
}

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

void StoryScene::destroy() {
  if (narrationAudioId != -1) engine::AudioEngine::stop(narrationAudioId);
  narrationAudioId = -1;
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
  engine::TextureCache::getInstance()->removeAllTextures();
  for (int i = 0; i < ambientSoundCount; ++i) {
    if (ambientSounds[size_t(i)] != -1) engine::AudioEngine::stop(ambientSounds[size_t(i)]);
  }
  hostbridge::callVoid(host::kStopMusic);
}

void StoryScene::removeSprite(engine::Node* node) { node->removeFromParentAndCleanup(true); }

void StoryScene::gameSchedule(float dt) {
  if (raining) {
    rainTimer -= dt;
    if (rainTimer <= 0) {
      rainTimer = rainInterval;
      const int W = int(winSize.width);
      const float H = winSize.height, Hc = backContainer->getContentSize().height;
      engine::Sprite* front = engine::Sprite::createWithTexture(rainFront->getTexture());
      front->setPosition(float(GameRandom::draw(W)), H);
      rainFront->addChild(front);
      front->runAction(engine::Sequence::create(moveBy(1, 0, float(GameRandom::draw(100)) - H),
                                                jobkit::callWithNode([this](engine::Node* n) { removeSprite(n); }),
                                                nullptr));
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
    textures->addImageAsync(folderPrefix + StoryPage::getText(*entry, "name") + ".png", done);
  }
  for (const StoryPage::Value* entry : StoryPage::getList(root, "sprite")) {
    textures->addImageAsync(folderPrefix + StoryPage::getText(*entry, "name"), done);
  }
}

// --- Narration

void StoryScene::startNarration(int n) {
  engine::log("start narr === %d", n);
  if (n < 0 || n >= kNarrationSteps) return;
  const int c = narrationSteps[size_t(n)].type == -1 ? n + 1 : n;
  if (c >= kNarrationSteps) return;
  if (narrationSteps[size_t(c)].type == 2) {
    nextNarrationStep = c + 1;
    char clip[96];
    std::snprintf(clip, sizeof clip, "%snarr%d_%d.mp3", folderPrefix.c_str(), page, c / 2);
    narrationAudioId = engine::AudioEngine::play2d(clip, false, util().storySet == 1 ? 0.5f : 1.0f);
    if (narrationAudioId != -1) {
      engine::AudioEngine::setFinishCallback(narrationAudioId, [this](int, const std::string&) { endNarration(nullptr, nullptr); });
    }
    return;
  }
  engine::AudioEngine::play2d("name0_0.wav", false, 1.0f);
  const int following = c + 1 < kNarrationSteps ? int(narrationSteps[size_t(c + 1)].type) : 3;
  engine::log("nextSw === %d", following);
  if (following == 0 || following == 1 || following == 2) {
    runAction(jobkit::later(narrationSteps[size_t(c)].time + 0.2f, [this, c] { startNarration(c + 1); }));
  }
}

void StoryScene::endNarration(engine::Node*, engine::Ref*) {
  narrationAudioId = -1;
  const int s = nextNarrationStep;
  if (s < 0 || s >= kNarrationSteps) return;
  const int type = int(narrationSteps[size_t(s)].type);
  if (type == 0 || type == 1 || type == 2) startNarration(s);
}
