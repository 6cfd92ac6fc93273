// The ending: its item row, the restart, the move on to the next job or the replay, the
// exit question, the way back to the menu and the service check's answer.
#include <memory>
#include <string>
#include <vector>

#include "app/MainScene.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "frame/FrameTest.h"

namespace {

using engine::Vec2;

// Brings a test job to its ending, then checks what the ending shows and where its taps lead. A
// tap on the picture fades to the next job, or reopens the same one when continuous play is off;
// the home button asks first and then fades to the main menu. Many checks rest on the ending's
// clock: the picture is dead for 3 s, the narration is due at 1.5 s, and a scene change fades for
// 3 s. New jobs are noted in madeJobs() by the fixture's own scene maker, so a test can tell a new
// scene from a replay.
class EndingTest : public FrameTest {
 protected:
  static engine::Node* endingPart(TestJob* j, int tag) {
    // Null means either that no ending is built or that it has no part with this tag.
    return frameOf(j).endingLayer() ? frameOf(j).endingLayer()->getChildByTag(tag) : nullptr;
  }
  // Taps the picture above the item row.
  void tapEnding() { tap(kCentreX, 400); }
  bool onMainMenu() const { return !findAll<MainScene>().empty(); }
  int coversShown(TestJob* j) const {
    int n = 0;
    for (engine::Node* child : j->getChildren())
      n += (child->getLocalZOrder() == 99 && dynamic_cast<engine::LayerColor*>(child)) ? 1 : 0;
    return n;
  }
};

TEST_F(EndingTest, TheItemRowShowsEverySlotAndAButtonPerEarnedItem) {
  // firstX centres the row on 512 with 102 between slots: 512 - 102 x (slots - 1) / 2 gives 359
  // for four, 53 for ten and 308 for five. With no slots it is never read, and the text drops from
  // 120 to 20.
  struct Case {
    int slots;
    int earned;
    float firstX;
    float textY;
  } cases[] = {
      {0, 0, 0, 20},
      {4, 4, 359, 120},
      {10, 10, 53, 120},
      {5, 2, 308, 120},  // empty slots show the slot picture alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("slots " + std::to_string(c.slots) + ", earned " + std::to_string(c.earned));
    TestJob* j = openJob(c.slots);
    startPlay();
    for (int i = 0; i < c.earned; ++i) j->award(i);
    // Gives the awarded cards time to land in the play's slot row, so the ending collects them
    // from there and not in flight.
    advance(2.1f);
    j->endGame();

    engine::Node* slots = endingPart(j, GameScene::kEndingSlotsTag);
    engine::Node* items = endingPart(j, GameScene::kEndingItemsTag);
    ASSERT_NE(slots, nullptr);
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(static_cast<int>(slots->getChildrenCount()), c.slots);
    ASSERT_EQ(static_cast<int>(items->getChildrenCount()), c.earned);
    for (int i = 0; i < c.slots; ++i) {
      engine::Node* slot = slots->getChildren()[i];
      EXPECT_FLOAT_EQ(slot->getPositionX(), c.firstX + 102.0f * i);
      EXPECT_FLOAT_EQ(slot->getPositionY(), 60);
      EXPECT_FLOAT_EQ(slot->getScale(), 1.4f);
    }
    for (int i = 0; i < c.earned; ++i) {
      // Buttons are tagged by their place in the row, so with 2 earned of 5 only tags 0 and 1
      // exist, over the first two slots.
      auto* button = items->getChildByTag<engine::MenuItemSprite*>(i);
      ASSERT_NE(button, nullptr);
      EXPECT_FLOAT_EQ(button->getPositionX(), c.firstX + 102.0f * i);
      EXPECT_FLOAT_EQ(button->getScale(), 0.21f);
      EXPECT_GT(button->getNumberOfRunningActions(), 0u);
      auto* look = dynamic_cast<engine::Sprite*>(button->getNormalImage());
      ASSERT_NE(look, nullptr);
      EXPECT_TRUE(look->isFrameDisplayed(TestJob::card(i)));
    }
    // The earned items moved out of the slot row.
    EXPECT_EQ(frameOf(j).itemSlotLayer()->getChildByTag(10), nullptr);
    EXPECT_FLOAT_EQ(endingPart(j, GameScene::kEndingTextTag)->getPositionY(), c.textY);
  }
}

TEST_F(EndingTest, TheEndingPlaysItsSoundsAndNarration) {
  TestJob* j = playToEnding();
  ASSERT_TRUE(frameOf(j).isEnding());
  EXPECT_TRUE(frameOf(j).isPlayBlocked());
  EXPECT_FALSE(frameOf(j).pauseMenu()->isEnabled());
  EXPECT_TRUE(played("sound/game_base_4.mp3"));
  EXPECT_TRUE(played("sound/end.mp3"));
  EXPECT_FALSE(played("game2_1_en/narr_ed.mp3"));
  // Steps over the narration's start at 1.5 s; the check before it proves that it doesn't come
  // with the other sounds.
  advance(1.6f);
  EXPECT_TRUE(played("game2_1_en/narr_ed.mp3"));
  auto* text = dynamic_cast<engine::Label*>(endingPart(j, GameScene::kEndingTextTag));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getString(), "Well done, police officer!");
}

