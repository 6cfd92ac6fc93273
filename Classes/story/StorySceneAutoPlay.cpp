// Auto play: the page's script of taps and drags, and the turn to the next page.
#include "story/StoryScene.h"

#include <algorithm>
#include <cstdio>

#include "framework/JobKit.h"
#include "story/StoryAutoScript.h"
#include "story/StorySceneParts.h"

using engine::Vec2;
using namespace storyparts;

// Taps and drags are set up only with auto play on, but the turn to the next page is timed
// whenever the script has one.
void StoryScene::scheduleAutoPlay(bool firstVisit) {
  char path[96];
  std::snprintf(path, sizeof path, "%sstory%d_auto.json", folderPrefix.c_str(), page);
  const StoryAutoScript script = StoryAutoScript::load(path);
  const float extra = firstVisit ? 5.0f : 0.0f;
  const float H = winSize.height;
  // A negative delay counts as 0 before the extra is added: -2 on a first visit waits 5 seconds.
  auto wait = [extra](float delay) { return std::max(0.0f, delay) + extra; };
  if (util().isAutoPlay) {
    for (const StoryAutoScript::Tap& tap : script.taps) {
      // The script measures y from the top: with H 768, y 100 becomes 668.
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
      // 5400000 steps of 0.016 seconds make 86400 seconds; capping before the cast keeps it within
      // int.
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

// Moves one step, then schedules itself with n - 1. With n 2 it moves at p and p + step, then ends
// the touch at p + 2 * step, the drag's target. Stopping the page's actions ends the chain.
void StoryScene::autoTouchMoved(Vec2 p, Vec2 step, int n) {
  myTouchMoved(p);
  p = p + step;
  if (n < 2) {
    myTouchEnded(p);
    return;
  }
  runAction(jobkit::later(0.016f, [this, p, step, n] { autoTouchMoved(p, step, n - 1); }));
}
