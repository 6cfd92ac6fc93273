// The pause panel, the sound switch and the back key.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/MainScene.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "frame/FrameTest.h"

namespace {

using engine::Vec2;

class PauseTest : public FrameTest {
 protected:
  void openPanel() { tap(kPauseButtonX, kPauseButtonY); }
  void tapCancel() { tap(kPanelCancelX, kPanelButtonY); }
  void tapSoundSwitch() { tap(kPanelSoundX, kPanelButtonY - 11.5f); }
  void tapPanelHome() { tap(kPanelHomeX, kPanelButtonY); }

  // The panel is recognised by its background frame among the live sprites, not by isPaused, so a
  // test can tell a paused scene from one that really shows the panel.
  bool panelShown() const {
    for (auto* sprite : findAll<engine::Sprite>())
      if (sprite->isFrameDisplayed(frame("edit_box.png"))) return true;
    return false;
  }
  static engine::SpriteFrame* frame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  }
  // The look of the sound switch: the panel's button next to home.
  engine::Sprite* soundSwitchLook() const {
    // The switch shows edit_1.png for on and edit_1_1.png for off, so either frame identifies it.
    // The search runs again at each call, because the look changes and the panel may have been
    // closed and opened since.
    for (auto* item : findAll<engine::MenuItemImage>()) {
      auto* look = dynamic_cast<engine::Sprite*>(item->getNormalImage());
      if (look && (look->isFrameDisplayed(frame("edit_1.png")) || look->isFrameDisplayed(frame("edit_1_1.png"))))
        return look;
    }
    return nullptr;
  }
  // Matches a part of the path, so "card_1.mp3" is found whatever folder stands before it.
  static bool contains(const std::vector<std::string>& files, const std::string& part) {
    return std::any_of(files.begin(), files.end(), [&](const std::string& f) { return f.find(part) != std::string::npos; });
  }
};

TEST_F(PauseTest, ThePanelFreezesSchedulesActionsAndSoundsAndCancelRestoresThem) {
  TestJob* j = openJob();
  startPlay();
  int ticks = 0;
  j->schedule([&ticks](float) { ++ticks; }, "probe");
  // The action runs on a child, so pausing the job's own node alone would not hold it still. It
  // lasts 10 s, and so cannot have ended by itself when the position is compared.
  engine::Sprite* mover = engine::Sprite::create();
  j->addChild(mover);
  mover->runAction(engine::MoveBy::create(10.0f, Vec2(100, 0)));
  // Looped, so that it is still there to be paused and later resumed.
  frameOf(j).playEffectGetId(frameOf(j).gamePath() + "card_1.mp3", true);
  advance(0.5f);
  clearSounds();

  openPanel();
  EXPECT_TRUE(frameOf(j).isPaused());
  EXPECT_TRUE(panelShown());
  EXPECT_FALSE(frameOf(j).pauseMenu()->isEnabled());
  EXPECT_TRUE(played("sound/ui_base_1.mp3"));
  EXPECT_EQ(host.countOf("pauseMusicJni"), 1);
  EXPECT_TRUE(contains(device()->paused(engine::AudioChannel::Effect), "card_1.mp3"));
  EXPECT_TRUE(contains(device()->paused(engine::AudioChannel::Music), "play0.mp3"));

  // Read after the panel is open, since the schedule may still have run while the button was being
  // tapped.
  const int ticksPaused = ticks;
  const float xPaused = mover->getPositionX();
  advance(1.0f);
  EXPECT_EQ(ticks, ticksPaused);
  EXPECT_FLOAT_EQ(mover->getPositionX(), xPaused);
  pressBack();
  // The first press closes the panel and the second opens it again, so the scene ends up paused
  // and the cancel below has a panel to close.
  pressBack();  // the back key too only closes and opens the panel
  EXPECT_TRUE(frameOf(j).isPaused());

  tapCancel();
  EXPECT_FALSE(frameOf(j).isPaused());
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(frameOf(j).resumeItem(), nullptr);
  EXPECT_TRUE(frameOf(j).pauseMenu()->isEnabled());
  EXPECT_TRUE(played("sound/ui_base_2.mp3"));
  // At least one, not exactly one: the back key's close has already resumed the music once before
  // the cancel does.
  EXPECT_GE(host.countOf("resumeMusicJni"), 1);
  EXPECT_TRUE(contains(device()->playing(engine::AudioChannel::Effect), "card_1.mp3"));
  EXPECT_TRUE(contains(device()->playing(engine::AudioChannel::Music), "play0.mp3"));
  advance(0.5f);
  EXPECT_GT(ticks, ticksPaused);
  EXPECT_GT(mover->getPositionX(), xPaused);
}

TEST_F(PauseTest, TapsDoNotReachThePlayUnderThePanel) {
  TestJob* j = openJob();
  startPlay();
  openPanel();
  tap(100, 100);
  // The wait outlasts the tenth of a second within which touches are refused, so it is the panel
  // that keeps the next tap from the play.
  advance(0.2f);
  tap(800, 500);
  EXPECT_EQ(j->touches, 0);
  tapCancel();
  advance(0.2f);
  tap(100, 100);
  EXPECT_EQ(j->touches, 1);
}