TEST_F(EndingTest, TheEndingPictureWearsTheEndingFace) {
  // The police texts: edVal (512, 220, 170, 0, 2); face0_2.png ends in the byte 8.
  TestJob* j = playToEnding();
  engine::Sprite* picture = nullptr;
  for (engine::Node* child : frameOf(j).endingLayer()->getChildren())
    if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) picture = sprite;
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->getChildrenCount(), 1u);
  auto* face = dynamic_cast<engine::Sprite*>(picture->getChildren()[0]);
  ASSERT_NE(face, nullptr);
  EXPECT_FLOAT_EQ(face->getScaleX(), 170.0f / 256);
  // The last byte of the face picture lowers the face, scaled like the picture: 8 x 170 / 256 =
  // 5.3125, so it sits at 388.6875.
  EXPECT_NEAR(face->getPositionY(), 394 - 8 * 170.0f / 256, 1e-3);
  // Caught right after the ending comes, while the face is still fading in; 1.1 s later it must be
  // opaque.
  EXPECT_LT(face->getOpacity(), 255);
  advance(1.1f);
  EXPECT_EQ(face->getOpacity(), 255);
  EXPECT_EQ(picture->getOpacity(), 255);
}

TEST_F(EndingTest, TheEndingIsBuiltOnce) {
  TestJob* j = playToEnding();
  advance(0.5f);  // the play's own fade from black is over
  engine::LayerColor* first = frameOf(j).endingLayer();
  clearSounds();
  // A second call must change nothing: same layer, still one cover and no sound played again.
  j->endGame();
  EXPECT_EQ(frameOf(j).endingLayer(), first);
  EXPECT_EQ(coversShown(j), 1);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(EndingTest, NothingUnderTheCoverAnswersAFingerAndEverythingOnItStillDoes) {
  TestJob* j = openJob(5);
  startPlay();
  j->award(3);
  advance(2.5f);
  // A button of the play, under where the ending's row and picture will be.
  int pressed = 0;
  engine::MenuItem* button = engine::MenuItem::create([&pressed](engine::Ref*) { ++pressed; });
  // Covers the whole visible area, so any tap that got through the cover would press it wherever
  // it landed. At order 5 it lies above the play but below the cover at 99.
  button->setContentSize(engine::Size(1024, 614));
  button->setPosition(kCentreX, kCentreY);
  engine::Menu* menu = engine::Menu::create(button, nullptr);
  // With the menu at the origin, the button's position is also its place on the screen.
  menu->setPosition(Vec2::ZERO);
  j->addChild(menu, 5);
  const int touchesBefore = j->touches;

  // A menu item fires when the finger lifts, so a touch begun before the ending could still press
  // the button after the cover is up.
  touchDown(300, 60);  // held as the ending comes, lifted on it
  j->endGame();
  advance(0.5f);
  touchUp(300, 60);
  clearSounds();
  // The row of five starts at 308 and the next item is at 410, so 359 is the middle of the gap.
  tap(359, 60);  // between the row's first two items
  tap(kCentreX, 400);  // the picture, before its tap is taken
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(j->touches, touchesBefore);
  EXPECT_TRUE(sounds().empty());

  tap(endingRowItem(0));
  EXPECT_TRUE(played("sound/ui_base_4.mp3")) << "the earned card shows again";
  // Takes the ending past its 3 s of dead time, so that the tap on the picture below is accepted.
  advance(3.0f);
  tap(kEndingHomeX, kEndingHomeY);
  ASSERT_NE(toast(), nullptr);
  tapToastButton(0);
  tap(kCentreX, 400);
  EXPECT_TRUE(played("sound/game_base_5.mp3")) << "the ending's own tap";
  EXPECT_EQ(pressed, 0);
}

TEST_F(EndingTest, TheRestartIsDeadForThreeSecondsAndHomeWorksAtOnce) {
  TestJob* j = playToEnding();
  clearSounds();
  advance(0.2f);
  tap(kEndingHomeX, kEndingHomeY);
  EXPECT_TRUE(frameOf(j).exitAsked());
  ASSERT_NE(toast(), nullptr);
  advance(0.5f);
  tapToastButton(0);  // "no"
  EXPECT_FALSE(frameOf(j).exitAsked());
  EXPECT_EQ(toast(), nullptr);

  // The time spent on the exit question counts towards the three seconds: 0.2 + 0.5 + 2.0 leaves
  // the restart still dead.
  advance(2.0f);  // 2.7 s
  tapEnding();
  EXPECT_FALSE(played("sound/game_base_5.mp3"));
  advance(0.4f);  // 3.1 s
  tapEnding();
  EXPECT_TRUE(played("sound/game_base_5.mp3"));
  EXPECT_FALSE(isShown(endingPart(j, GameScene::kEndingTextTag)));
  EXPECT_FALSE(isShown(endingPart(j, GameScene::kEndingItemsTag)));
  advance(1.4f);
  // At 1.4 s the fade and hold of 1.5 s are not over, so no job may exist yet; the next 0.2 s
  // crosses that point.
  EXPECT_TRUE(madeJobs().empty());
  advance(0.2f);  // 1 s fade and 0.5 s hold
  EXPECT_EQ(madeJobs().size(), 1u);
}

TEST_F(EndingTest, TheNextJobFollowsMenuOrderAndWrapsAfterTheTrainDriver) {
  for (int ending = GAME_FIRE; ending <= GAME_TRAIN; ++ending) {
    SCOPED_TRACE("ending job " + std::to_string(ending));
    // The list is static and outlives a round, so it is emptied for each job to leave only the one
    // made next.
    madeJobs().clear();
    // Set before the job opens, because the move on goes by this index and the fixture starts
    // every test on the police job.
    util()->gameIndex = ending;
    TestJob* old = playToEnding();
    advance(3.1f);
    tapEnding();
    advance(1.6f);
    const int next = ending == GAME_TRAIN ? GAME_FIRE : ending + 1;
    ASSERT_EQ(madeJobs(), std::vector<int>{next});
    EXPECT_EQ(util()->gameIndex, next);
    // job() gives null unless it finds exactly one test job, so the old one has to be gone before
    // the new one is fetched.
    advance(3.1f);  // the 3 s fade
    TestJob* now = job();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    EXPECT_TRUE(frameOf(now).isPlayBlocked());  // on its opening
    char path[32];
    std::snprintf(path, sizeof path, "game2_%d_en/", next);
    EXPECT_EQ(frameOf(now).gamePath(), path);
  }
}

TEST_F(EndingTest, WithContinuousPlayOffTheSameJobOpensAgain) {
  util()->isGameAutoPlay = false;
  TestJob* j = playToEnding();
  // An item earned after the ending is up, to show that the replay empties the earned count.
  j->award(0);
  advance(3.1f);
  clearSounds();
  tapEnding();
  advance(1.6f);
  // A replay makes no scene. The same job object clears its ending and goes back to its opening,
  // so pointers to it stay good.
  EXPECT_TRUE(madeJobs().empty());
  EXPECT_EQ(job(), j);
  EXPECT_EQ(frameOf(j).endingLayer(), nullptr);
  EXPECT_FALSE(frameOf(j).isEnding());
  EXPECT_TRUE(frameOf(j).isPlayBlocked());
  EXPECT_EQ(frameOf(j).earnedCount(), 0);
  EXPECT_TRUE(played("sound/game_intro.mp3"));
  EXPECT_EQ(coversShown(j), 1);  // the opening's
  int rewardLayers = 0;
  // Counts the layers instead of looking one up by tag, since a lookup would stop at the first and
  // miss a second one left by the replay.
  for (engine::Node* child : j->getChildren()) rewardLayers += child->getTag() == GameScene::kRewardLayerTag ? 1 : 0;
  EXPECT_EQ(rewardLayers, 1);

  startPlay();
  // The job is still set to end at once, so the second start counts one more begin and runs
  // straight into a new ending.
  EXPECT_EQ(j->begins, 2);
  EXPECT_TRUE(frameOf(j).isEnding());
}

TEST_F(EndingTest, AnAwardStillFlyingWhenTheEndingComesJoinsItsRowAndAReplayStartsWithAnEmptyRow) {
  util()->isGameAutoPlay = false;
  TestJob* j = openJob(5);
  startPlay();
  j->award(3);
  // Half a second in, the award is still flying and has no place in the slot row when the ending
  // comes.
  advance(0.5f);
  j->endGame();
  advance(1.0f);  // the popup is over
  EXPECT_EQ(slotRowItem(0), nullptr) << "nothing lands under the ending's cover";
  auto* item = dynamic_cast<engine::MenuItemSprite*>(endingRowItem(0));
  ASSERT_NE(item, nullptr) << "the card is in the ending's row";
  auto* look = dynamic_cast<engine::Sprite*>(item->getNormalImage());
  EXPECT_TRUE(look && look->isFrameDisplayed(TestJob::card(3)));
  EXPECT_EQ(frameOf(j).earnedCount(), 1);

  // With the 1.0 s above this makes 3.1 s, past the dead time of the picture.
  advance(2.1f);
  tapEnding();
  advance(1.6f);  // the same job opens again
  ASSERT_FALSE(frameOf(j).isEnding());
  EXPECT_EQ(frameOf(j).earnedCount(), 0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(slotRowItem(k), nullptr) << "slot " << k;
}

TEST_F(EndingTest, TheExitQuestionsYesLeavesForTheMenuOnce) {
  TestJob* j = playToEnding();
  tap(kEndingHomeX, kEndingHomeY);
  ToastBox* box = toast();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->delegate, j);
  advance(0.5f);
  tapEnding();  // the box keeps the picture from the tap
  tapToastButton(1);  // "yes"
  EXPECT_TRUE(frameOf(j).isPaused());
  tick();
  // Remembered after the leave has begun. A second "yes" that started another change would put a
  // different scene here.
  engine::Scene* leaving = runningScene();
  // Calls the job's answer directly, so the second "yes" arrives whatever has become of the box.
  j->clickedButtonAtIndex(nullptr, 1);  // a second "yes"
  tick();
  EXPECT_EQ(runningScene(), leaving);
  advance(3.1f);
  EXPECT_TRUE(onMainMenu());
}

TEST_F(EndingTest, NothingOfALeftJobRunsDuringTheFade) {
  TestJob* j = playToEnding();
  int ticks = 0;
  // Counts the frames in which the job's own timers run. A count that stands still after the leave
  // shows that the job is stopped, not merely hidden.
  j->schedule([&ticks](float) { ++ticks; }, "probe");
  advance(0.2f);
  tap(kEndingHomeX, kEndingHomeY);
  // Leaves at about 0.6 s, so the narration's time falls inside the fade, where a job still
  // running would play it.
  advance(0.4f);
  tapToastButton(1);
  const int ticksAtLeave = ticks;
  clearSounds();
  advance(3.1f);  // the ending narration was due at 1.5 s
  EXPECT_EQ(ticks, ticksAtLeave);
  EXPECT_FALSE(played("game2_1_en/narr_ed.mp3"));
  EXPECT_TRUE(onMainMenu());
}

TEST_F(EndingTest, NothingOfAJobRunsWhileTheNextOneFadesIn) {
  TestJob* j = playToEnding();
  advance(3.1f);
  tapEnding();
  int ticks = 0;
  j->schedule([&ticks](float) { ++ticks; }, "probe");
  advance(1.6f);
  ASSERT_EQ(madeJobs().size(), 1u);
  const int ticksAtLeave = ticks;
  // Stays inside the 3 s fade, when the old job is still on the screen beneath the new one.
  advance(1.0f);
  EXPECT_EQ(ticks, ticksAtLeave);
}

// Only a successful answer of exactly "1" keeps the job going. A single other character leaves at
// once without a box; no answer, a failed one or a wrong length shows the failure box, whose
// button leaves too.
TEST_F(EndingTest, TheServiceChecksAnswer) {
  struct Case {
    const char* name;
    bool respond;
    bool succeeded;
    std::string body;
    bool networkOk;
    bool failureBox;
    bool leaves;
  } cases[] = {
      {"no answer", false, false, "", false, true, false},
      {"failed", true, false, "1", false, true, false},
      {"too long", true, true, "11", false, true, false},
      {"empty", true, true, "", false, true, false},
      {"one", true, true, "1", true, false, false},
      {"any other character", true, true, "0", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opens a new job for each row, because most rows end on the main menu.
    TestJob* j = openJob();
    startPlay();
    auto request = std::make_shared<engine::HttpRequest>();
    engine::HttpResponse response(request);
    response.setSucceed(c.succeeded);
    response.getResponseData().assign(c.body.begin(), c.body.end());
    // Hands the answer straight to the handler, with no client and no request sent. The row
    // without an answer passes a null response.
    frameOf(j).onHttpRequestCompleted(nullptr, c.respond ? &response : nullptr);
    EXPECT_EQ(frameOf(j).networkOk(), c.networkOk);
    ToastBox* box = toast();
    EXPECT_EQ(box != nullptr, c.failureBox);
    if (box) {
      EXPECT_EQ(box->getTag(), GameScene::kNetworkBoxTag);
      advance(0.5f);
      tapToastButton(0);  // "OK" leaves too
      // The job stops as soon as the button is tapped, before the fade to the menu has run.
      EXPECT_TRUE(frameOf(j).isPaused());
    } else {
      EXPECT_EQ(frameOf(j).isPaused(), c.leaves);
    }
    // Outlasts the 3 s fade, so a job that left is on the menu by now and the "1" row is still in
    // its job.
    advance(3.2f);
    EXPECT_EQ(onMainMenu(), c.leaves || c.failureBox);
  }
}

}  // namespace
