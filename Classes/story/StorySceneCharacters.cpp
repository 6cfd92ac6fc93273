// The page build of characters and their records.
#include "story/StoryScene.h"

#include <climits>
#include <cstdio>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "framework/JobKit.h"
#include "story/StorySceneParts.h"

using engine::Vec2;
using namespace storyparts;
using Value = StoryPage::Value;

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
  for (const Value* entry : StoryPage::getList(root, "char")) buildCharacter(*entry);
}

void StoryScene::buildCharacter(const Value& entry) {
  engine::SkeletonAnimation* node = makeCharacter(entry);
  const bool walks = startWalkIn(node, entry);

  if (StoryPage::has(entry, "delay")) {
    node->setVisible(false);
    engine::Action* appear = engine::Sequence::create(
        engine::DelayTime::create(StoryPage::getNumber(entry, "delay")), engine::Show::create(), nullptr);
    appear->setTag(kAppearActionTag);
    node->runAction(appear);
  }

  engine::Dictionary* record = characterRecord(entry);
  record->retain();  // given back by destroy()
  node->setUserData(record);
  tapChars.emplace_back(node);

  if (const Value* area = StoryPage::getArray(entry, "move")) {
    const float H = winSize.height;
    setFloat(record, "moveLeft", StoryPage::numberAt(*area, 0));
    setFloat(record, "moveTop", H - StoryPage::numberAt(*area, 1));
    setFloat(record, "moveRight", StoryPage::numberAt(*area, 2));
    setFloat(record, "moveBottom", H - StoryPage::numberAt(*area, 3));
    nextMoveAnimation(node);
  }

  if (!walks) {
    node->setTag(CHAR_IDLE);
    const int secondVar = StoryPage::getInt(entry, "secondVar");
    if (secondVar != 1 && secondVar != 3) {
      node->setCompleteListener([this, node](int, int) { resetListener(node); });
    }
  }

  if (const Value* drag = StoryPage::getObject(entry, "drag")) {
    dragRecords.emplace_back(makeDragRecord(*drag, true));
    dragNodes.emplace_back(node);
  }
}

// The skeleton in its place, its face listeners on and its first animation playing.
engine::SkeletonAnimation* StoryScene::makeCharacter(const Value& entry) {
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
  return node;
}

// A character with "runX" starts off its place and walks in; false when it stands.
bool StoryScene::startWalkIn(engine::SkeletonAnimation* node, const Value& entry) {
  if (!StoryPage::has(entry, "runX")) return false;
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
  return true;
}

// What a tap on the character does: its effect, its second animation, the camera's
// zoom and move, and the run after a tap.
engine::Dictionary* StoryScene::characterRecord(const Value& entry) {
  engine::Dictionary* record = engine::Dictionary::create();
  std::string effect = StoryPage::getText(entry, "name");
  StoryPage::getText(entry, "effect", effect);
  setText(record, "effect", effect);
  setText(record, "first", StoryPage::getText(entry, "first"));
  setText(record, "second", StoryPage::getText(entry, "second"));
  setInt(record, "secondVar", StoryPage::getInt(entry, "secondVar"));
  if (StoryPage::has(entry, "zoom")) {
    storeZoom(record, entry);
  } else if (const Value* backZoom = StoryPage::getObject(entry, "backZoom")) {
    storeCamera(record, "zoom", *backZoom);
  }
  if (const Value* backMove = StoryPage::getObject(entry, "backMove")) storeCamera(record, "move", *backMove);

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
  return record;
}

// "zoom" brings the background to the window's width and, unless it is 1, back again.
void StoryScene::storeZoom(engine::Dictionary* record, const Value& entry) {
  const float zoom = StoryPage::getNumber(entry, "zoom");
  const float zoomVar = StoryPage::getNumber(entry, "zoomVar");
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
}
