// Touch, drag and swipe: the four handlers, the touch lock, the hit tests and the drop.
#include "story/StoryScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/EffectSound.h"
#include "engine/actions/Animate.h"
#include "engine/input/Touch.h"
#include "engine/render/AnimationCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "framework/JobKit.h"
#include "story/StorySceneParts.h"

using engine::Vec2;
using namespace storyparts;

// --- Input

bool StoryScene::touchStart() {
  // Accepts at most one touch per 0.1 s. The lock is opened by the timer and not by the end of the
  // touch, so a long drag does not keep it closed.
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
    // The top 100 points belong to the open bar: in a window 614 high, a touch above y 514 is not
    // claimed here.
    if (at.y > winSize.height - 100) return false;
    // A swipe below the open bar is timed from this touch.
    touchTime = 0;
    swipeStart = at;
    touchTiming = true;
    return true;
  }
  // touchStart comes last because it takes the lock: a touch refused for another reason must not
  // block the next one.
  if (!touchEnabled || touch->getId() != 0 || !touchStart()) return false;
  // During auto play the touch is still claimed, so swipes turn pages, but no item is picked up.
  if (!util().isAutoPlay) myTouchBegan(at);
  touchTime = 0;
  swipeStart = at;
  touchTiming = true;
  return true;
}

void StoryScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
  const Vec2 at = touch->getLocation();
  // Swipes count only while no item is being carried. A dragIndex of -2 means nothing is held and
  // -1 a touch-only item, which does not follow the finger.
  if (dragIndex < 0) {
    const float dx = at.x - swipeStart.x;
    const bool belowBar = !optionsOpen || at.y <= winSize.height - 100;
    // A swipe must be both long and fast. With touchTime at 0.1, 90 points give about 0.0011 and
    // pass; with touchTime at 0.2 they give about 0.0022 and do not. The distance is tested first,
    // which also keeps the division away from zero.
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
  // With the options open, letting go only closes them; nothing on the page is tapped or dropped.
  if (optionsOpen) {
    menuCancelCallback(nullptr);
    return;
  }
  touchTiming = false;
  const Vec2 at = touch->getLocation();
  if (!util().isAutoPlay) myTouchEnded(at);
  showTapEffect(at);
}

// A cancelled touch ends like a lifted one, so a carried item is dropped or sent back and does not
// stay in hand.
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
  // The star is taken away once its frames have played, so repeated taps do not pile up nodes.
  star->runAction(engine::Sequence::create(engine::Animate::create(effect),
                                           jobkit::callWithNode([this](engine::Node* n) { removeSprite(n); }), nullptr));
}

void StoryScene::myTouchBegan(const Vec2& p) {
  grabPoint = p;
  for (size_t i = 0; i < dragNodes.size(); ++i) {
    engine::Node* item = dragNodes[i].get();
    const engine::Dictionary* record = dragRecords[i].get();
    if (!item->getParent() || !answers(item)) continue;
    // A bounding box is in the parent's coordinates, so the touch point is converted to them
    // first.
    if (!item->getBoundingBox().containsPoint(item->getParent()->convertToNodeSpace(p))) continue;
    draggedNode = item;
    // Base for every later move of the drag, and the place dropMissed returns the item to.
    dragOrigin = item->getPosition();
    item->setScale(1.2f);
    playEffectOf(record);
    // touchedItem always names the item, while dragIndex tells whether it can be carried. Item 2
    // with target -1 gives 2 and -1; with target 0 both are 2. Either way dragIndex is above -2,
    // which sends myTouchEnded to dropItem.
    touchedItem = int(i);
    dragIndex = intOf(record, "target") == -1 ? -1 : int(i);
    if (hasKey(record, "dragAction")) {
      // Only a skeleton can play a drag animation. It loops while the item is held, and dropMissed
      // switches back to "first".
      if (auto* skeleton = dynamic_cast<engine::SkeletonAnimation*>(item)) {
        skeleton->setToSetupPose();
        skeleton->setAnimation(0, textOf(record, "dragAction"), true);
      }
    }
  }
}

// False while the appear action is still running and for nodes that dropRemovals hid. Those are
// only made invisible and may still be in their lists, so the hit tests need this check to pass
// them over.
bool StoryScene::answers(const engine::Node* node) const {
  if (node->getActionByTag(kAppearActionTag)) return false;
  return std::none_of(takenAway.begin(), takenAway.end(), [node](const auto& gone) { return gone.get() == node; });
}

void StoryScene::myTouchMoved(const Vec2& q) {
  // Adding the finger's travel to the start position keeps the grip point under the finger. From
  // origin (200, 100), grabbed at (210, 120) and moved to (310, 150), the item goes to (300, 130).
  if (dragIndex >= 0 && draggedNode) draggedNode->setPosition(dragOrigin + (q - grabPoint));
}

