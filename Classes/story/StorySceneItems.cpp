// The page build of pictures, drag items and touch areas.
#include "story/StoryScene.h"

#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "story/StorySceneParts.h"

using engine::Vec2;
using namespace storyparts;
using Value = StoryPage::Value;

namespace {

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

}  // namespace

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
