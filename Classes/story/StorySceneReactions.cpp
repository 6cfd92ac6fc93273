// How characters move and react: the listeners of the build, the play modes at every site and
// the tap walk.
#include "story/StoryScene.h"

#include "common/EffectSound.h"
#include "common/GameRandom.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "framework/JobKit.h"
#include "story/StorySceneParts.h"

using engine::Vec2;
using namespace storyparts;

// --- Listeners installed on characters

void StoryScene::resetListener(engine::SkeletonAnimation* node) {
  // Only a busy character is put back to its setup pose. If the listener is called again later, it
  // finds CHAR_IDLE and leaves the pose alone.
  if (node->getTag() == CHAR_BUSY) node->setToSetupPose();
  node->setTag(CHAR_IDLE);
}

void StoryScene::faceListener(engine::SkeletonAnimation* node, int k) { Util::changeSpineFace(node, k, 0, "face0_0"); }

// The name must bring its own file extension, since unlike playEffectOf nothing is appended here.
void StoryScene::playRunSound(const std::string& name) {
  sound::playEffect(folderPrefix + name);
}

// Makes one step of an endless stroll: each step ends by calling this method again. A node without
// a record ends the chain.
void StoryScene::nextMoveAnimation(engine::SkeletonAnimation* node) {
  const engine::Dictionary* record = charRecord(node);
  if (!record) return;
  const float left = floatOf(record, "moveLeft"), bottom = floatOf(record, "moveBottom");
  const float right = floatOf(record, "moveRight"), top = floatOf(record, "moveTop");
  const bool odd = GameRandom::draw(2) == 1;
  // A draw of 3 gives 20 + 15 = 35 points, to the left when odd is set.
  float dx = float(20 + 5 * GameRandom::draw(5));
  if (odd) dx = -dx;
  // Draws of 0, 5 and 10 give -20, 0 and 20, so a step can go down, level or up.
  float dy = float(4 * GameRandom::draw(11) - 20);
  const Vec2 at = node->getPosition();
  // A step that would cross a side edge is mirrored instead of cut short: at x 90 with right at
  // 100, a dx of 30 becomes -30 and the character goes to 60.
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
  // An index outside the list is logged and answered with nullptr, so callers test the result
  // before using it.
  if (index < 0 || index >= int(tapChars.size())) {
    engine::log("StoryScene: no character %d on page %d", index, page);
    return nullptr;
  }
  return tapChars[size_t(index)].get();
}

void StoryScene::leaveTapChars(engine::SkeletonAnimation* node) {
  for (auto it = tapChars.begin(); it != tapChars.end(); ++it) {
    // Matched by address. The loop must stop after the erase, which invalidates the iterator; a
    // node that is not in the list changes nothing.
    if (it->get() == node) {
      tapChars.erase(it);
      return;
    }
  }
}

// A record without the "effect" key is silent, while an empty value asks for the default jump
// sound. Otherwise "frog" becomes folderPrefix + "frog.mp3".
void StoryScene::playEffectOf(const engine::Dictionary* record) {
  if (!hasKey(record, "effect")) return;
  const std::string effect = textOf(record, "effect");
  sound::playEffect(effect.empty() ? "sound/snd_jump.mp3" : folderPrefix + effect + ".mp3");
}

void StoryScene::playReactionSound(engine::SkeletonAnimation* node) { playEffectOf(charRecord(node)); }

// Plays animation A; the mode decides what follows it and the site decides which tag and listener
// the character gets. The result is true when the character left tapChars, which touchAreaTap uses
// to drop the matching area too.
bool StoryScene::playReaction(engine::SkeletonAnimation* node, const std::string& A, int mode, Site site) {
  node->setToSetupPose();
  const std::string first = textOf(charRecord(node), "first");
  // Three ways to finish: reset restores the pose of a busy character only, clear just marks it
  // idle, and walkEnd restores the pose whatever the tag was.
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
      // Mode 0 plays A once and mode 2 then loops "first". At sites other than Entrance and Walker
      // no listener is set here, so the return to CHAR_IDLE is left to the one the character
      // already carries.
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
      // Only mode 3 loops A itself; mode 4 goes on to loop "3" and mode 5 to loop "first". The tag
      // is not touched.
      node->setAnimation(0, A, mode == 3);
      if (mode == 4) node->addAnimation(0, "3", true);
      if (mode == 5) node->addAnimation(0, first, true);
      leaves = canLeave;
      break;
    case 6:
      node->setAnimation(0, A, false);
      // On entrance A plays alone and the character stays idle, so characterTap can pick it while
      // A is still running.
      if (entrance) {
        node->setTag(CHAR_IDLE);
        node->setCompleteListener(clear);
        break;
      }
      // The queue is A, then "3" once, then "first" looped; a touch area goes straight from A to
      // "first".
      if (site != Site::TouchArea) node->addAnimation(0, "3", false);
      node->addAnimation(0, first, true);
      node->setTag(CHAR_BUSY);
      if (walker) node->setCompleteListener(walkEnd);
      break;
    case 7:
      // At other sites mode 7 does no more than the setup pose set at the top.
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
  // Comes after the last use of node, because the erase gives up the list's hold on it.
  if (leaves) leaveTapChars(node);
  return leaves;
}

// Ends an entrance run. With no "runAfter" the track is cleared, so the run cycle stops and the
// character rests in its setup pose; otherwise "runVar" is the mode of the follow-up.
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

// Called by characterTap for mode 3. The record must exist, which holds there because a non-empty
// "second" was just read from it. Without "a_run" the character keeps looping its animation on the
// spot.
void StoryScene::startTapWalk(engine::SkeletonAnimation* node) {
  auto* run = dynamic_cast<engine::Dictionary*>(charRecord(node)->objectForKey("a_run"));
  if (!run) return;
  // The counted pointer is captured by the closing call, so the array lives until the walk is
  // over.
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
    // A target whose character is not found can still send its picture.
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
    // The end point is in the walker's own coordinates, as the picture is its child: a picture 80
    // wide ends at (40, 0).
    const Vec2 end(picture->getContentSize().width / 2, 0);
    const int height = intOf(target, "spriteAction");
    if (height != 0) {
      picture->runAction(engine::JumpTo::create(seconds, end, float(height), 1));
    } else {
      picture->runAction(engine::MoveTo::create(seconds, end));
    }
    // The walker waits as long as the picture travels, then moves on and carries it along. The
    // vertical distance is negated: 30 in the data moves it 30 down.
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(seconds),
        moveBy(floatOf(target, "spriteAfterTargetRunTime"), floatOf(target, "spriteAfterTargetRunX"),
               -floatOf(target, "spriteAfterTargetRunY")),
        nullptr));
  }
}

// Last step of the returning zoom and move in characterTap, both of which switch touches off. If
// such a sequence is stopped early, this call is lost and touches must be restored by other means.
void StoryScene::resumeBackground() { touchEnabled = true; }