void StoryScene::playFallbackSound() {
  if (!util().isAutoPlay) sound::playEffect("sound/game_base_5.mp3");
}

// A held item comes first, then touch areas, then characters. While the page has touch areas,
// characters are not tested by their own boxes. The three handlers return whether the touch counts
// as answered; if not, the fallback sound plays.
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
    // The first area around the point decides: if its character cannot answer, overlapping areas
    // further on are not tried.
    if (!node || !answers(node)) return false;
    playReactionSound(node);
    // True means the character left tapChars, so its area goes too. Erasing inside the loop works
    // because the method returns before the iterator is used again.
    if (playReaction(node, textOf(area.get(), "action"), intOf(area.get(), "actionVar"), Site::TouchArea)) {
      touchAreas.erase(it);
    }
    // Matches playEffectOf, which makes a sound exactly when the key exists. A character without
    // it still reacts, but the caller adds the fallback sound.
    return hasKey(charRecord(node), "effect");
  }
  return false;
}

bool StoryScene::characterTap(const Vec2& e) {
  engine::SkeletonAnimation* found = nullptr;
  // Walked from the back, so where characters overlap the later one in the list gets the tap.
  for (auto it = tapChars.rbegin(); it != tapChars.rend(); ++it) {
    engine::SkeletonAnimation* node = it->get();
    if (node->getTag() != CHAR_IDLE || !node->getParent() || !answers(node)) continue;
    if (!node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(e))) continue;
    // A character with no tap animation lets the tap through to one earlier in the list.
    if (textOf(charRecord(node), "second").empty()) continue;
    found = node;
    break;
  }
  if (!found) return false;
  // Held for the rest of the method, which goes on reading the record after the reaction may have
  // taken the character off tapChars.
  engine::RefPtr<engine::Dictionary> record = charRecord(found);
  const int mode = intOf(record.get(), "secondVar");
  playReactionSound(found);
  playReaction(found, textOf(record.get(), "second"), mode, Site::Tap);
  if (mode == 3) startTapWalk(found);

  // The pan happens once, on the first tap that finds a character, as backPan is then cleared. It
  // runs on the picture and not on backContainer, so the stopAllActions calls below do not end it.
  // In mode 1 a picture 1500 wide in a window of 1024 moves 476 to the right.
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
    // A zoomDelay2 of -1 means the zoom stays. Otherwise touches are off until it has returned:
    // delays of 0.5 and 2 with durations of 1 and 1 block them for 4.5 s.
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
  // Comes after the zoom and stops the container's actions, so when a record has both keys it is
  // the move that plays.
  if (hasKey(record.get(), "moveX")) {
    backContainer->stopAllActions();
    const float delay2 = floatOf(record.get(), "moveDelay2");
    const Vec2 move(floatOf(record.get(), "moveX"), floatOf(record.get(), "moveY"));
    auto* moveOut = engine::MoveBy::create(floatOf(record.get(), "moveDuration1"), move);
    if (delay2 != -1) {
      touchEnabled = false;
      // The way back is the same distance negated: out by (-100, 0), then by (100, 0).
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

// --- Drop

namespace {

// The characters a drag item names, in the record's order.
std::vector<int> charDataOf(const engine::Dictionary* record) {
  // A record without "charData" gives an empty list. Entries must be engine::Integer, since the
  // cast is not checked.
  std::vector<int> reacting;
  if (engine::Array* list = StoryScene::arrayOf(record, "charData")) {
    for (const auto& v : *list) reacting.push_back(static_cast<engine::Integer*>(v.get())->getValue());
  }
  return reacting;
}

}  // namespace

bool StoryScene::dropItem(const Vec2& e) {
  const int item = touchedItem;
  // The -2 marks that nothing is held, so the next touch that picks up no item goes to the touch
  // areas or characters.
  auto letGo = [this] {
    draggedNode = nullptr;
    dragIndex = -2;
  };
  if (item < 0 || item >= int(dragRecords.size())) {
    letGo();
    return false;
  }
  engine::RefPtr<engine::Node> node = dragNodes[size_t(item)];
  engine::RefPtr<engine::Dictionary> record = dragRecords[size_t(item)];
  node->setScale(1.0f);
  // A touch-only item is never carried anywhere: letting go of it counts as a hit.
  if (dragIndex >= 0 && !dropHits(record.get(), e)) {
    dropMissed(node.get(), record.get());
    letGo();
    return false;
  }

  // Special 0 makes characters react and uses the item up. Special 1 switches the lights and
  // leaves the item in the lists, ready to switch them back. Removals are carried out for any
  // value.
  const int special = intOf(record.get(), "special");
  bool someoneAnswers = false;
  if (special == 0) {
    someoneAnswers = dropReactions(record.get());
  } else if (special == 1) {
    switchLights(record.get());
  }
  dropRemovals(record.get());
  if (special == 0) {
    // The item touched leaves the drag lists, a touch-only one as well as a dropped one.
    dragRecords.erase(dragRecords.begin() + item);
    dragNodes.erase(dragNodes.begin() + item);
  }
  letGo();
  // Only a special 0 drop can count as answered, so switching the lights is followed by the
  // fallback sound.
  return special == 0 && someoneAnswers;
}

bool StoryScene::dropHits(const engine::Dictionary* record, const Vec2& e) const {
  // A "targetRect" takes precedence over the target character. An entry that is not an Integer is
  // read as 0.
  if (engine::Array* rect = arrayOf(record, "targetRect")) {
    auto corner = [rect](size_t i) {
      auto* v = dynamic_cast<engine::Integer*>(rect->getObjectAtIndex(i));
      return v ? float(v->getValue()) : 0.0f;
    };
    return StoryPage::dropRect(corner(0), corner(1), corner(2), corner(3)).containsPoint(e);
  }
  engine::SkeletonAnimation* target = tapCharAt(intOf(record, "target"));
  return target && target->getParent() && answers(target) &&
         target->getBoundingBox().containsPoint(target->getParent()->convertToNodeSpace(e));
}

void StoryScene::dropMissed(engine::Node* node, const engine::Dictionary* record) {
  node->setPosition(dragOrigin);
  if (!hasKey(record, "dragAction")) return;
  if (auto* skeleton = dynamic_cast<engine::SkeletonAnimation*>(node)) {
    skeleton->setToSetupPose();
    // Ends the loop that myTouchBegan started with "dragAction".
    skeleton->setAnimation(0, textOf(charRecord(skeleton), "first"), true);
  }
}

bool StoryScene::dropReactions(const engine::Dictionary* record) {
  bool someoneAnswers = false;
  for (int index : charDataOf(record)) {
    engine::SkeletonAnimation* other = tapCharAt(index);
    if (!other || !answers(other)) continue;
    playReactionSound(other);
    // One character with an "effect" is enough for the drop to count as answered; the others still
    // get their turn.
    someoneAnswers |= hasKey(charRecord(other), "effect");
    playReaction(other, textOf(record, "action"), intOf(record, "actionVar"), Site::Drop);
  }
  return someoneAnswers;
}

void StoryScene::switchLights(const engine::Dictionary* record) {
  lightsOff = !lightsOff;
  dimmer->setOpacity(lightsOff ? 255 : 0);
  // The dark page's animations and sounds carry "_2".
  auto relabel = [this](const std::string& text) {
    if (lightsOff) return text + "_2";
    return text.size() >= 2 ? text.substr(0, text.size() - 2) : text;
  };
  for (int index : charDataOf(record)) {
    engine::SkeletonAnimation* other = tapCharAt(index);
    // answers is not asked here, so characters that are hidden or still appearing are relabelled
    // too and stay in step with the lights.
    if (!other) continue;
    engine::Dictionary* r = charRecord(other);
    other->setToSetupPose();
    setText(r, "second", relabel(textOf(r, "second")));
    setText(r, "first", relabel(textOf(r, "first")));
    // An empty effect stands for the default sound in playEffectOf; with "_2" added it would
    // become a file name.
    if (!textOf(r, "effect").empty()) setText(r, "effect", relabel(textOf(r, "effect")));
    other->setAnimation(0, textOf(r, "first"), true);
  }
}

void StoryScene::dropRemovals(engine::Dictionary* record) {
  engine::Array* removed = arrayOf(record, "removeData");
  if (!removed) return;
  for (const auto& v : *removed) {
    // The sign chooses the list and both count from 1: -2 is dragSprites[1] and 3 is the character
    // at index 2. Zero and numbers out of range hide nothing. The wide type leaves room to negate
    // any int.
    const long long k = static_cast<engine::Integer*>(v.get())->getValue();
    engine::Node* gone = nullptr;
    if (k < 0 && -k <= static_cast<long long>(dragSprites.size())) {
      gone = dragSprites[size_t(-k - 1)].get();
    } else if (k > 0) {
      gone = tapCharAt(int(k - 1));
    }
    if (!gone) continue;
    // The node is hidden rather than detached, and its entry in takenAway is what makes answers
    // refuse it from now on.
    gone->setVisible(false);
    takenAway.emplace_back(gone);
  }
  // Emptied, so a second drop of the same item hides nothing more.
  removed->removeAllObjects();
}