TEST_F(PauseTest, TheSoundSwitchWorksBothWaysAndIsStored) {
  TestJob* j = openJob();
  startPlay();
  openPanel();
  ASSERT_NE(soundSwitchLook(), nullptr);
  EXPECT_TRUE(soundSwitchLook()->isFrameDisplayed(frame("edit_1.png")));
  clearSounds();

  tapSoundSwitch();
  EXPECT_FALSE(util()->isBackSound);
  // The default given is the opposite of the value expected, so a key that was never stored fails
  // the check. The later read does the same with false.
  EXPECT_FALSE(store().getBoolForKey("isBackSound", true));
  EXPECT_TRUE(played("sound/ui_base_1.mp3"));  // heard when switching off
  EXPECT_TRUE(soundSwitchLook()->isFrameDisplayed(frame("edit_1_1.png")));
  EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(engine::SimpleAudioEngine::getInstance().getEffectsVolume(), 0.0f);

  tapCancel();
  // Cleared after the cancel, whose own sound might otherwise be counted against the award.
  clearSounds();
  j->award(1);  // nothing starts with the sound off
  advance(0.5f);
  EXPECT_TRUE(sounds().empty());
  advance(2.0f);

  openPanel();
  EXPECT_TRUE(soundSwitchLook()->isFrameDisplayed(frame("edit_1_1.png")));
  tapSoundSwitch();
  EXPECT_TRUE(util()->isBackSound);
  EXPECT_TRUE(store().getBoolForKey("isBackSound", false));
  // The click is heard when switching off but not when switching on, so the tap's sound follows
  // the switch as it stood before the change.
  EXPECT_FALSE(played("sound/ui_base_1.mp3"));
  EXPECT_TRUE(soundSwitchLook()->isFrameDisplayed(frame("edit_1.png")));
  EXPECT_FLOAT_EQ(musicVolume(), 0.7f);
  EXPECT_FLOAT_EQ(engine::SimpleAudioEngine::getInstance().getEffectsVolume(), 0.8f);
}

TEST_F(PauseTest, ThePanelsHomeLeavesAtOnce) {
  TestJob* j = openJob();
  startPlay();
  openPanel();
  tapPanelHome();
  // Home on the panel leaves without asking, while the back key at the ending brings up the exit
  // question first.
  EXPECT_EQ(toast(), nullptr);
  // Everything the panel paused runs again, or the fade to the menu would stand still.
  advance(3.2f);
  EXPECT_FALSE(findAll<MainScene>().empty());
  (void)j;
}

TEST_F(PauseTest, ClosingAPanelThatIsNotOpenDoesNothing) {
  TestJob* j = openJob();
  startPlay();
  openPanel();
  tapCancel();
  EXPECT_EQ(frameOf(j).resumeItem(), nullptr);
  clearSounds();
  // The panel's real close has already been counted, so the extra call is measured against this
  // number and not against zero.
  const int resumes = host.countOf("resumeMusicJni");
  j->menuResumeCallback(nullptr);  // as a job's own resume might, once more
  EXPECT_FALSE(played("sound/ui_base_2.mp3"));
  EXPECT_EQ(host.countOf("resumeMusicJni"), resumes);

  j->clickedButtonAtIndex(nullptr, 1);  // a confirmed leave holds isPaused with no panel
  // Being paused is not enough to resume: the callback must go by the panel, or a stray call would
  // set the play running again in the middle of leaving.
  j->menuResumeCallback(nullptr);
  EXPECT_TRUE(frameOf(j).isPaused());
}

// What the back key does, by what is on screen.
TEST_F(PauseTest, TheBackKeyDecisionTable) {
  using Key = engine::EventKeyboard::KeyCode;
  // Each row opens its own job inside arrange, so no state of the frame is handed on from the row
  // before. The four flags are all checked in every row, which also shows what the key must leave
  // alone.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    Key key;
    bool paused;  // afterwards
    bool panel;
    bool question;
    bool exitAsked;
  } cases[] = {
      {"not armed yet", [this] { openJob(); advance(1.0f); }, Key::KEY_BACK, false, false, false, false},
      {"another key", [this] { openJob(); advance(2.5f); }, Key::KEY_MENU, false, false, false, false},
      {"on the opening", [this] { openJob(); advance(2.5f); }, Key::KEY_BACK, true, true, false, false},
      {"playing", [this] { openJob(); startPlay(); }, Key::KEY_BACK, true, true, false, false},
      {"panel open", [this] { openJob(); startPlay(); openPanel(); }, Key::KEY_BACK, false, false, false, false},
      {"ending", [this] { playToEnding(); }, Key::KEY_BACK, false, false, true, true},
      {"exit question open",
       [this] {
         playToEnding();
         tap(kEndingHomeX, kEndingHomeY);
         advance(0.5f);
       },
       Key::KEY_BACK, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    director()->handleKey(c.key, true);
    // The key is sent down and up, as a real press would be, so a row fails as well if the release
    // acts a second time and undoes the press.
    director()->handleKey(c.key, false);
    // Fetched after arrange, because each row has replaced the scene; a pointer from an earlier
    // row would be stale.
    TestJob* j = job();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(frameOf(j).isPaused(), c.paused);
    EXPECT_EQ(panelShown(), c.panel);
    EXPECT_EQ(toast() != nullptr, c.question);
    // At the ending the first press asks and sets this flag, while a press with the question
    // already open takes both away again.
    EXPECT_EQ(frameOf(j).exitAsked(), c.exitAsked);
  }
}

}  // namespace
