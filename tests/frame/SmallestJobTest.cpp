// The least a job writes on the frame's kit: its slots, the set-up, the opening, the play's
// schedule and its touches. A first tap pays a card, a second ends the play.
#include "frame/FrameTest.h"

namespace {

class TapJob : public GameScene {
 public:
  static engine::Scene* createScene() { return createJobScene<TapJob>(); }

  bool init() override {
    itemSlotCount = 3;
    if (!GameScene::init()) return false;
    installTouchListener();
    initOpeningScene(nullptr);
    scheduleGameSchedule();
    return true;
  }

  bool onTouchBegan(engine::Touch*, engine::Event*) override {
    if (++taps == 1) {
      showGetItemPopup(TestJob::card(1), 1);
    } else {
      isPlayBlocked = true;
      initEndingScene();
    }
    return true;
  }

  int taps = 0;
};

using SmallestJobTest = FrameTest;

TEST_F(SmallestJobTest, ATapPaysACardAndASecondEndsThePlay) {
  runScene(TapJob::createScene());
  startPlay();
  tap(300, 300);
  EXPECT_TRUE(played("game2_1_en/card_1.mp3"));
  advance(2.5f);  // the popup, then the flight into the row
  EXPECT_TRUE(slotRowItem(0) && slotRowItem(0)->isFrameDisplayed(TestJob::card(1)));

  tap(300, 300);
  EXPECT_TRUE(played("sound/end.mp3"));
  EXPECT_NE(endingRowItem(0), nullptr) << "the card in the ending's row";
  tap(300, 300);  // the ending takes the touch, not the play
  EXPECT_EQ(findAll<TapJob>().front()->taps, 2);
}

}  // namespace
