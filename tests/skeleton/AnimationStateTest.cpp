#include "engine/skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;
using skeleton_test::LogCapture;

namespace {

// A state over the hero fixture that writes every notice into one line of text.
struct Played {
  std::unique_ptr<SkeletonData> data = skeleton_test::loadHero();
  Skeleton skeleton{*data};
  AnimationState state{*data};
  std::string log;

  Played() {
    state.setStartListener([this](int track) { note("s" + std::to_string(track)); });
    state.setEventListener([this](int track, const SkeletonEvent& e) {
      note("e" + std::to_string(track) + ":" + e.name + std::to_string(e.intValue));
    });
    state.setCompleteListener([this](int track, int loops) {
      note("c" + std::to_string(track) + ":" + std::to_string(loops));
    });
  }
  void note(const std::string& s) { log += (log.empty() ? "" : " ") + s; }
  void tick(float dt) {
    state.update(dt);
    state.apply(skeleton);
    skeleton.updateWorldTransform();
    state.deliverEvents();
  }
  void ticks(int n, float dt) {
    for (int i = 0; i < n; ++i) tick(dt);
  }
  std::string take() { return std::exchange(log, std::string()); }
};

}  // namespace

TEST(AnimationState, CompletionReportsWholePasses) {
  struct Case {
    const char* what;
    bool loop;
    int ticks;
    float dt;
    const char* completes;
  } cases[] = {
      {"looping 0.5 s crossed three times in one tick", true, 1, 1.6f, "c0:1 c0:2 c0:3"},
      {"looping in small ticks", true, 18, 0.0625f, "c0:1 c0:2"},
      {"one-shot in small ticks", false, 40, 0.05f, "c0:1"},
      {"one-shot overshot in one tick", false, 1, 1.6f, "c0:1"},
      {"one-shot ticked long after its end", false, 10, 0.3f, "c0:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Played p;
    p.state.setEventListener(nullptr);
    ASSERT_TRUE(p.state.setAnimation(0, "1", c.loop));
    EXPECT_EQ(p.take(), "s0");
    p.ticks(c.ticks, c.dt);
    EXPECT_EQ(p.take(), c.completes);
  }
}

TEST(AnimationState, EventsArriveInTimeOrderBetweenPasses) {
  Played p;
  p.state.setAnimation(0, "1", true);
  p.take();
  p.tick(0.3f);
  EXPECT_EQ(p.take(), "e0:face1 e0:face2");
  // Crossing the end of a pass: the rest of this pass, its completion, then the next pass.
  p.tick(0.55f);
  EXPECT_EQ(p.take(), "e0:face3 c0:1 e0:face1 e0:face2");
  p.tick(0.2f);
  EXPECT_EQ(p.take(), "e0:face3 c0:2");

  // A key that gives no values takes the event's own.
  Played q;
  SkeletonEvent got;
  q.state.setEventListener([&](int, const SkeletonEvent& e) { got = e; });
  q.state.setAnimation(3, "2", false);
  q.tick(0.6f);
  EXPECT_EQ(got.name, "shout");
  EXPECT_EQ(got.intValue, 7);
  EXPECT_FLOAT_EQ(got.floatValue, 1.5f);
  EXPECT_EQ(got.stringValue, "hey");
  EXPECT_FLOAT_EQ(got.time, 0.5f);
}

TEST(AnimationState, ListenersMayChangeTheSkeletonFromInsideTheCallback) {
  // As the menu does: on the end of track 1, back to the idle loop on track 0.
  Played p;
  p.state.setCompleteListener([&p](int track, int loops) {
    p.note("c" + std::to_string(track) + ":" + std::to_string(loops));
    if (track != 1) return;
    p.skeleton.setToSetupPose();
    p.state.clearTracks();
    p.state.setAnimation(0, "1", true);
  });
  p.state.setEventListener(nullptr);
  p.state.setAnimation(1, "1", true);
  p.take();
  // Three passes end in this tick, but the first one's listener replaced the animation.
  p.tick(1.6f);
  EXPECT_EQ(p.take(), "c1:1 s0");
  EXPECT_EQ(p.state.getCurrent(1), nullptr);
  ASSERT_TRUE(p.state.getCurrent(0));
  EXPECT_EQ(p.state.getCurrent(0)->getAnimation()->getName(), "1");
  EXPECT_FLOAT_EQ(p.state.getCurrent(0)->getTrackTime(), 0);
  p.tick(0.5f);
  EXPECT_EQ(p.take(), "c0:1");

  // A listener that sets the same track again from its own completion.
  Played q;
  q.state.setEventListener(nullptr);
  int restarts = 0;
  q.state.setCompleteListener([&](int track, int) {
    ++restarts;
    q.state.setAnimation(track, "2", false);
  });
  q.state.setAnimation(2, "2", false);
  q.ticks(5, 0.5f);
  EXPECT_EQ(restarts, 2);
}

TEST(AnimationState, ClearingFiresNothing) {
  for (bool all : {true, false}) {
    SCOPED_TRACE(all ? "clearTracks" : "clearTrack");
    Played p;
    p.state.setAnimation(0, "1", true);
    p.state.addAnimation(0, "2", false);
    p.tick(0.3f);
    p.take();
    if (all) p.state.clearTracks();
    else p.state.clearTrack(0);
    EXPECT_EQ(p.state.getCurrent(0), nullptr);
    p.ticks(10, 0.5f);
    EXPECT_EQ(p.take(), "");
  }
}

TEST(AnimationState, QueuedEntriesFollowTheirPredecessor) {
  Played p;
  p.state.setEventListener(nullptr);
  p.state.setAnimation(0, "2", false);  // a 1 s one-shot
  TrackEntry* next = p.state.addAnimation(0, "1", true);
  ASSERT_TRUE(next);
  EXPECT_EQ(p.take(), "s0");
  p.tick(0.9f);
  EXPECT_EQ(p.take(), "");
  p.tick(0.2f);  // 1.1 s: the one-shot ends and the loop takes over with 0.1 s played
  EXPECT_EQ(p.take(), "c0:1 s0");
  ASSERT_EQ(p.state.getCurrent(0), next);
  EXPECT_NEAR(next->getTrackTime(), 0.1f, 1e-5);

  // A positive delay counts from the start of the entry before.
  Played q;
  q.state.setEventListener(nullptr);
  q.state.setAnimation(0, "1", true);
  q.state.addAnimation(0, "2", false, 0.7f);
  q.take();
  q.tick(0.6f);
  EXPECT_EQ(q.take(), "c0:1");
  q.tick(0.2f);
  EXPECT_EQ(q.take(), "s0");
  EXPECT_EQ(q.state.getCurrent(0)->getAnimation()->getName(), "2");

  // After a loop, a queued entry waits for the end of the current pass.
  Played r;
  r.state.setEventListener(nullptr);
  r.state.setAnimation(0, "1", true);
  r.tick(0.7f);
  r.state.addAnimation(0, "2", false);
  r.take();
  r.tick(0.2f);
  EXPECT_EQ(r.take(), "");
  r.tick(0.2f);
  EXPECT_EQ(r.take(), "c0:2 s0");

  // On an empty track the delay holds the entry's time still.
  Played d;
  d.state.setEventListener(nullptr);
  TrackEntry* late = d.state.addAnimation(4, "2", false, 0.5f);
  d.tick(0.4f);
  EXPECT_FLOAT_EQ(late->getTrackTime(), 0);
  d.tick(0.2f);
  EXPECT_NEAR(late->getTrackTime(), 0.1f, 1e-5);
}

TEST(AnimationState, SparseTracksTimeScaleAndUnknownNames) {
  Played p;
  p.state.setEventListener(nullptr);
  p.state.setAnimation(999, "1", true);
  p.state.setAnimation(10, "2", false);
  p.take();
  p.state.setTimeScale(2);
  p.tick(0.5f);  // one second of animation
  EXPECT_EQ(p.take(), "c10:1 c999:1 c999:2");

  LogCapture logs;
  EXPECT_EQ(p.state.setAnimation(999, "nothing", false), nullptr);
  EXPECT_EQ(p.state.addAnimation(999, "nothing", false), nullptr);
  EXPECT_TRUE(logs.contains("no animation nothing"));
  ASSERT_TRUE(p.state.getCurrent(999));
  EXPECT_EQ(p.state.getCurrent(999)->getAnimation()->getName(), "1");
}

TEST(AnimationState, PosesTheSkeletonAtTheTrackTime) {
  Played p;
  p.state.setAnimation(0, "2", false);  // arm turns from 90 to 180 over 1 s
  p.tick(0.5f);
  EXPECT_NEAR(p.skeleton.findBone("arm")->rotation, 135, 1e-3);
  p.tick(5);
  EXPECT_NEAR(p.skeleton.findBone("arm")->rotation, 180, 1e-3);
  p.skeleton.setBonesToSetupPose();
  EXPECT_FLOAT_EQ(p.skeleton.findBone("arm")->rotation, 90);
}

TEST(AnimationState, EventsOnThePassEdgesFireOncePerPass) {
  auto data = SkeletonJson::read(R"({
    "bones": [{"name": "root"}],
    "events": {"edge": {}},
    "animations": {"a": {"events": [{"time": 0, "name": "edge", "int": 0}, {"time": 0.5, "name": "edge", "int": 1}]}}
  })", nullptr);
  ASSERT_TRUE(data);
  AnimationState state(*data);
  std::string log;
  state.setEventListener([&](int, const SkeletonEvent& e) { log += "e" + std::to_string(e.intValue) + " "; });
  state.setCompleteListener([&](int, int n) { log += "c" + std::to_string(n) + " "; });
  state.setAnimation(0, "a", true);
  const struct {
    float dt;
    const char* expected;
  } steps[] = {{0, "e0 "}, {0.25f, ""}, {0.25f, "e1 c1 e0 "}, {0.25f, ""}, {0.75f, "e1 c2 e0 e1 c3 e0 "}};
  for (const auto& s : steps) {
    log.clear();
    state.update(s.dt);
    state.deliverEvents();
    EXPECT_EQ(log, s.expected) << "after a step of " << s.dt;
  }
}
